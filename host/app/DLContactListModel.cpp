/*
 * Presents the contacts that match a search as rows cut into pages, which page() reads by SQL when
 * a row is first needed and keeps in a small cache. reload() starts a new generation with page 0;
 * if that page is full, the real count follows, either on a second thread from fetchMore() back
 * through countArrived(), or at once in ensureCounted(). A count that still applies ends in
 * setCount(), which grows or shrinks the rows. Every query takes its condition from
 * filterCondition() and its values from filterValues(), so pages, counts and lookups describe the
 * same list.
 */
#include "DLContactListModel.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include "DLException.h"
#include "DLPObjectContext.h"

Q_LOGGING_CATEGORY(lcContactList, "wrenlo.host.contactlist")

namespace {

// Pages kept in memory: a few screens around the view and wherever a selection looked.
constexpr int kPagesKept = 64;
// Up to this many contacts are placed one query each; more, through one pass over the list.
constexpr int kSingleLookups = 32;

// The id breaks ties between equal sort names. Without it the database could order namesakes
// differently from one query to the next, and a contact could show up in two pages or in none.
const QString kOrder = QStringLiteral("sort_name, id");
// The exact mirror of kOrder, both columns turned round, so that page() can count its offset from
// the end of the list. Change the two together.
const QString kReverseOrder = QStringLiteral("sort_name DESC, id DESC");

// The name as GWContact::name() makes it.
QString contactName(const QVariantMap& row)
{
    // Blank parts are dropped before joining, so a missing middle name leaves no double space. The
    // organization's name stands in when no part is left.
    QStringList parts;
    for (const char* key : {"first_name", "middle_name", "last_name"}) {
        const QString part = row.value(QLatin1String(key)).toString().trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.isEmpty() ? row.value(QStringLiteral("organization_name")).toString() : parts.join(QLatin1Char(' '));
}

// Makes a "contains" pattern in which the user's own wildcards are plain characters: "50%" becomes
// "%50\%%". The backslash must stay the one named in the ESCAPE clause of filterCondition().
QString likePattern(const QString& text)
{
    QString out = QStringLiteral("%");
    for (const QChar c : text.toLower()) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

} // namespace

DLContactListModel::DLContactListModel(DLPObjectContext* context, QObject* parent)
    : QAbstractListModel(parent)
    , m_context(context)
{
    reload();
}

DLContactListModel::~DLContactListModel()
{
    // A count still running holds a connection of its own to the database.
    if (m_counting.joinable())
        m_counting.join();
}

QString DLContactListModel::filterCondition() const
{
    return m_searchText.isEmpty() ? QStringLiteral("trashed = 0")
                                  : QStringLiteral("trashed = 0 AND sort_name LIKE ? ESCAPE '\\'");
}

// Holds one value exactly when filterCondition() has its one placeholder. Callers must add it to
// their own values at the position where the condition stands in the statement.
QVariantList DLContactListModel::filterValues() const
{
    return m_searchText.isEmpty() ? QVariantList() : QVariantList{likePattern(m_searchText)};
}

void DLContactListModel::reload()
{
    beginResetModel();
    m_pages.clear();
    m_pageOrder.clear();
    m_pagesRead = 0;
    // A count still running carries the old number, by which countArrived() knows that its result
    // belongs to an earlier load.
    ++m_generation;
    m_counted = false;
    // What the first screen shows; a short first page is the whole list.
    m_count = int(page(0).size());
    // A first page of 100 rows is the whole list. One of 256 may be just the beginning, so the
    // count stays open and canFetchMore() says so.
    m_counted = m_count < pageSize;
    endResetModel();
}

bool DLContactListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_counted;
}

QString DLContactListModel::countStatement() const
{
    return QStringLiteral("SELECT COUNT(*) AS n FROM dl_contact WHERE %1").arg(filterCondition());
}

void DLContactListModel::fetchMore(const QModelIndex& parent)
{
    // A joinable thread means a count is under way or its result is still queued, so there is one
    // at a time. If a reload came in between, countArrived() starts the next count.
    if (parent.isValid() || m_counted || !m_context || m_counting.joinable())
        return;
    // The other context is opened, used and closed on the counting thread.
    auto open = m_context->opener();
    // The thread gets copies of the statement, values and generation, so the model can reload or
    // change its search text while the count runs without sharing members with it.
    const QString statement = countStatement();
    const QVariantList values = filterValues();
    const quint64 generation = m_generation;
    QPointer<DLContactListModel> self(this);
    m_counting = std::thread([open, statement, values, generation, self] {
        // Stays -1 when no context could be opened or the query failed, which countArrived() tells
        // apart from an empty list with 0.
        int count = -1;
        try {
            if (std::unique_ptr<DLPObjectContext> context = open()) {
                const QList<QVariantMap> rows = context->executeRawSQL(statement, values);
                count = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("n")).toInt();
            }
        } catch (const DLException& e) {
            qCWarning(lcContactList).noquote() << "The contacts cannot be counted in the background:" << e.reason();
        } catch (const std::exception& e) {
            qCWarning(lcContactList).noquote() << "The contacts cannot be counted in the background:" << e.what();
        }
        // The model is destroyed only after this thread ends, so `self` is still good here.
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, count] {
                // The destructor waits for the thread but not for this queued call, which can run
                // after the model is gone. The pointer is therefore tested here, on the
                // application's thread.
                if (self)
                    self->countArrived(generation, count);
            },
            Qt::QueuedConnection);
    });
}

void DLContactListModel::countArrived(quint64 generation, int count)
{
    // Posting this call was the thread's last step, so the wait is short. It also makes m_counting
    // free again, which fetchMore() requires.
    if (m_counting.joinable())
        m_counting.join();
    // ensureCounted() or a short first page after a reload has settled the count in the meantime.
    if (m_counted)
        return;
    if (generation != m_generation) {
        // Counted for a load since replaced: the current one is counted afresh.
        fetchMore({});
        return;
    }
    // The background count failed, so it is tried once more on the model's own context.
    if (count < 0) {
        ensureCounted();
        return;
    }
    setCount(count);
}

void DLContactListModel::ensureCounted()
{
    if (m_counted)
        return;
    // Without a context, or when the query fails, the rows of the first page stand as the whole
    // list. setCount() still marks it counted, so the query is not tried again before the next
    // reload.
    int count = m_count;
    if (m_context) {
        try {
            const QList<QVariantMap> rows = m_context->executeRawSQL(countStatement(), filterValues());
            count = rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("n")).toInt();
        } catch (const DLException& e) {
            qCWarning(lcContactList).noquote() << "The contacts cannot be counted:" << e.reason();
        }
    }
    setCount(count);
}

void DLContactListModel::setCount(int count)
{
    // Set before the rows change, so that a view reacting to the insertion finds canFetchMore()
    // false. The first page's rows are already in the list: going from 256 to 1000 inserts rows
    // 256 to 999, and going from 256 to 250 removes rows 250 to 255.
    m_counted = true;
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count < m_count) { // contacts trashed since the first page was read
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    emit counted();
}

void DLContactListModel::setSearchText(const QString& text)
{
    // Compared after trimming, so a space typed at the end does not throw away the pages and the
    // count.
    const QString trimmed = text.trimmed();
    if (trimmed == m_searchText)
        return;
    m_searchText = trimmed;
    reload();
}

QString DLContactListModel::searchText() const
{
    return m_searchText;
}

int DLContactListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

const QList<DLContactListModel::Row>& DLContactListModel::page(int index) const
{
    // A page used again moves to the end of m_pageOrder, which keeps the order by last use. The
    // returned reference points into m_pages, so take what you need from it before asking for
    // another page.
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        m_pageOrder.removeOne(index);
        m_pageOrder << index;
        return *it;
    }
    QList<Row> rows;
    if (m_context) {
        try {
            // Past the middle of a counted list the page is read from the end, so the database
            // walks the index over half the list at most (End on a million contacts reads the
            // last 256 at once).
            const qint64 start = qint64(index) * pageSize;
            const bool fromEnd = m_counted && start > m_count / 2;
            const qint64 limit = fromEnd ? qMin<qint64>(pageSize, m_count - start) : pageSize;
            // With 1000 contacts, page 2 starts at 512, past 500, so it is read backwards: limit
            // 256, offset 1000 - 512 - 256 = 232. Page 3 has limit 232 and offset 0. The outer
            // ORDER BY turns the rows forwards again. A page beyond the end gets a limit of 0 or
            // less and runs no query.
            const qint64 offset = fromEnd ? m_count - start - limit : start;
            // The keys of the page come from the index alone; only its rows are read.
            const QList<QVariantMap> found = limit <= 0
                ? QList<QVariantMap>()
                : m_context->executeRawSQL(
                    QStringLiteral(
                        "SELECT c.id, c.first_name, c.middle_name, c.last_name, o.name AS organization_name "
                        "FROM (SELECT id, sort_name FROM dl_contact WHERE %1 ORDER BY %2 LIMIT ? OFFSET ?) p "
                        "JOIN dl_contact c ON c.id = p.id "
                        "LEFT JOIN dl_organization o ON o.id = c.organization_id AND o.trashed = 0 "
                        "ORDER BY p.sort_name, p.id")
                        .arg(filterCondition(), fromEnd ? kReverseOrder : kOrder),
                    filterValues() + QVariantList{limit, offset});
            rows.reserve(found.size());
            for (const QVariantMap& row : found)
                rows << Row{row.value(QStringLiteral("id")).toLongLong(), contactName(row)};
        } catch (const DLException& e) {
            qCWarning(lcContactList).noquote() << "A page of contacts cannot be read:" << e.reason();
        }
    }
    // Failed reads count too, and their empty page is cached like another. Its rows then have no
    // data until the page is dropped or the list reloaded, rather than repeating the query for
    // each cell painted.
    ++m_pagesRead;
    // m_pageOrder names each cached page once, so its size is the size of the cache. The page
    // unused for longest makes room before the new one goes in.
    if (m_pageOrder.size() >= kPagesKept)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder << index;
    return *m_pages.insert(index, rows);
}

QVariant DLContactListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || (role != Qt::DisplayRole && role != ContactIdRole))
        return {};
    const QList<Row>& rows = page(index.row() / pageSize);
    const int offset = index.row() % pageSize;
    // The page can be shorter than the count promises, for instance when contacts were trashed
    // after counting or the read failed. Row 600, say, is entry 88 of page 2.
    if (offset >= rows.size())
        return {};
    return role == Qt::DisplayRole ? QVariant(rows[offset].name) : QVariant(rows[offset].id);
}

qint64 DLContactListModel::contactIdAtRow(int row) const
{
    if (row < 0 || row >= m_count)
        return -1;
    const QList<Row>& rows = page(row / pageSize);
    return row % pageSize < rows.size() ? rows[row % pageSize].id : -1;
}

QList<qint64> DLContactListModel::contactIdsInRows(const QList<QPair<int, int>>& ranges) const
{
    QList<qint64> ids;
    for (auto [first, last] : ranges) {
        // Ranges are cut to the rows known so far. Before the count is in, that is the first page,
        // so call ensureCounted() first for a selection reaching further.
        first = qMax(first, 0);
        last = qMin(last, m_count - 1);
        if (first > last)
            continue;
        // Rows of pages in memory come from there; a long run of others in one query of keys.
        int row = first;
        while (row <= last) {
            const int pageIndex = row / pageSize;
            const int pageEnd = qMin(last, (pageIndex + 1) * pageSize - 1);
            // With page 0 in memory and rows 0 to 999 wanted, the first 256 keys come from the
            // cache. At row 256, if page 1 is not cached, 743 more rows follow, so one query
            // fetches the remaining 744. Reading them as pages would push the view's own pages out
            // of the cache.
            if (m_pages.contains(pageIndex) || last - row < pageSize) {
                for (; row <= pageEnd; ++row)
                    ids << contactIdAtRow(row);
                continue;
            }
            if (!m_context)
                break;
            try {
                const QList<QVariantMap> found = m_context->executeRawSQL(
                    QStringLiteral("SELECT id FROM dl_contact WHERE %1 ORDER BY %2 LIMIT ? OFFSET ?")
                        .arg(filterCondition(), kOrder),
                    filterValues() + QVariantList{last - row + 1, row});
                for (const QVariantMap& r : found)
                    ids << r.value(QStringLiteral("id")).toLongLong();
            } catch (const DLException& e) {
                qCWarning(lcContactList).noquote() << "The selected contacts cannot be read:" << e.reason();
            }
            // The query ran to the end of the range, including pages that happen to be cached, so
            // the range is finished even if it failed.
            row = last + 1;
        }
    }
    return ids;
}

QList<int> DLContactListModel::rowsOfContactIds(const QList<qint64>& ids) const
{
    QList<int> rows(ids.size(), -1);
    if (!m_context || ids.isEmpty())
        return rows;
    try {
        if (ids.size() <= kSingleLookups) {
            // A contact's row is the number of contacts before it in the list's order.
            for (int i = 0; i < ids.size(); ++i) {
                const QList<QVariantMap> own = m_context->executeRawSQL(
                    QStringLiteral("SELECT sort_name FROM dl_contact WHERE id = ? AND %1").arg(filterCondition()),
                    QVariantList{ids[i]} + filterValues());
                // Trashed, unknown or hidden by the search: the entry keeps its -1.
                if (own.isEmpty())
                    continue;
                const QVariant sortName = own.first().value(QStringLiteral("sort_name"));
                // Must compare the way kOrder sorts. Of two namesakes with ids 3 and 7, contact 7
                // counts contact 3 as before it, but not the other way round.
                const QList<QVariantMap> before
                    = m_context->executeRawSQL(QStringLiteral("SELECT COUNT(*) AS n FROM dl_contact WHERE %1 AND "
                                                              "(sort_name < ? OR (sort_name = ? AND id < ?))")
                                                   .arg(filterCondition()),
                                               filterValues() + QVariantList{sortName, sortName, ids[i]});
                rows[i] = before.isEmpty() ? -1 : before.first().value(QStringLiteral("n")).toInt();
            }
        } else {
            // Maps a key to its position in ids, because the pass below meets the contacts in list
            // order while the result follows the caller's order.
            QHash<qint64, int> wanted;
            for (int i = 0; i < ids.size(); ++i)
                wanted.insert(ids[i], i);
            const QList<QVariantMap> all = m_context->executeRawSQL(
                QStringLiteral("SELECT id FROM dl_contact WHERE %1 ORDER BY %2").arg(filterCondition(), kOrder),
                filterValues());
            for (int row = 0; row < all.size(); ++row) {
                auto it = wanted.constFind(all[row].value(QStringLiteral("id")).toLongLong());
                if (it != wanted.constEnd())
                    rows[*it] = row;
            }
        }
    } catch (const DLException& e) {
        qCWarning(lcContactList).noquote() << "The contacts cannot be found in the list:" << e.reason();
    }
    return rows;
}

int DLContactListModel::rowAtSortKey(const QString& text)
{
    // Counting from the end subtracts from m_count, which must therefore be the whole list and not
    // the first page.
    ensureCounted();
    if (m_count == 0 || !m_context)
        return m_count - 1;
    const QString key = text.toLower();
    // The database counts along the index from the nearer end of the list.
    const bool fromEnd = !key.isEmpty() && key.at(0) > QLatin1Char('m');
    int row = 0;
    try {
        const QList<QVariantMap> found = m_context->executeRawSQL(
            QStringLiteral("SELECT COUNT(*) AS n FROM dl_contact WHERE %1 AND sort_name %2 ?")
                .arg(filterCondition(), fromEnd ? QStringLiteral(">=") : QStringLiteral("<")),
            filterValues() + QVariantList{key});
        const int n = found.isEmpty() ? 0 : found.first().value(QStringLiteral("n")).toInt();
        // Both directions give the same row: of 10 contacts with 4 before the key, either n is 4,
        // or n is 6 and 10 - 6 is 4. The split at "m" affects the work, not the result.
        row = fromEnd ? m_count - n : n;
    } catch (const DLException& e) {
        qCWarning(lcContactList).noquote() << "The contact list cannot be searched:" << e.reason();
    }
    // A key after the last contact gives m_count, one row too far, and is drawn back to the last
    // row. A failed query leaves row 0.
    return qBound(0, row, m_count - 1);
}
