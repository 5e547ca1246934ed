/*
 * Supplies a report with its data: text-message notes grouped by contact, totals per day and one
 * page of contacts. sms() opens its own context through the opener, reads the rows with
 * smsNoteRows and shapes them into nested maps and lists. The opener and the query are shared
 * state under m_mutex, and both should be set before sms() is called.
 */
#include "DLReportData.h"

#include <QDateTime>
#include <QHash>
#include <QMutexLocker>

#include <algorithm>

#include "DLPObjectContext.h"

DLReportData::DLReportData(QObject* parent)
    : QObject(parent)
{ }

void DLReportData::setOpener(Opener opener)
{
    QMutexLocker lock(&m_mutex);
    m_opener = std::move(opener);
}

void DLReportData::setQuery(const QVariantMap& query)
{
    QMutexLocker lock(&m_mutex);
    m_query = query;
}

std::unique_ptr<DLPObjectContext> DLReportData::open() const
{
    Opener opener;
    {
        QMutexLocker lock(&m_mutex);
        // Copied under the lock and called after it is released, so a slow opener does not hold up
        // the setters.
        opener = m_opener;
    }
    return opener ? opener() : nullptr;
}

QString DLReportData::contactName(const QString& first, const QString& middle, const QString& last,
                                  const QString& organization)
{
    QStringList parts;
    for (const QString& part : {first, middle, last}) {
        // Blank parts leave no double spaces: " Ann ", "" and "Lee" give "Ann Lee". The
        // organization is used only if all three are blank.
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    return parts.isEmpty() ? organization : parts.join(QLatin1Char(' '));
}

QList<QVariantMap> DLReportData::smsNoteRows(DLPObjectContext& context)
{
    auto table = [](const char* entity) { return DLPObjectContext::sqlTableName(QLatin1String(entity)); };
    auto column = [](const char* entity, const char* key) {
        return DLPObjectContext::sqlColumnName(QLatin1String(entity), QLatin1String(key));
    };
    // The inner joins drop notes without a category or contact and those of trashed contacts; the
    // left join keeps contacts without an organization. Ordering by contact id is what sms()
    // relies on for grouping, with the newest note first within a contact.
    const QString sql
        = QStringLiteral("SELECT n.id AS id, c.id AS contact_id, n.%1 AS creation_date, n.%2 AS text, "
                         "c.%3 AS first_name, c.%4 AS middle_name, c.%5 AS last_name, o.%6 AS organization "
                         "FROM %7 n JOIN %8 k ON k.id = n.%9 JOIN %10 c ON c.id = n.%11 AND c.trashed = 0 "
                         "LEFT JOIN %12 o ON o.id = c.%13 "
                         "WHERE n.trashed = 0 AND k.%14 = ? ORDER BY c.id, n.%1 DESC, n.id DESC")
              .arg(column("Note", "creationDate"), column("Note", "plainTextRepresentation"),
                   column("Contact", "firstName"), column("Contact", "middleName"), column("Contact", "lastName"),
                   column("Organization", "name"), table("Note"), table("Category"), column("Note", "category"),
                   table("Contact"), column("Note", "contact"))
              .arg(table("Organization"), column("Contact", "organization"), column("Category", "name"));
    QList<QVariantMap> rows = context.executeRawSQL(sql, {QStringLiteral("SMS")});
    for (QVariantMap& row : rows) {
        row.insert(QStringLiteral("contactName"),
                   contactName(row.value(QStringLiteral("first_name")).toString(),
                               row.value(QStringLiteral("middle_name")).toString(),
                               row.value(QStringLiteral("last_name")).toString(),
                               row.value(QStringLiteral("organization")).toString()));
        // Converted to local time so that sms() counts a note on the user's own day: 23:30 UTC
        // falls on the next day in a zone two hours ahead.
        row.insert(QStringLiteral("creationDate"),
                   QDateTime::fromString(row.value(QStringLiteral("creation_date")).toString(), Qt::ISODateWithMs)
                       .toLocalTime());
    }
    return rows;
}

QVariantMap DLReportData::sms() const
{
    // The context lives for this call only and is closed on return.
    std::unique_ptr<DLPObjectContext> context = open();
    if (!context)
        return {};
    struct Contact
    {
        qint64 id;
        QString name;
        QVariantList messages;
    };
    std::vector<Contact> contacts;
    QHash<QDate, qint64> perDay;
    const QList<QVariantMap> rows = smsNoteRows(*context);
    for (const QVariantMap& row : rows) {
        const qint64 id = row.value(QStringLiteral("contact_id")).toLongLong();
        // A new contact starts when the id changes. This works only because the rows arrive sorted
        // by contact id; otherwise one contact would appear several times.
        if (contacts.empty() || contacts.back().id != id)
            contacts.push_back({id, row.value(QStringLiteral("contactName")).toString(), {}});
        const QVariant date = row.value(QStringLiteral("creationDate"));
        ++perDay[date.toDateTime().date()];
        contacts.back().messages.append(
            QVariantMap{{QStringLiteral("date"), date}, {QStringLiteral("text"), row.value(QStringLiteral("text"))}});
    }
    // Sorting comes after grouping, since it breaks the id order. Contacts with the same name stay
    // in id order.
    std::stable_sort(contacts.begin(), contacts.end(), [](const Contact& a, const Contact& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    QVariantList contactList;
    contactList.reserve(qsizetype(contacts.size()));
    for (Contact& contact : contacts) {
        // Read before the messages are moved into the map below, which leaves the list without
        // them.
        const qsizetype count = contact.messages.size();
        contactList.append(QVariantMap{{QStringLiteral("id"), contact.id},
                                       {QStringLiteral("name"), contact.name},
                                       {QStringLiteral("count"), count},
                                       {QStringLiteral("messages"), std::move(contact.messages)}});
    }
    QList<QDate> days = perDay.keys();
    // A hash has no order, so the days are sorted here, newest first.
    std::sort(days.begin(), days.end(), std::greater<>());
    QVariantList dayList;
    for (const QDate& day : days)
        dayList.append(QVariantMap{{QStringLiteral("date"), day},
                                   {QStringLiteral("isoDate"), day.toString(Qt::ISODate)},
                                   {QStringLiteral("count"), perDay.value(day)}});
    // One page of contacts: a long list is laid out a page at a time.
    int pageNumber = 1;
    {
        QMutexLocker lock(&m_mutex);
        // A missing page or one that is not a number converts to 0 and becomes page 1, as do
        // negative numbers.
        pageNumber = qMax(1, m_query.value(QStringLiteral("page")).toString().toInt());
    }
    // Rounds up: if a page held 20 contacts, 41 would give (41 + 19) / 20 = 3 pages. An empty list
    // still has one page.
    const int pages = qMax(1, int((contactList.size() + ContactsPerPage - 1) / ContactsPerPage));
    pageNumber = qMin(pageNumber, pages);
    // A zero-based offset, while the "first" entry below counts from 1: page 3 of 20 each starts
    // at offset 40 and reports 41.
    const qsizetype first = qsizetype(pageNumber - 1) * ContactsPerPage;
    QVariantMap page{{QStringLiteral("contacts"), contactList.mid(first, ContactsPerPage)},
                     {QStringLiteral("number"), pageNumber},
                     {QStringLiteral("count"), pages},
                     {QStringLiteral("size"), ContactsPerPage},
                     {QStringLiteral("first"), qint64(first + 1)},
                     {QStringLiteral("paged"), pages > 1}};
    // The "previous" and "next" keys exist only where such a page does.
    if (pageNumber > 1)
        page.insert(QStringLiteral("previous"), pageNumber - 1);
    if (pageNumber < pages)
        page.insert(QStringLiteral("next"), pageNumber + 1);
    return {{QStringLiteral("count"), qint64(rows.size())},
            {QStringLiteral("contacts"), contactList},
            {QStringLiteral("days"), dayList},
            {QStringLiteral("page"), page}};
}
