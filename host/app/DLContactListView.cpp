/*
 * Draws a model's rows as a vertical list and turns mouse, keyboard and scroll positions into rows
 * by multiplying or dividing by one row height. m_rowHeight caches that height, with 0 meaning not
 * measured; a new model, a reset, a new first row and a font or style change set it to 0 and then
 * call updateGeometries(), which measures again and sets the scroll range. The scroll bar's value
 * is the pixel offset that rowAt(), visibleRows() and visualRect() share. Selection goes through
 * the DLRowSelectionModel that setModel() installs, and painting is what asks the model for more
 * rows.
 */
#include "DLContactListView.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "DLContactListModel.h"
#include "DLRowSelectionModel.h"

DLContactListView::DLContactListView(QWidget* parent)
    : QAbstractItemView(parent)
{
    // Per-pixel scrolling lets verticalOffset() return the scroll bar's value as pixels, with no
    // conversion from rows.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(ExtendedSelection);
    setAttribute(Qt::WA_MacShowFocusRect);
    // Without this attribute the viewport gets no hover events, and viewportEvent() could not
    // track m_hoverRow.
    viewport()->setAttribute(Qt::WA_Hover);
}

DLContactListView::~DLContactListView() = default;

void DLContactListView::setModel(QAbstractItemModel* model)
{
    QItemSelectionModel* old = selectionModel();
    QAbstractItemView::setModel(model);
    // The view made a QItemSelectionModel for the model; ours takes its place.
    if (model) {
        // If the same model is set again, Qt returns early and makes no new selection model, so
        // this is still the old one. The comparison with old keeps that one from being deleted
        // here.
        QItemSelectionModel* made = selectionModel();
        setSelectionModel(new DLRowSelectionModel(model, this));
        if (made != old)
            delete made;
    }
    m_rowHeight = 0;
    updateGeometries();
}

void DLContactListView::reset()
{
    // The base class drops its own state first; the height is measured afresh because row 0 may
    // now be a different row.
    QAbstractItemView::reset();
    m_rowHeight = 0;
    updateGeometries();
    viewport()->update();
}

DLRowSelectionModel* DLContactListView::rowSelectionModel() const
{
    return qobject_cast<DLRowSelectionModel*>(selectionModel());
}

int DLContactListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int DLContactListView::rowHeight() const
{
    // A cached height is returned at once, which matters because nearly every geometry method
    // calls this.
    if (m_rowHeight > 0)
        return m_rowHeight;
    // The fallback for an empty list is not cached, so the first row to arrive is still measured.
    // The measured height is at least 1, since callers divide by it.
    const int fallback = fontMetrics().height() + 4;
    if (rowCount() == 0)
        return fallback;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Every row as high as the first: the delegate is asked once.
    m_rowHeight = std::max(1, itemDelegate()->sizeHint(option, model()->index(0, 0, rootIndex())).height());
    return m_rowHeight;
}

int DLContactListView::rowAt(int y) const
{
    // The sum is taken in 64 bits so that a large offset cannot overflow. With rows 20 high and an
    // offset of 50, y = 15 gives 65 / 20, which is row 3.
    const qint64 contentY = qint64(y) + verticalOffset();
    // Tested before the division, because integer division rounds toward zero and would turn -5 /
    // 20 into row 0.
    if (contentY < 0)
        return -1;
    const qint64 row = contentY / rowHeight();
    return row < rowCount() ? int(row) : -1;
}

QPair<int, int> DLContactListView::visibleRows() const
{
    const int rows = rowCount();
    if (rows == 0)
        return {0, -1};
    const int h = rowHeight();
    const int first = std::clamp(verticalOffset() / h, 0, rows - 1);
    // The last visible pixel is one less than offset plus height. With an offset of 40, a height
    // of 100 and rows of 20, 139 / 20 gives row 6; without the -1 it would be row 7, which starts
    // just below the viewport.
    const int last = std::clamp((verticalOffset() + viewport()->height() - 1) / h, 0, rows - 1);
    return {first, last};
}

QRect DLContactListView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    const int h = rowHeight();
    const qint64 top = qint64(index.row()) * h - verticalOffset();
    // The top is held to half the int range so that QRect can still add a height to it without
    // overflow when a row lies very far from the viewport.
    return QRect(0, int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)), viewport()->width(), h);
}

void DLContactListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int h = rowHeight();
    const int top = index.row() * h;
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    // Starting from the present value means EnsureVisible does not move a row that is already in
    // full view. In a viewport of 100 at value 0, row 7 of height 20 ends at 160, so the value
    // becomes 60.
    int value = bar->value();
    switch (hint) {
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + h > value + height)
            value = top + h - height;
        break;
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + h - height;
        break;
    case PositionAtCenter:
        value = top - (height - h) / 2;
        break;
    }
    // QScrollBar clamps to its range, so a negative value, such as row 0 asked for at the bottom,
    // ends up as 0.
    bar->setValue(value);
}

QModelIndex DLContactListView::indexAt(const QPoint& point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = rowAt(point.y());
    return row < 0 ? QModelIndex() : model()->index(row, 0, rootIndex());
}

QModelIndexList DLContactListView::selectedIndexes() const
{
    QModelIndexList out;
    if (DLRowSelectionModel* selection = rowSelectionModel()) {
        // The ranges include both ends, so [0, 2] and [5, 5] give four indexes. One index is built
        // for each selected row, which makes this costly on a large selection; painting uses
        // isRowSelected() instead.
        for (const auto& [first, last] : selection->selectedRowRanges())
            for (int row = first; row <= last; ++row)
                out << model()->index(row, 0, rootIndex());
    }
    return out;
}

void DLContactListView::keyboardSearch(const QString& search)
{
    auto* contacts = qobject_cast<DLContactListModel*>(model());
    if (!contacts) {
        QAbstractItemView::keyboardSearch(search);
        return;
    }
    // An empty string ends the word in progress without moving the current row.
    if (search.isEmpty()) {
        m_typed.clear();
        return;
    }
    // Keys typed in quick succession make one word.
    if (!m_lastTyped.isValid() || m_lastTyped.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typed += search;
    m_lastTyped.start();
    // The whole word so far is looked up, so "s" and then "m" within the interval seeks "sm". When
    // nothing matches, the selection stays put but m_typed keeps its letters.
    const QModelIndex index = contacts->index(contacts->rowAtSortKey(m_typed));
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, PositionAtTop);
}

QModelIndex DLContactListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // A page is one row less than fits, so a row of the old page stays in view: 200 pixels of
    // 20-pixel rows give 9. It is at least 1, so that the page keys still move in a very low
    // viewport.
    const int page = std::max(1, viewport()->height() / rowHeight() - 1);
    // A row of -1 means there is no current row. Results outside the list are allowed here,
    // because the clamp at the end brings them back to the first or last row.
    int to = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        to = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        to = row + 1;
        break;
    case MovePageUp:
        to = row - page;
        break;
    case MovePageDown:
        to = row < 0 ? page : row + page;
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        // Past the rows counted so far there may be more: the list counts them at once.
        if (auto* contacts = qobject_cast<DLContactListModel*>(model())) {
            contacts->ensureCounted();
        } else {
            // Stops when the model has no more, or when a fetch added no rows, which would
            // otherwise loop forever.
            for (int before = -1; model()->canFetchMore(rootIndex()) && rowCount() != before;) {
                before = rowCount();
                model()->fetchMore(rootIndex());
            }
        }
        // Rows are counted again, since the count taken at the top predates the fetching.
        return model()->index(rowCount() - 1, 0, rootIndex());
    case MoveLeft:
    case MoveRight:
        return current;
    }
    return model()->index(std::clamp(to, 0, rows - 1), 0, rootIndex());
}

void DLContactListView::selectAll()
{
    if (auto* contacts = qobject_cast<DLContactListModel*>(model()))
        contacts->ensureCounted();
    QAbstractItemView::selectAll();
}

int DLContactListView::horizontalOffset() const
{
    return 0;
}

int DLContactListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool DLContactListView::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void DLContactListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const int rows = rowCount();
    // A rectangle dragged upward or leftward has its corners swapped, so it is normalized before
    // its edges are used.
    const QRect r = rect.normalized();
    const qint64 h = rowHeight();
    // With an offset of 50 and rows of 20, a rectangle from y = 5 to y = 34 covers 55 / 20 to 84 /
    // 20, so rows 2 to 4.
    const qint64 top = std::max<qint64>(0, (qint64(r.top()) + verticalOffset()) / h);
    const qint64 bottom = std::min<qint64>(rows - 1, (qint64(r.bottom()) + verticalOffset()) / h);
    if (rows == 0 || top > bottom || r.right() < 0 || r.left() >= viewport()->width()) {
        // A rectangle that meets no row still passes the command on with an empty selection, so a
        // command that clears can take effect.
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    selectionModel()->select(
        QItemSelection(model()->index(int(top), 0, rootIndex()), model()->index(int(bottom), 0, rootIndex())), command);
}

QRegion DLContactListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const auto [first, last] = visibleRows();
    for (const QItemSelectionRange& range : selection) {
        // Each range is cut to the visible rows, so a range of any length costs two rectangles.
        // With no rows, last is -1 and nothing passes the test.
        const int top = std::max(range.top(), first), bottom = std::min(range.bottom(), last);
        if (top <= bottom)
            region += visualRect(model()->index(top, 0, rootIndex()))
                          .united(visualRect(model()->index(bottom, 0, rootIndex())));
    }
    return region;
}

QItemSelectionModel::SelectionFlags DLContactListView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    // Qt's view decides a Ctrl-press's toggle by asking QItemSelectionModel's own ranges, which
    // this selection leaves empty: the press selects or deselects by what the row shows here.
    if (selectionMode() == ExtendedSelection && event && index.isValid()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            // Each press on a row forgets the previous Ctrl-drag, so a later plain drag is not
            // taken for one.
            m_ctrlDrag = QItemSelectionModel::NoUpdate;
            // A right-click on a selected row keeps the selection for the menu it opens.
            if (mouse->button() == Qt::RightButton && rowSelectionModel()->isRowSelected(index.row()))
                return QItemSelectionModel::NoUpdate;
            if ((mouse->modifiers() & Qt::ControlModifier) && !(mouse->modifiers() & Qt::ShiftModifier)
                && mouse->button() != Qt::RightButton) {
                // The choice is made once, from the pressed row. If row 4 is selected, a
                // Ctrl-press gives Deselect, and dragging on to row 7 keeps deselecting even where
                // the rows crossed were not selected.
                m_ctrlDrag = rowSelectionModel()->isRowSelected(index.row()) ? QItemSelectionModel::Deselect
                                                                             : QItemSelectionModel::Select;
                return m_ctrlDrag;
            }
        } else if (event->type() == QEvent::MouseMove && m_ctrlDrag != QItemSelectionModel::NoUpdate
                   && (static_cast<const QMouseEvent*>(event)->modifiers() & Qt::ControlModifier)) {
            return m_ctrlDrag | QItemSelectionModel::Current;
        }
    }
    return QAbstractItemView::selectionCommand(index, event);
}

void DLContactListView::updateGeometries()
{
    const int h = rowHeight();
    // The range ends where the last row meets the bottom edge: 1000 rows of 20 in a viewport of
    // 300 give 20000 - 300 = 19700. Content shorter than the viewport gives 0, so there is nothing
    // to scroll.
    const qint64 content = qint64(rowCount()) * h;
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(h);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, int(std::clamp<qint64>(content - viewport()->height(), 0, INT_MAX)));
    QAbstractItemView::updateGeometries();
}

QSize DLContactListView::viewportSizeHint() const
{
    // Asks for the height of its rows up to 20 of them, so a long list does not ask for a huge
    // window.
    return QSize(200, rowHeight() * std::min(rowCount(), 20));
}

void DLContactListView::paintEvent(QPaintEvent* event)
{
    // A layout still pending is carried out first, so the rows below are placed with current
    // geometry.
    executeDelayedItemsLayout();
    // The flag keeps repaints from queuing a second fetch while one waits. Rows that arrive cause
    // another paint through rowsInserted(), which asks again until the model has no more. This
    // comes before the return for an empty list, so a list with no rows yet also asks.
    if (model() && model()->canFetchMore(rootIndex()) && !m_fetchPosted) {
        m_fetchPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_fetchPosted = false;
            // Checked again because the model may have been replaced or filled between the paint
            // and the timer.
            if (model() && model()->canFetchMore(rootIndex()))
                model()->fetchMore(rootIndex());
        });
    }
    QPainter painter(viewport());
    const auto [first, last] = visibleRows();
    if (first > last)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus() || viewport()->hasFocus();
    DLRowSelectionModel* selection = rowSelectionModel();
    const QRect exposed = event->rect();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // A fresh copy for each row keeps one row's selected, focus or hover state from carrying
        // over to the next.
        QStyleOptionViewItem o = option;
        o.rect = visualRect(index);
        if (!o.rect.intersects(exposed))
            continue;
        if (selection && selection->isRowSelected(row))
            o.state |= QStyle::State_Selected;
        if (focus && index == current)
            o.state |= QStyle::State_HasFocus;
        if (row == m_hoverRow)
            o.state |= QStyle::State_MouseOver;
        if (!(o.state & QStyle::State_Enabled))
            o.palette.setCurrentColorGroup(QPalette::Disabled);
        else if (!(o.state & QStyle::State_Active))
            o.palette.setCurrentColorGroup(QPalette::Inactive);
        itemDelegate()->paint(&painter, o, index);
    }
}

void DLContactListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // Only an insertion at the top changes the row that the height is measured from; this also
    // covers the first rows of an empty list.
    QAbstractItemView::rowsInserted(parent, start, end);
    if (start == 0)
        m_rowHeight = 0;
    updateGeometries();
    viewport()->update();
}

void DLContactListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

bool DLContactListView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        const int row
            = event->type() == QEvent::HoverLeave ? -1 : rowAt(int(static_cast<QHoverEvent*>(event)->position().y()));
        if (row != m_hoverRow) {
            const int was = m_hoverRow;
            m_hoverRow = row;
            // Just the row left and the row entered are repainted; -1 stands for no row and is
            // skipped.
            for (int r : {was, row})
                if (r >= 0)
                    viewport()->update(visualRect(model()->index(r, 0, rootIndex())));
        }
        break;
    }
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void DLContactListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The delegate's size hint can depend on font and style, so the cached height no longer
        // holds.
        m_rowHeight = 0;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}
