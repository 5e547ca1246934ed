#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <thread>

class DLPObjectContext;

// The contacts of a database as one list, sorted by the database through the index on
// dl_contact.sort_name, read in pages as the view shows them. Only the names of the pages
// in view are in memory, so a million contacts open as fast as a hundred. Rows hold the
// contact's name (display role) and its key (ContactIdRole); the contacts themselves are
// fetched by whoever asks for them.
//
// A (re)load reads the first page only; counting a large list takes longer than showing it,
// so until the count is in the list has the rows of that page and canFetchMore() says there
// are more. fetchMore() counts on a thread of its own, through a context of its own, and the
// rows arrive as one insertion; ensureCounted() counts at once.
class DLContactListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ContactIdRole = Qt::UserRole + 1 };
    static constexpr int pageSize = 256;

    explicit DLContactListModel(DLPObjectContext* context, QObject* parent = nullptr);
    ~DLContactListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Forgets the pages read and the count and reads the first page (after the database changed).
    void reload();
    // Counts the contacts if that is still to be done; rowCount() is then the whole list.
    void ensureCounted();
    bool isCounted() const { return m_counted; }

    // Only the contacts whose name contains `text` (ignoring case); empty: all of them.
    void setSearchText(const QString& text);
    QString searchText() const;

    // The key of the contact in a row, -1 outside the list.
    qint64 contactIdAtRow(int row) const;
    // The keys of the contacts in rows [first, last] ranges, in row order; pages not read yet
    // are read for their keys only.
    QList<qint64> contactIdsInRows(const QList<QPair<int, int>>& ranges) const;
    // The rows of these contacts, -1 for one not in the list.
    QList<int> rowsOfContactIds(const QList<qint64>& ids) const;
    // The first row whose sort key (last name first, ignoring case) is `text` or after it;
    // the last row when none is. Counts the list first.
    int rowAtSortKey(const QString& text);

    // Diagnostics: the pages read from the database since the last reload.
    int pagesRead() const { return m_pagesRead; }

signals:
    // The count is in (from fetchMore() or ensureCounted()).
    void counted();

private:
    struct Row
    {
        qint64 id;
        QString name;
    };
    const QList<Row>& page(int index) const;
    QString countStatement() const;
    void countArrived(quint64 generation, int count);
    void setCount(int count);
    QString filterCondition() const;
    QVariantList filterValues() const;

    QPointer<DLPObjectContext> m_context;
    int m_count = 0;
    bool m_counted = false;
    // The count running in the background, and which load it is for.
    std::thread m_counting;
    quint64 m_generation = 0;
    QString m_searchText;
    mutable QHash<int, QList<Row>> m_pages;
    mutable QList<int> m_pageOrder; // least recently read first
    mutable int m_pagesRead = 0;
};
