/*
 * Keeps received messages in the database and answers the inbox's questions about them. store()
 * sorts a page of messages, finds their contacts and keywords, then in one transaction inserts the
 * new rows, writes notes for the matched ones and updates the opt-out list. What a user has read
 * is one number per login and sender, the highest message id read, and the unread queries compare
 * ids against it. The database decides which process stored or attached a message first, and only
 * the winner goes on to write the note. Keywords, matcher and category id are kept between calls
 * to store(), so one object should serve a whole fetch.
 */
#include "KRTInboxStore.h"

#include "KRTContactMatcher.h"
#include "KRTOptOutList.h"
#include "KRTReplyKeywords.h"

#include <DLPObjectKRF.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWEntities.h>
#include <GWNote.h>
#include <KRTLog.h>

#include <QSet>

#include <algorithm>

namespace {

// fromRow() reads these columns by position, so a change of order or number must be made in both.
// The separator must stay a comma and one space, because messages() rewrites it to put the table
// alias before each name.
const QString kColumns = QStringLiteral("id, sid, from_number, to_number, body, num_media, date_sent, contact_id, "
                                        "shared_with, keyword, keyword_word");

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTInboxStore"), key);
}

// A count of 3 gives "?,?,?". A count of 0 gives an empty string, so the caller has to pass a
// batch that is not empty.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Rows put into one INSERT, for messages and notes alike: 250 messages go out as statements of
// 100, 100 and 50 rows. At eleven values a row, a full message statement binds 1100 values.
constexpr qsizetype kRowsPerStatement = 100;

// "(?, ?), (?, ?)" for `rows` rows of `columns` values.
QString rowsOf(qsizetype rows, int columns)
{
    QString one = QStringLiteral("(");
    for (int c = 0; c < columns; ++c)
        one += c ? QStringLiteral(", ?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QString all;
    // The two extra characters a row are for the ", " between rows.
    all.reserve((one.size() + 2) * rows);
    for (qsizetype r = 0; r < rows; ++r) {
        if (r)
            all += QStringLiteral(", ");
        all += one;
    }
    return all;
}

// The form in which shared_with is stored: ids 12 and 40 become "12,40". idsOf() reads it back.
QString idList(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Empty parts are skipped, so a NULL column, which arrives here as an empty string, gives an empty
// list and not a list holding 0.
QList<qint64> idsOf(const QString& list)
{
    QList<qint64> ids;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << part.toLongLong();
    return ids;
}

// Times in the message tables are milliseconds since 1970 in UTC. A NULL becomes an invalid
// QDateTime, which callers can test for, where a plain conversion would give 1970.
QDateTime timeOf(const QVariant& ms)
{
    return ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

} // namespace

// The context is borrowed: it must outlive the store and belong to the thread that uses it.
KRTInboxStore::KRTInboxStore(DLPObjectContext* context)
    : m_context(context)
{ }

// Defined here because the header only forward-declares KRTContactMatcher, and the unique_ptr
// needs the complete type to delete it.
KRTInboxStore::~KRTInboxStore() = default;

// Replaces one character by one, so the length stays the same: an escape character (0x1B) becomes
// U+FFFD, while letters, emoji and line ends pass unchanged. The ranges are the C0 controls, DEL
// and the C1 controls from 0x80 to 0x9F.
QString KRTInboxStore::sanitizedBody(const QString& body)
{
    QString out = body;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t' && u != '\r') || u == 0x7F || (u >= 0x80 && u < 0xA0))
            c = QChar(0xFFFD);
    }
    return out;
}

// Returns 0 when there is no category; writeNotes() turns that into NULL. The result is not cached
// here: store() keeps it in m_categoryId, while attachNumberToContact() asks again on each call.
qint64 KRTInboxStore::smsCategoryId()
{
    // A note that is never inserted stands for the kind the category is for.
    DLPObject* kind = m_context->createObjectForEntityNamed(QStringLiteral("Note"), false, false);
    GWCategory* category = krtCreateCategoryIfNeccessaryWithName(kind, QStringLiteral("SMS"));
    return category ? category->primaryKeyValue().toLongLong() : 0;
}

// Each message must already have its contactId, which is bound as it is. The call must come from
// inside the caller's saveChanges() block, or a failure could leave a message without its note.
// The pointers are only read during the call.
void KRTInboxStore::writeNotes(const QList<const KRTInboundMessage*>& messages, qint64 categoryId)
{
    // Written beside the messages in their transaction: a message is stored once, so is its note.
    const QString title = text(QStringLiteral("SMS.Received"));
    const QString media = text(QStringLiteral("Note.Media"));
    const QString head
        = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES ")
              .arg(DLPObjectContext::sqlTableName(QStringLiteral("Note")),
                   DLPObjectContext::sqlColumnName(QStringLiteral("Note"), QStringLiteral("title")),
                   DLPObjectContext::sqlColumnName(QStringLiteral("Note"), QStringLiteral("plainTextRepresentation")),
                   DLPObjectContext::sqlColumnName(QStringLiteral("Note"), QStringLiteral("creationDate")),
                   DLPObjectContext::sqlColumnName(QStringLiteral("Note"), QStringLiteral("category")),
                   DLPObjectContext::sqlColumnName(QStringLiteral("Note"), QStringLiteral("contact")));
    for (qsizetype start = 0; start < messages.size(); start += kRowsPerStatement) {
        const qsizetype count = qMin(kRowsPerStatement, messages.size() - start);
        QVariantList bound;
        bound.reserve(count * 5);
        for (qsizetype k = start; k < start + count; ++k) {
            const KRTInboundMessage& message = *messages.at(k);
            QString body = message.body;
            // The note has no column for attachments, so their count is added as a last line of
            // the text.
            if (message.numMedia > 0)
                body += QLatin1Char('\n') + media.arg(message.numMedia);
            // The five values follow the column order in `head`. The date is written as ISO text
            // in UTC, unlike date_sent in the message table, which is a number of milliseconds.
            bound << title.arg(message.from) << body << message.dateSent.toUTC().toString(Qt::ISODateWithMs)
                  << (categoryId ? QVariant(categoryId) : QVariant()) << message.contactId;
        }
        m_context->executeRawSQL(head + rowsOf(count, 5), bound);
    }
}

// Takes the list by value because it sorts it and fills in contact, keyword and id. Matching and
// classifying happen before the transaction, so that it holds little more than the writes. A null
// context or an empty list gives a result of zeros.
KRTInboxStore::StoreResult KRTInboxStore::store(QList<KRTInboundMessage> messages, const QString& region)
{
    StoreResult result;
    if (!m_context || messages.isEmpty())
        return result;
    // Oldest first, so a STOP and a later START leave the number allowed.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const KRTInboundMessage& a, const KRTInboundMessage& b) { return a.dateSent < b.dateSent; });
    // Read once per store: a fetch stores page after page.
    if (!m_keywords)
        m_keywords = KRTReplyKeywords::fromDefaults(m_context->userDefaults());
    const KRTReplyKeywords& keywords = *m_keywords;
    QStringList numbers;
    QSet<QString> seen;
    // Bodies are cleaned before they are classified, stored or copied to a note, so all three see
    // the same text. Each sender goes into `numbers` once, however many messages it sent.
    for (KRTInboundMessage& message : messages) {
        message.body = sanitizedBody(message.body);
        if (!seen.contains(message.from)) {
            seen.insert(message.from);
            numbers << message.from;
        }
    }
    // The matcher is built for one region, so another region needs a new one; pages of the same
    // fetch reuse it.
    if (!m_matcher || m_matcherRegion != region) {
        m_matcher = std::make_unique<KRTContactMatcher>(m_context, region);
        m_matcherRegion = region;
    }
    const QHash<QString, KRTContactMatcher::Match> matches = m_matcher->match(numbers);
    bool anyMatch = false;
    for (KRTInboundMessage& message : messages) {
        const KRTContactMatcher::Match match = matches.value(message.from);
        message.contactId = match.contactId;
        message.othersSharing = match.othersSharing;
        anyMatch = anyMatch || match.contactId;
        QString word;
        const KRTReplyKeywords::Kind kind = keywords.classify(message.body, &word);
        // Only a phone number can be put on the list; an alphanumeric sender cannot be texted anyway.
        if (kind != KRTReplyKeywords::None && message.from.startsWith(QLatin1Char('+'))) {
            message.keyword = KRTReplyKeywords::kindName(kind);
            message.keywordWord = word;
        }
    }
    // The category is looked up, and created if need be, only once a message has a contact to put
    // a note on. Later pages reuse the id.
    if (anyMatch && !m_categoryId)
        m_categoryId = smsCategoryId();
    const qint64 categoryId = anyMatch ? m_categoryId : 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString head = m_context->isPostgres()
        ? QStringLiteral("INSERT INTO dl_inbound_message (sid, from_number, to_number, body, num_media, date_sent, "
                         "received_at, contact_id, shared_with, keyword, keyword_word) VALUES ")
        : QStringLiteral("INSERT OR IGNORE INTO dl_inbound_message (sid, from_number, to_number, body, num_media, "
                         "date_sent, received_at, contact_id, shared_with, keyword, keyword_word) VALUES ");
    // Both forms skip a sid that is already there instead of failing, and RETURNING answers only
    // the rows really inserted. That answer is how the code below tells new messages from known
    // ones.
    const QString tail = m_context->isPostgres() ? QStringLiteral(" ON CONFLICT (sid) DO NOTHING RETURNING id, sid")
                                                 : QStringLiteral(" RETURNING id, sid");

    m_context->saveChanges([&] {
        // Counting starts inside the block, so running the block again would not add to the
        // numbers of an earlier attempt.
        result = {};
        // Many rows a statement: a database across the network answers each statement once.
        QHash<QString, qint64> stored;
        for (qsizetype start = 0; start < messages.size(); start += kRowsPerStatement) {
            const qsizetype count = qMin(kRowsPerStatement, messages.size() - start);
            QVariantList bound;
            bound.reserve(count * 11);
            for (qsizetype k = start; k < start + count; ++k) {
                const KRTInboundMessage& m = messages.at(k);
                // These eleven values must keep the order of the column list in `head`. Absent
                // contacts, sharers and keywords go in as NULL, which attachNumberToContact()
                // relies on when it looks for rows with contact_id IS NULL.
                bound << m.sid << m.from << m.to << m.body << m.numMedia << m.dateSent.toMSecsSinceEpoch() << now
                      << (m.contactId ? QVariant(m.contactId) : QVariant())
                      << (m.othersSharing.isEmpty() ? QVariant() : QVariant(idList(m.othersSharing)))
                      << (m.keyword.isEmpty() ? QVariant() : QVariant(m.keyword))
                      << (m.keywordWord.isEmpty() ? QVariant() : QVariant(m.keywordWord));
            }
            // The rows another fetch stored first are not answered: they keep the note that fetch wrote.
            for (const QVariantList& row : m_context->executeRawSQLValues(head + rowsOf(count, 11) + tail, bound))
                stored.insert(row.at(1).toString(), row.at(0).toLongLong());
        }
        // Holds pointers into `messages`, so that list must not grow, shrink or be sorted until
        // writeNotes() has returned.
        QList<const KRTInboundMessage*> noted;
        for (KRTInboundMessage& message : messages) {
            // A sid that was not answered gives 0, which marks the message as already stored; it
            // gets no count, no note and no effect on the opt-out list.
            message.id = stored.value(message.sid);
            if (!message.id)
                continue;
            ++result.stored;
            if (message.contactId) {
                ++result.matched;
                noted << &message;
            }
        }
        writeNotes(noted, categoryId);

        // Created at the first keyword that takes effect, so a page without one does not touch the
        // list.
        std::optional<KRTOptOutList> optOuts;
        // Runs after the whole batch is inserted, so the query below sees the later messages of
        // this page as well as those of other pages.
        for (const KRTInboundMessage& message : messages) {
            const KRTReplyKeywords::Kind kind = KRTReplyKeywords::kindFromName(message.keyword);
            if (!message.id || (kind != KRTReplyKeywords::OptOut && kind != KRTReplyKeywords::OptIn))
                continue;
            // A later word from the same number, stored by an earlier page, has the last say.
            const QList<QVariantList> later = m_context->executeRawSQLValues(
                QStringLiteral("SELECT 1 FROM dl_inbound_message WHERE from_number = ? AND keyword IN ('opt_out', "
                               "'opt_in') AND (date_sent > ? OR (date_sent = ? AND id > ?)) LIMIT 1"),
                {message.from, message.dateSent.toMSecsSinceEpoch(), message.dateSent.toMSecsSinceEpoch(), message.id});
            // With a STOP from 10:00 and a START from 10:05, the STOP finds the START and is
            // passed over, whichever was stored first. For equal times the higher id counts as
            // later.
            if (!later.isEmpty())
                continue;
            if (!optOuts)
                optOuts.emplace(m_context);
            // A STOP is recorded and counted even if the number is already listed. A START counts
            // only when it takes a number off the list.
            if (kind == KRTReplyKeywords::OptOut) {
                optOuts->record(message.from, QStringLiteral("twilio"), 0,
                                text(QStringLiteral("Keyword.OptedOut")).arg(message.keywordWord));
                ++result.optedOut;
            } else if (optOuts->contains(message.from)) {
                optOuts->clear(message.from);
                ++result.optedIn;
            }
        }
    });
    return result;
}

// Gives a null time both for a number without a row and for a row whose mark is NULL.
QDateTime KRTInboxStore::fetchMark(const QString& toNumber) const
{
    const QList<QVariantList> rows = m_context->executeRawSQLValues(
        QStringLiteral("SELECT fetched_from FROM dl_inbound_fetch WHERE to_number = ?"), {toNumber});
    return rows.isEmpty() ? QDateTime() : timeOf(rows.first().at(0));
}

// With 10:05 stored, a call with 10:00 fails the WHERE of the update and changes nothing, and it
// is no error. The comparison happens inside the statement, so two processes need no lock of their
// own.
void KRTInboxStore::setFetchMark(const QString& toNumber, const QDateTime& mark)
{
    // Never back: a slower fetch that began earlier leaves a later mark alone.
    m_context->executeRawSQL(
        QStringLiteral("INSERT INTO dl_inbound_fetch (to_number, fetched_from) VALUES (?, ?) ON CONFLICT (to_number) "
                       "DO UPDATE SET fetched_from = excluded.fetched_from WHERE dl_inbound_fetch.fetched_from < "
                       "excluded.fetched_from"),
        {toNumber, mark.toMSecsSinceEpoch()});
}

// The indexes are the positions in kColumns. A NULL contact becomes 0 and a NULL keyword an empty
// string, the same values a new KRTInboundMessage starts with.
KRTInboundMessage KRTInboxStore::fromRow(const QVariantList& row)
{
    KRTInboundMessage m;
    m.id = row.at(0).toLongLong();
    m.sid = row.at(1).toString();
    m.from = row.at(2).toString();
    m.to = row.at(3).toString();
    m.body = row.at(4).toString();
    m.numMedia = row.at(5).toInt();
    m.dateSent = timeOf(row.at(6));
    m.contactId = row.at(7).toLongLong();
    m.othersSharing = idsOf(row.at(8).toString());
    m.keyword = row.at(9).toString();
    m.keywordWord = row.at(10).toString();
    return m;
}

// The login belongs in the join condition, not in the WHERE: a sender this user has never read
// then still gives rows, with read_through taken as 0 so that its messages count as unread.
// `login` has no effect when `unreadOnly` is false.
QList<KRTInboundMessage> KRTInboxStore::messages(const QString& login, bool unreadOnly, int limit) const
{
    QList<KRTInboundMessage> out;
    // The replacement turns "id, sid" into "m.id, m.sid" together with the "m." in front of %1;
    // without the alias, a column name found in both tables would be ambiguous.
    const QString sql = unreadOnly
        ? QStringLiteral("SELECT m.%1 FROM dl_inbound_message m LEFT JOIN dl_conversation_read r ON r.login = ? AND "
                         "r.number = m.from_number WHERE m.id > COALESCE(r.read_through, 0) "
                         "ORDER BY m.date_sent DESC, m.id DESC LIMIT ?")
              .arg(QString(kColumns).replace(QLatin1String(", "), QLatin1String(", m.")))
        : QStringLiteral("SELECT %1 FROM dl_inbound_message ORDER BY date_sent DESC, id DESC LIMIT ?").arg(kColumns);
    // The values follow the order of the question marks: the login in the join comes before the
    // limit.
    const QVariantList bound = unreadOnly ? QVariantList{login, limit} : QVariantList{limit};
    for (const QVariantList& row : m_context->executeRawSQLValues(sql, bound))
        out << fromRow(row);
    return out;
}

// Unlike messages() this has no limit, since attachNumberToContact() has to see the whole history
// of the number. Messages sent at the same time come in the order of their ids.
QList<KRTInboundMessage> KRTInboxStore::messagesFrom(const QString& number) const
{
    QList<KRTInboundMessage> out;
    for (const QVariantList& row : m_context->executeRawSQLValues(
             QStringLiteral("SELECT %1 FROM dl_inbound_message WHERE from_number = ? ORDER BY date_sent, id")
                 .arg(kColumns),
             {number}))
        out << fromRow(row);
    return out;
}

// Goes by the contact saved on each row, not by the contact's present phone numbers. Messages from
// a number that was not matched appear here only after attachNumberToContact().
QList<KRTInboundMessage> KRTInboxStore::messagesOfContact(qint64 contactId) const
{
    QList<KRTInboundMessage> out;
    for (const QVariantList& row : m_context->executeRawSQLValues(
             QStringLiteral("SELECT %1 FROM dl_inbound_message WHERE contact_id = ? ORDER BY date_sent, id")
                 .arg(kColumns),
             {contactId}))
        out << fromRow(row);
    return out;
}

std::optional<KRTInboundMessage> KRTInboxStore::message(qint64 id) const
{
    const QList<QVariantList> rows = m_context->executeRawSQLValues(
        QStringLiteral("SELECT %1 FROM dl_inbound_message WHERE id = ?").arg(kColumns), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return fromRow(rows.first());
}

// Builds the list in steps: one row for each number, then the unread counts, then the times of
// answers sent, and last the sort. `byNumber` ties the later queries to the entries in `out`.
QList<KRTConversation> KRTInboxStore::conversations(const QString& login, const QString& search) const
{
    QString filter;
    QVariantList bound;
    const QString needle = search.trimmed().toLower();
    if (!needle.isEmpty()) {
        QString pattern = needle;
        // The backslash must be escaped first, or the ones added for % and _ would be doubled. A
        // search for "50%" becomes "%50\%%", which finds the literal text "50%" and not just
        // anything after "50".
        pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('%'), QLatin1String("\\%"))
            .replace(QLatin1Char('_'), QLatin1String("\\_"));
        pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
        // The inner query picks numbers, not messages: one matching text brings in the whole
        // conversation, and the row shown for it may be another message than the one that matched.
        filter = QStringLiteral(
            " WHERE from_number IN (SELECT from_number FROM dl_inbound_message WHERE LOWER(body) LIKE ? ESCAPE '\\' "
            "OR from_number LIKE ? ESCAPE '\\' OR contact_id IN (SELECT id FROM dl_contact WHERE sort_name LIKE ? "
            "ESCAPE '\\'))");
        bound << pattern << pattern << pattern;
    }
    QList<KRTConversation> out;
    QHash<QString, qsizetype> byNumber;
    const QList<QVariantList> lasts = m_context->executeRawSQLValues(
        QStringLiteral("SELECT %1 FROM dl_inbound_message WHERE id IN (SELECT MAX(id) FROM dl_inbound_message%2 "
                       "GROUP BY from_number)")
            .arg(kColumns, filter),
        bound);
    for (const QVariantList& row : lasts) {
        const KRTInboundMessage last = fromRow(row);
        KRTConversation c;
        c.number = last.from;
        c.contactId = last.contactId;
        c.othersSharing = last.othersSharing;
        c.lastAt = last.dateSent;
        c.lastText = last.body;
        // Stores the position the entry is about to get. These positions hold until `out` is
        // sorted at the end.
        byNumber.insert(c.number, out.size());
        out << c;
    }
    if (out.isEmpty())
        return out;
    for (const QVariantList& row : m_context->executeRawSQLValues(
             QStringLiteral("SELECT m.from_number, COUNT(*) FROM dl_inbound_message m LEFT JOIN dl_conversation_read r "
                            "ON r.login = ? AND r.number = m.from_number WHERE m.id > COALESCE(r.read_through, 0) "
                            "GROUP BY m.from_number"),
             {login})) {
        // The count covers each number in the database with unread messages, so those the search
        // left out have no position and are dropped. Numbers not answered keep their 0.
        const qsizetype at = byNumber.value(row.at(0).toString(), -1);
        if (at >= 0)
            out[at].unread = row.at(1).toInt();
    }
    // An answer sent later than the last message received moves the conversation up.
    QVariantList numbers;
    for (const KRTConversation& c : out)
        numbers << c.number;
    // The list of question marks grows with the batch, so long lists are split: 1000 numbers take
    // three queries, of 400, 400 and 200.
    for (qsizetype start = 0; start < numbers.size(); start += 400) {
        const QVariantList batch = numbers.mid(start, 400);
        for (const QVariantList& row : m_context->executeRawSQLValues(
                 QStringLiteral("SELECT number_sent, MAX(finished_at) FROM dl_send_recipient WHERE state = 'accepted' "
                                "AND number_sent IN (%1) GROUP BY number_sent")
                     .arg(placeholders(batch.size())),
                 batch)) {
            const qsizetype at = byNumber.value(row.at(0).toString(), -1);
            const QDateTime sent = timeOf(row.at(1));
            // Only the time moves; lastText stays the text received. With a message from 09:00 and
            // an answer accepted at 11:00, the entry sorts as 11:00. A NULL finished_at gives an
            // invalid time and is ignored.
            if (at >= 0 && sent.isValid() && sent > out[at].lastAt)
                out[at].lastAt = sent;
        }
    }
    // Must come last, as it makes the positions in `byNumber` wrong.
    std::stable_sort(out.begin(), out.end(),
                     [](const KRTConversation& a, const KRTConversation& b) { return a.lastAt > b.lastAt; });
    return out;
}

// Counts messages, not conversations: three unread texts from one number give 3.
int KRTInboxStore::unreadCount(const QString& login) const
{
    const QList<QVariantList> rows = m_context->executeRawSQLValues(
        QStringLiteral("SELECT COUNT(*) FROM dl_inbound_message m LEFT JOIN dl_conversation_read r ON r.login = ? "
                       "AND r.number = m.from_number WHERE m.id > COALESCE(r.read_through, 0)"),
        {login});
    return rows.isEmpty() ? 0 : rows.first().at(0).toInt();
}

// Without a row for this login and number nothing has been read yet, so the message is unread.
// With read_through at 40, message 40 is read and 41 is not.
bool KRTInboxStore::isUnread(const QString& login, const KRTInboundMessage& message) const
{
    const QList<QVariantList> rows = m_context->executeRawSQLValues(
        QStringLiteral("SELECT read_through FROM dl_conversation_read WHERE login = ? AND number = ?"),
        {login, message.from});
    return rows.isEmpty() || message.id > rows.first().at(0).toLongLong();
}

// MAX(id) over no messages would still give one row holding NULL; the HAVING drops it, so an
// unknown number writes nothing. The last WHERE keeps the mark from going back: with 40 stored, a
// call that arrives with 35 changes nothing. `number` is bound twice, once as the value and once
// for the filter.
void KRTInboxStore::markRead(const QString& login, const QString& number)
{
    m_context->executeRawSQL(
        QStringLiteral("INSERT INTO dl_conversation_read (login, number, read_through) SELECT ?, ?, MAX(id) FROM "
                       "dl_inbound_message WHERE from_number = ? HAVING MAX(id) IS NOT NULL ON CONFLICT (login, "
                       "number) DO UPDATE SET read_through = excluded.read_through WHERE "
                       "dl_conversation_read.read_through < excluded.read_through"),
        {login, number, number});
}

// Returns how many messages this call attached. Those that already have a contact keep it, so a
// second call for the same number finds nothing left to do and returns 0. Keywords and the opt-out
// list are not touched.
int KRTInboxStore::attachNumberToContact(const QString& number, qint64 contactId)
{
    int attached = 0;
    const qint64 categoryId = smsCategoryId();
    m_context->saveChanges([&] {
        attached = 0;
        for (const KRTInboundMessage& message : messagesFrom(number)) {
            if (message.contactId)
                continue;
            // Whoever attaches it first writes its note.
            const QList<QVariantList> taken = m_context->executeRawSQLValues(
                QStringLiteral(
                    "UPDATE dl_inbound_message SET contact_id = ? WHERE id = ? AND contact_id IS NULL RETURNING id"),
                {contactId, message.id});
            // No row back means that another process set the contact after messagesFrom() had read
            // the message; the note is then that process's to write.
            if (taken.isEmpty())
                continue;
            // writeNotes() takes the contact from the message, and the one read above still has 0,
            // so a copy carries the new id.
            KRTInboundMessage attachedMessage = message;
            attachedMessage.contactId = contactId;
            writeNotes({&attachedMessage}, categoryId);
            ++attached;
        }
    });
    return attached;
}
