// Fetching the replies: 10,000 received messages read from the loopback Twilio gateway in
// pages of 1,000, matched against 100,000 contacts and stored once each with a note on the
// contact, as the host's fetch does it. Against the limit: the same page requests by a plain
// libcurl loop, the JSON read, and one INSERT per message in one transaction on a plain
// connection. Then the cost of matching 10,000 numbers against 1,000,000 contacts against
// 10,000 contacts (the index keeps it nearly flat). SQLite, and PostgreSQL when
// WRENLO_TEST_PG_URL names a server (./dev bench).
#include "BenchDatabases.h"
#include "BenchRounds.h"

#include <DLContactGenerator.h>
#include <DLPObjectContext.h>
#include <KRTContactMatcher.h>
#include <KRTInboxFetcher.h>
#include <KRTInboxStore.h>
#include <KRTPhoneNumberFormatter.h>
#include <KRWrenlo.h>
#include <TwilioGateway.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <cstdio>

namespace {

constexpr int kContacts = 100000;
constexpr int kMessages = 10000;
constexpr int kRounds = 5;
const char* kSid = "AC0bench";
const char* kSecret = "bench-secret";
const QString kSender = QStringLiteral("+15005550006");

// The E.164 forms of the first `count` phones of the database that are valid US numbers.
QStringList phoneNumbers(DLPObjectContext* context, int count)
{
    QStringList numbers;
    for (const QVariantList& row : context->executeRawSQLValues(
             QStringLiteral("SELECT phone_number FROM dl_phone ORDER BY id LIMIT ?"), {count * 2})) {
        const KRTPhoneNumber number = KRTPhoneNumberFormatter::e164(row.at(0).toString(), QStringLiteral("US"));
        if (number.isValid() && !numbers.contains(number.number))
            numbers << number.number;
        if (numbers.size() == count)
            break;
    }
    return numbers;
}

// The plain way: every page with libcurl, each message one INSERT, all in one transaction.
int plainFetch(const QString& server, QSqlDatabase& db)
{
    auto collect = [](char* data, size_t size, size_t count, void* target) -> size_t {
        static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
        return size * count;
    };
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, kSid);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, kSecret);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(collect));
    QByteArray url = (server
                      + QStringLiteral("/2010-04-01/Accounts/%1/Messages.json?To=%2B15005550006&PageSize=1000")
                            .arg(QLatin1String(kSid)))
                         .toUtf8();
    int stored = 0;
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO bench_inbound (sid, from_number, to_number, body, date_sent) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    while (!url.isEmpty()) {
        QByteArray body;
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK)
            break;
        const QJsonObject page = QJsonDocument::fromJson(body).object();
        for (const QJsonValue& value : page.value(QStringLiteral("messages")).toArray()) {
            const QJsonObject m = value.toObject();
            insert.addBindValue(m.value(QStringLiteral("sid")).toString());
            insert.addBindValue(m.value(QStringLiteral("from")).toString());
            insert.addBindValue(m.value(QStringLiteral("to")).toString());
            insert.addBindValue(m.value(QStringLiteral("body")).toString());
            insert.addBindValue(m.value(QStringLiteral("date_sent")).toString());
            if (insert.exec())
                ++stored;
        }
        const QJsonValue next = page.value(QStringLiteral("next_page_uri"));
        url = next.isString() ? (server + next.toString()).toUtf8() : QByteArray();
    }
    db.commit();
    curl_easy_cleanup(curl);
    return stored;
}

bool fetchAndStore(const QString& backend, const QString& database)
{
    auto context = DLPObjectContext::open(database);
    DLContactGenerator::insertContacts(*context, kContacts);
    const QStringList known = phoneNumbers(context.get(), kMessages * 9 / 10);
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setExpectedCredentials(QString::fromLatin1(kSid), QString::fromLatin1(kSecret));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kMessages; ++i) {
        // Nine in ten from a contact's number, the rest from numbers nobody has.
        const QString from
            = i < known.size() ? known.at(i) : QStringLiteral("+1202555%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        gateway.addInbound(from, kSender, QStringLiteral("Reply %1: yes, Tuesday at 3 pm works for me").arg(i), 0,
                           now.addSecs(-kMessages + i));
    }
    if (!gateway.start()) {
        wrenlo::bench::recordFailure("inbox fetch (" + backend.toStdString() + ")", "the gateway did not start");
        return false;
    }
    KRTInboxFetcher::Account account;
    account.serverURL = gateway.url();
    account.sid = QString::fromLatin1(kSid);
    account.secret = QString::fromLatin1(kSecret);
    account.numbers = {kSender};
    account.region = QStringLiteral("US");

    QSqlDatabase plain = wrenlo::bench::plainConnection(database, QStringLiteral("bench-inbox-") + backend, true);
    QSqlQuery(plain).exec(
        QStringLiteral("CREATE TABLE bench_inbound (sid TEXT PRIMARY KEY, from_number TEXT, to_number TEXT, "
                       "body TEXT, date_sent TEXT)"));
    KRTInboxFetcher::Result ours;
    int limitStored = 0;
    const bool met = wrenlo::bench::compareInterleaved(
        "inbox: 10,000 replies fetched, matched among 100,000 contacts, stored (" + backend.toStdString() + ")",
        kRounds,
        [&] {
            KRTInboxStore store(context.get());
            KRTInboxFetcher fetcher(&store, account);
            ours = fetcher.fetch();
        },
        [&] { limitStored = plainFetch(gateway.url(), plain); }, 2.0,
        [&] {
            // Each round starts from an empty inbox; the phone-number cache starts cold.
            context->executeRawSQL(QStringLiteral("DELETE FROM dl_inbound_message"));
            context->executeRawSQL(QStringLiteral("DELETE FROM dl_inbound_fetch"));
            context->executeRawSQL(QStringLiteral("DELETE FROM dl_note WHERE title LIKE 'SMS received%'"));
            QSqlQuery(plain).exec(QStringLiteral("DELETE FROM bench_inbound"));
            KRTPhoneNumberFormatter::clearCache();
        });
    std::printf("  stored: ours %d (matched %d, %s), plain %d\n", ours.stored, ours.matched,
                ours.failure.isEmpty() ? "every page" : qPrintable(ours.failure), limitStored);
    return met && ours.stored == kMessages && limitStored == kMessages;
}

// Matching cost against the size of the contact list.
bool matchingScale(const QTemporaryDir& dir)
{
    auto small = DLPObjectContext::open(dir.filePath(QStringLiteral("match-10k.sqlite")));
    DLContactGenerator::insertContacts(*small, 10000);
    auto large = DLPObjectContext::open(dir.filePath(QStringLiteral("match-1m.sqlite")));
    DLContactGenerator::insertContacts(*large, 1000000);
    // The same numbers in both: the generator makes the same first contacts in each.
    const QStringList numbers = phoneNumbers(small.get(), 10000);
    int foundSmall = 0, foundLarge = 0;
    auto matchAll = [&](DLPObjectContext* context, int* found) {
        KRTContactMatcher matcher(context, QStringLiteral("US"));
        *found = 0;
        for (const KRTContactMatcher::Match& m : matcher.match(numbers))
            *found += m.contactId ? 1 : 0;
    };
    const bool met = wrenlo::bench::compareInterleaved(
        "inbox matching of 10,000 numbers: 1,000,000 contacts vs 10,000 (SQLite)", kRounds,
        [&] { matchAll(large.get(), &foundLarge); }, [&] { matchAll(small.get(), &foundSmall); }, 1.5,
        [] { KRTPhoneNumberFormatter::clearCache(); });
    std::printf("  numbers matched: %d of %d (1M), %d (10k)\n", foundLarge, int(numbers.size()), foundSmall);
    return met && foundLarge >= foundSmall && foundSmall == numbers.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo-bench"));
    curl_global_init(CURL_GLOBAL_DEFAULT);
    KRWrenlo::registerPluginBundle();
    QTemporaryDir dir;
    bool ok = fetchAndStore(QStringLiteral("SQLite"), dir.filePath(QStringLiteral("inbox.sqlite")));
    const QString postgres = wrenlo::bench::freshPostgresDatabase();
    if (postgres.isEmpty())
        std::printf("inbox on PostgreSQL: skipped (no WRENLO_TEST_PG_URL server)\n");
    else
        ok = fetchAndStore(QStringLiteral("PostgreSQL"), postgres) && ok;
    ok = matchingScale(dir) && ok;
    return ok ? 0 : 1;
}
