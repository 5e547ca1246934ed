/*
 * Copies address books from CardDAV servers into the local database; no contact is sent back.
 * addAccount() stores the books it finds and the account's password, books() reads the stored
 * rows, and sync() works on one of them. sync() first does its network work and collects parsed
 * cards in memory, then writes them in one saveChanges() call. There CardWriter ties each href to
 * its contact through dl_carddav_card, and the new sync token is stored beside the contacts it
 * covers.
 */
#include "DLCardDAVSync.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include "DLLabelIds.h"
#include "DLPObjectContext.h"
#include "DLPhoneNumberReader.h"
#include "DLPhoneNumbers.h"
#include "DLVCardReader.h"
#include "MCUserDefaults.h"

namespace {

// Books of one account share one password entry. addAccount() and sync() must build the key from
// the same user and account URL, or the password is not found.
QString accountKey(const QString& user, const QString& url)
{
    return user + QLatin1Char('@') + url;
}

// The key must be registered before the dictionary is read or set, so callers get the defaults
// through here. The check makes repeated calls register it once.
MCUserDefaults* passwords(DLPObjectContext& context)
{
    MCUserDefaults* defaults = context.userDefaults();
    if (!defaults->isRegisteredKey(QString::fromLatin1(DLCardDAVSync::passwordsKey)))
        defaults->registerUserDefaultFromConfig(
            {{QStringLiteral("Key"), QString::fromLatin1(DLCardDAVSync::passwordsKey)},
             {QStringLiteral("StorageType"), QStringLiteral("Database")},
             {QStringLiteral("Scope"), QStringLiteral("Global")},
             {QStringLiteral("ValueType"), QStringLiteral("Dictionary")}});
    return defaults;
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Empty text becomes NULL. As write() binds every column, a field emptied on the server is also
// cleared in the contact.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Writes the cards' contacts in the transaction the caller holds.
class CardWriter
{
public:
    // Loads the book's links once, so write() and remove() can tell known cards from new ones
    // without a query for each. Both keep the map in step with the table.
    CardWriter(DLPObjectContext& context, qint64 bookId)
        : m_context(context)
        , m_bookId(bookId)
        , m_region(DLPhoneNumberReader::regionOfDatabase(context))
        , m_labels(context)
    {
        for (const QVariantList& row : m_context.executeRawSQLValues(
                 QStringLiteral("SELECT href, contact_id FROM dl_carddav_card WHERE book_id = ?"), {bookId}))
            m_known.insert(row.value(0).toString(), row.value(1).toLongLong());
    }

    const QHash<QString, qint64>& known() const { return m_known; }

    // True when the card made a new contact.
    bool write(const QString& href, const QString& etag, const DLContactRecord& r)
    {
        // The order must match both the column list of the INSERT and the assignments of the
        // UPDATE below. organizationId() may itself insert a row, so this too needs the caller's
        // transaction.
        const QVariantList values{textOrNull(r.prefix),
                                  textOrNull(r.firstName),
                                  textOrNull(r.middleName),
                                  textOrNull(r.lastName),
                                  textOrNull(r.suffix),
                                  textOrNull(r.nickname),
                                  textOrNull(r.jobTitle),
                                  textOrNull(r.email),
                                  r.birthday.isValid() ? QVariant(r.birthday.toString(Qt::ISODate)) : QVariant(),
                                  organizationId(r.organization)};
        // value() gives 0 for an unknown href, and 0 stands for "no contact yet" here and in
        // remove().
        qint64 contactId = m_known.value(href);
        const bool added = contactId == 0;
        if (added) {
            // RETURNING hands back the new id from the INSERT itself; the card link and the phones
            // need it.
            contactId
                = m_context
                      .executeRawSQLValues(
                          QStringLiteral("INSERT INTO dl_contact (prefix, first_name, middle_name, last_name, suffix, "
                                         "nickname, job_title, email, birthday, organization_id) VALUES (?, ?, ?, ?, "
                                         "?, ?, ?, ?, ?, ?) RETURNING id"),
                          values)
                      .value(0)
                      .value(0)
                      .toLongLong();
            m_context.executeRawSQL(
                QStringLiteral("INSERT INTO dl_carddav_card (book_id, href, etag, contact_id) VALUES (?, ?, ?, ?)"),
                {m_bookId, href, etag, contactId});
            // If the same href comes again in this run, it updates this contact instead of making
            // a second one.
            m_known.insert(href, contactId);
        } else {
            // The id goes last, for the WHERE clause after the ten columns.
            QVariantList bound = values;
            bound << contactId;
            // A contact trashed here comes back when its card changes on the server.
            m_context.executeRawSQL(
                QStringLiteral("UPDATE dl_contact SET prefix = ?, first_name = ?, middle_name = ?, last_name = ?, "
                               "suffix = ?, nickname = ?, job_title = ?, email = ?, birthday = ?, organization_id = ?, "
                               "trashed = 0 WHERE id = ?"),
                bound);
            m_context.executeRawSQL(
                QStringLiteral("UPDATE dl_carddav_card SET etag = ? WHERE book_id = ? AND href = ?"),
                {etag, m_bookId, href});
            // The phones are replaced as a whole, so a number deleted on the server disappears
            // here and the positions start again at 0.
            m_context.executeRawSQL(QStringLiteral("DELETE FROM dl_phone WHERE contact_id = ?"), {contactId});
        }
        int position = 0;
        for (const DLContactPhone& phone : r.phones) {
            // Both readings of the number use the same m_region, so e164 and its region tag belong
            // together.
            m_context.executeRawSQL(
                QStringLiteral("INSERT INTO dl_phone (phone_number, position, label_id, contact_id, "
                               "e164, e164_region) VALUES (?, ?, ?, ?, ?, ?)"),
                {phone.number, position++, m_labels.idOf(phone.label), contactId,
                 DLPhoneNumberReader::keptE164(phone.number, m_region),
                 DLPhoneNumberReader::regionTag(phone.number, m_region)});
        }
        return added;
    }

    // The card is gone from the server: its contact goes to the trash with its notes.
    bool remove(const QString& href)
    {
        // take() reads and forgets the link in one step. An href listed twice is counted once, and
        // one that was never stored returns false.
        const qint64 contactId = m_known.take(href);
        if (!contactId)
            return false;
        m_context.executeRawSQL(QStringLiteral("UPDATE dl_contact SET trashed = 1 WHERE id = ?"), {contactId});
        // With the link gone, a card that later returns under this href makes a new contact; the
        // trashed one is not revived.
        m_context.executeRawSQL(QStringLiteral("DELETE FROM dl_carddav_card WHERE book_id = ? AND href = ?"),
                                {m_bookId, href});
        return true;
    }

private:
    // Finds an organization by its trimmed name or creates it, so "Lab " and "Lab" share one row.
    // An empty name gives an invalid QVariant, which is stored as NULL.
    QVariant organizationId(const QString& name)
    {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return {};
        // With several rows of one name the lowest id wins, so repeated syncs choose the same one.
        // A trashed organization is not reused; a new row is made instead.
        const QVariantList row
            = m_context
                  .executeRawSQLValues(
                      QStringLiteral("SELECT id FROM dl_organization WHERE name = ? AND trashed = 0 ORDER BY id"),
                      {trimmed})
                  .value(0);
        if (!row.isEmpty())
            return row.value(0);
        return m_context
            .executeRawSQLValues(QStringLiteral("INSERT INTO dl_organization (name) VALUES (?) RETURNING id"),
                                 {trimmed})
            .value(0)
            .value(0);
    }

    DLPObjectContext& m_context;
    qint64 m_bookId;
    QString m_region; // the numbers' kept readings are read for it
    DLLabelIds m_labels;
    // href -> contact id, for this book only.
    QHash<QString, qint64> m_known;
};

} // namespace

// An error replaces the counts, which sync() leaves at zero when nothing was written.
QString DLCardDAVSync::Result::text() const
{
    if (!error.isEmpty())
        return QStringLiteral("address book %1: not synced: %2").arg(bookId).arg(error);
    return QStringLiteral("address book %1: %2 added, %3 updated, %4 removed, %5 rejected%6")
        .arg(bookId)
        .arg(added)
        .arg(updated)
        .arg(removed)
        .arg(rejected)
        .arg(fullResync ? QStringLiteral(" (read in full again)") : QString());
}

QList<DLCardDAVSync::Book> DLCardDAVSync::addAccount(DLPObjectContext& context, const QString& url, const QString& user,
                                                     const QString& password)
{
    // The server is asked before anything is stored, so a refused login or an account without
    // books throws and leaves the database as it was.
    DLCardDAVClient client(user, password);
    const QList<DLCardDAVClient::Book> found = client.discover(url);
    if (found.isEmpty())
        throw DLCardDAVError(QStringLiteral("The account has no address books."));
    context.saveChanges([&] {
        // A book whose URL is already stored keeps its row, and with it its id, sync token and
        // cards.
        for (const DLCardDAVClient::Book& book : found)
            if (context.executeRawSQLValues(QStringLiteral("SELECT id FROM dl_carddav_book WHERE url = ?"), {book.url})
                    .isEmpty())
                context.executeRawSQL(QStringLiteral("INSERT INTO dl_carddav_book (account_url, user_name, url, "
                                                     "display_name) VALUES (?, ?, ?, ?)"),
                                      {url, user, book.url, book.displayName});
    });
    MCUserDefaults* defaults = passwords(context);
    // The dictionary holds the passwords of all accounts and is written back whole, so it is read
    // first and one entry is changed. Adding an account again replaces its password.
    QVariantMap stored = defaults->dictionaryForKey(QString::fromLatin1(passwordsKey));
    stored.insert(accountKey(user, url), password);
    defaults->setDictionary(stored, QString::fromLatin1(passwordsKey));
    defaults->flushDefaultsCacheForKey(QString::fromLatin1(passwordsKey));
    QList<Book> added;
    // Read again to get the ids the database gave. The result also holds found books that were
    // stored before this call.
    for (const Book& book : books(context))
        for (const DLCardDAVClient::Book& f : found)
            if (f.url == book.url)
                added << book;
    return added;
}

QList<DLCardDAVSync::Book> DLCardDAVSync::books(DLPObjectContext& context)
{
    QList<Book> list;
    // The columns are taken by position, so their order must match the fields of Book. The
    // subquery counts linked contacts that are not in the trash and gives 0 for a book not yet
    // synced.
    for (const QVariantList& row : context.executeRawSQLValues(QStringLiteral(
             "SELECT b.id, b.account_url, b.user_name, b.url, b.display_name, b.sync_token, b.last_sync_at, "
             "b.last_error, (SELECT COUNT(*) FROM dl_carddav_card c JOIN dl_contact k ON k.id = c.contact_id WHERE "
             "c.book_id = b.id AND k.trashed = 0) FROM dl_carddav_book b ORDER BY b.id")))
        list << Book{row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString(),
                     row.value(3).toString(),   row.value(4).toString(), row.value(5).toString(),
                     row.value(6).toString(),   row.value(7).toString(), row.value(8).toLongLong()};
    return list;
}

void DLCardDAVSync::removeBook(DLPObjectContext& context, qint64 bookId)
{
    // Its contacts stay, no longer marked as from the book.
    context.saveChanges([&] {
        // The links go first, as they refer to the book by its id.
        context.executeRawSQL(QStringLiteral("DELETE FROM dl_carddav_card WHERE book_id = ?"), {bookId});
        context.executeRawSQL(QStringLiteral("DELETE FROM dl_carddav_book WHERE id = ?"), {bookId});
    });
}

// Server errors come back in Result::error instead of being thrown, so the caller can go on with
// other books. The counts describe only what was written.
DLCardDAVSync::Result DLCardDAVSync::sync(DLPObjectContext& context, const Book& book)
{
    Result result;
    result.bookId = book.id;
    const QString password = passwords(context)
                                 ->dictionaryForKey(QString::fromLatin1(passwordsKey))
                                 .value(accountKey(book.user, book.accountURL))
                                 .toString();
    struct Fetched
    {
        QString href, etag;
        DLContactRecord record;
    };
    // Filled while talking to the server and written only if that ends without an error, so no
    // database transaction is held open during network requests.
    QList<Fetched> fetched;
    QStringList removed;
    QString token;
    try {
        DLCardDAVClient client(book.user, password);
        DLCardDAVClient::Changes changes = client.changesSince(book.url, book.syncToken);
        if (changes.tokenRefused) {
            // The server forgot the token: everything again, and what it no longer lists is gone.
            result.fullResync = true;
            changes = client.changesSince(book.url, QString());
            if (changes.tokenRefused)
                throw DLCardDAVError(QStringLiteral("The server refuses to list the address book."));
        }
        // This token belongs to the listing. A change made on the server while the cards are being
        // loaded comes after it and shows up in the next sync.
        token = changes.syncToken;
        removed = changes.removed;
        QHash<QString, QString> etags;
        for (const QVariantList& row : context.executeRawSQLValues(
                 QStringLiteral("SELECT href, etag FROM dl_carddav_card WHERE book_id = ?"), {book.id}))
            etags.insert(row.value(0).toString(), row.value(1).toString());
        // A listing from an empty token names what exists, not what was deleted, so the stored
        // hrefs it lacks are taken as removed. With a, b and c stored and a, c and d listed, b is
        // removed.
        if (result.fullResync)
            for (auto it = etags.constBegin(); it != etags.constEnd(); ++it)
                if (!changes.changed.contains(it.key()))
                    removed << it.key();
        QStringList wanted;
        // A card whose stored etag equals the listed one is not loaded again, which spares most of
        // the work after a full listing of a little-changed book. A card without an etag cannot be
        // compared, so it is loaded each time it is listed.
        for (auto it = changes.changed.constBegin(); it != changes.changed.constEnd(); ++it)
            if (etags.value(it.key()) != it.value() || it.value().isEmpty())
                wanted << it.key();
        for (const DLCardDAVClient::Card& card : client.cards(book.url, wanted)) {
            // Declared before the reader, which holds a pointer to it, so it is destroyed after
            // the reader.
            QBuffer buffer;
            buffer.setData(card.data);
            buffer.open(QIODevice::ReadOnly);
            DLVCardReader reader(&buffer);
            DLContactRecord record;
            DLRecordProblem problem;
            // One record is read from each card's data. A card that yields none is counted and
            // does not stop the others.
            if (reader.next(record, problem) == DLVCardReader::Card)
                fetched << Fetched{card.href, card.etag, record};
            else
                ++result.rejected;
        }
    } catch (const DLCardDAVError& error) {
        // Kept instead of returning at once, so that the block below can store it as the book's
        // last_error.
        result.error = error.reason();
    }
    try {
        context.saveChanges([&] {
            // The stored token is left alone, so the next sync asks for the same changes again.
            if (!result.error.isEmpty()) {
                context.executeRawSQL(QStringLiteral("UPDATE dl_carddav_book SET last_error = ? WHERE id = ?"),
                                      {result.error, book.id});
                return;
            }
            CardWriter writer(context, book.id);
            for (const Fetched& f : std::as_const(fetched)) {
                if (writer.write(f.href, f.etag, f.record))
                    ++result.added;
                else
                    ++result.updated;
            }
            for (const QString& href : std::as_const(removed))
                result.removed += writer.remove(href) ? 1 : 0;
            // Stored together with the contacts: if a write fails, the old token stays too and the
            // changes are listed again next time. A successful sync also clears the last error.
            context.executeRawSQL(
                QStringLiteral(
                    "UPDATE dl_carddav_book SET sync_token = ?, last_sync_at = ?, last_error = NULL WHERE id = ?"),
                {token, now(), book.id});
        });
    } catch (const DLException& error) {
        // The counts gathered so far belong to writes that were not kept, so the result starts
        // over with only the book and the reason.
        result = Result{book.id, 0, 0, 0, 0, false, error.reason()};
    }
    return result;
}

QList<DLCardDAVSync::Result> DLCardDAVSync::syncAll(DLPObjectContext& context)
{
    QList<Result> results;
    // Books are synced one after another, each with its own client and its own saveChanges() call,
    // so a server error in one leaves the others' results in place.
    for (const Book& book : books(context))
        results << sync(context, book);
    return results;
}

// Gives the name to show for the contact's book, or its URL when the server gave no display name.
// A contact that is not linked to a book gives an empty string.
QString DLCardDAVSync::bookOfContact(DLPObjectContext& context, qint64 contactId)
{
    const QVariantList row
        = context
              .executeRawSQLValues(QStringLiteral("SELECT b.display_name, b.url FROM dl_carddav_card c JOIN "
                                                  "dl_carddav_book b ON b.id = c.book_id WHERE c.contact_id = ?"),
                                   {contactId})
              .value(0);
    if (row.isEmpty())
        return {};
    return row.value(0).toString().isEmpty() ? row.value(1).toString() : row.value(0).toString();
}
