#pragma once

#include <QAbstractItemView>
#include <QElapsedTimer>

class DLRowSelectionModel;

// A list whose rows all have one height, so laying it out, scrolling and finding a row are
// arithmetic: a million rows cost what a hundred do (QListView keeps a position for every
// row and walks them all on each layout). Its selection is a DLRowSelectionModel, made with
// the model. A model that can fetch more is asked to once the view has painted what it has,
// so the first rows are on screen before the rest is looked for.
class DLContactListView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit DLContactListView(QWidget* parent = nullptr);
    ~DLContactListView() override;

    void setModel(QAbstractItemModel* model) override;
    void reset() override;
    DLRowSelectionModel* rowSelectionModel() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    QModelIndexList selectedIndexes() const override;
    // Typing in the list goes to the first contact whose last name starts with what was typed
    // (Qt's own search would read every row it passes).
    void keyboardSearch(const QString& search) override;
    // Every row, counted first: before the count is in, the list has only its first page.
    void selectAll() override;

    int rowHeight() const;
    // The rows [first, last] in the viewport now, (0, -1) when none.
    QPair<int, int> visibleRows() const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    QSize viewportSizeHint() const override;

private:
    int rowCount() const;
    int rowAt(int y) const;

    mutable int m_rowHeight = 0;
    // What a Ctrl-press did, so a drag that follows does the same to the rows it crosses.
    mutable QItemSelectionModel::SelectionFlags m_ctrlDrag = QItemSelectionModel::NoUpdate;
    int m_hoverRow = -1;
    QString m_typed;
    QElapsedTimer m_lastTyped;
    bool m_fetchPosted = false;
};
