// wrenlo-send end to end: a fresh demo database set up with wrenlo-host, the built
// executable, and the loopback Twilio gateway over HTTPS.
#include <GatewayServer.h>
#include <TwilioGateway.h>
#include <KRTSendJournal.h>
#include <TestSupport.h>

#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWNote.h>

#include <DLHTTPClient.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QMap>
#include <QFileInfo>
#include <QSet>
#include <QProcess>
#include <QThread>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString err;
    QString out;
};

ProgramRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    QProcessEnvironment env = environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment;
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(wrenlo::test::buildDir() + "/bin/" + program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace

TEST(WrenloSend, SendsToTheDemoDatabaseThroughTheGateway)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("demo.sqlite");
    ASSERT_EQ(run("wrenlo-host", {"init-db", "--database", database}).exitCode, 0);
    const QList<QStringList> settings = {
        {"KRTSelectedService", R"("twilio")"},
        {"KRTLabelTokens", R"(["mobile","iPhone","Mobile 2"])"},
        {"KRWrenloValues", R"({"twilio":{"sid":"AC0123","secret":"demo-secret","fromNumber":"+15005550006"}})"},
        {"KRWrenloTemplates", R"([{"name":"Hello","text":"Hi <$contact.firstName$>, <$me.firstName$> here"}])"},
    };
    for (const QStringList& setting : settings)
        ASSERT_EQ(run("wrenlo-host", {"defaults", "write", setting[0], setting[1], "--database", database}).exitCode, 0)
            << setting[0].toStdString();

    TwilioGateway gateway(GatewayServer::Transport::Https);
    gateway.setExpectedCredentials("AC0123", "demo-secret");
    ASSERT_TRUE(gateway.start());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WRENLO_TWILIO_URL", gateway.url());
    env.insert("WRENLO_CA_FILE", GatewayServer::caCertificateFile());
    const QStringList millers
        = {"--database", database, "--user", "sam", "--to", "lastName = 'Miller'", "--template", "Hello"};

    // Some Millers have no mobile number: without --yes nothing goes out.
    ProgramRun declined = run("wrenlo-send", millers, env);
    EXPECT_EQ(declined.exitCode, 1) << declined.err.toStdString();
    EXPECT_TRUE(declined.err.contains("of the selected contacts have no phone number with a mobile label"));
    EXPECT_TRUE(declined.err.contains("Continue with the other contacts?"));
    EXPECT_EQ(gateway.requestCount(), 0);

    ProgramRun sent = run("wrenlo-send", QStringList(millers) << "--yes", env);
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // --yes answered the question: it is not printed.
    EXPECT_TRUE(sent.err.contains("of the selected contacts have no phone number")) << sent.err.toStdString();
    EXPECT_FALSE(sent.err.contains("Continue with the other contacts?")) << sent.err.toStdString();
    const int count = gateway.requestCount();
    ASSERT_GT(count, 1);
    EXPECT_TRUE(sent.err.contains(QStringLiteral("sent 1 of %1").arg(count))) << sent.err.toStdString();
    EXPECT_TRUE(sent.err.contains(QStringLiteral("sent %1 of %1").arg(count)));
    EXPECT_TRUE(sent.err.contains("All messages were sent."));
    // Several requests at once over a small pool of kept-alive connections.
    EXPECT_GE(gateway.tlsHandshakeCount(), 1);
    EXPECT_LE(gateway.tlsHandshakeCount(), 4);

    {
        auto context = DLPObjectContext::open(database);
        const QList<DLPObject*> notes = context->objectsForEntityNamed("Note", "title == 'SMS'");
        ASSERT_EQ(notes.size(), count);
        for (DLPObject* object : notes) {
            auto* note = qobject_cast<GWNote*>(object);
            EXPECT_EQ(note->plainTextRepresentation(), "Hi " + note->contact()->firstName() + ", Sam here");
            EXPECT_EQ(note->contact()->lastName(), "Miller");
        }
    }

    // A rejected number: exit 1, and the later numbers are not sent (one request at a time).
    gateway.clearRecords();
    gateway.setScript({GatewayReply::reject(400, "The 'To' number is not valid.", 21211)});
    ProgramRun rejected = run("wrenlo-send",
                              QStringList(millers) << "--yes"
                                                   << "--concurrency"
                                                   << "1",
                              env);
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_TRUE(rejected.err.contains("The 'To' number is not valid."));
    EXPECT_EQ(gateway.requestCount(), 1);

    // Names from the database reach the terminal with their control characters escaped.
    {
        auto context = DLPObjectContext::open(database);
        DLPObject* hostile = context->createObjectForEntityNamed("Contact");
        hostile->setValueForKey(QString::fromUtf8("\x1b]0;owned\x07\x1b[2J"), "firstName");
        hostile->setValueForKey("Miller", "lastName");
        context->saveChanges();
    }
    const ProgramRun escaped = run("wrenlo-send", millers, env);
    EXPECT_TRUE(escaped.err.contains("\\x1B]0;owned\\x07\\x1B[2J Miller")) << escaped.err.toStdString();
    EXPECT_FALSE(escaped.err.contains(QChar(0x1b)));

    // A database path that is not there, or an empty file, is an error; nothing is made.
    QFile(dir.filePath("empty.sqlite")).open(QIODevice::WriteOnly);
    for (const QString& path : {dir.filePath("typo.sqlite"), dir.filePath("empty.sqlite")}) {
        const ProgramRun wrong = run("wrenlo-send", {"--database", path, "--contact", "1", "--text", "x"}, env);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.err.contains(path)) << wrong.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("typo.sqlite")));

    // Command-line mistakes.
    for (const QStringList& wrong :
         {QStringList{"--database", database, "--text", "x"},
          QStringList{"--database", database, "--to", "firstName = 'Ann'"},
          QStringList{"--database", database, "--contact", "1", "--to", "x = 1", "--text", "x"},
          QStringList{"--database", database, "--to", "firstName = 'Ann'", "--template", "None"},
          QStringList{"--database", database, "--contact", "999999", "--text", "x"},
          QStringList{"--database", database, "--to", "noSuchKey = 1", "--text", "x"},
          QStringList{"--database", database, "--to", "", "--text", "x"},
          QStringList{"--database", database, "--to", "   ", "--text", "x"},
          QStringList{"--database", database, "--to", "organization > 99999999999999999999", "--text", "x"},
          QStringList{"--database", database, "--user", "nobody", "--contact", "1", "--text", "x"},
          QStringList{"--database", database, "--to", "firstName = 'Ann'", "--text", " \n\t"},
          QStringList{"--database", database, "--to", "firstName = 'Ann'", "--text", ""},
          QStringList{"--database", database, "show", "999"}, QStringList{"--database", database, "resume", "x"}}) {
        EXPECT_EQ(run("wrenlo-send", wrong, env).exitCode, 2) << wrong.join(' ').toStdString();
    }
    EXPECT_EQ(gateway.requestCount(), 1);
}

namespace {

// A database with `count` contacts named "Bulk" with a mobile number each, set up for the
// Twilio-like gateway at `url`.
QString bulkDatabase(const QTemporaryDir& dir, int count, QString database = {}, const QString& twilioExtras = {})
{
    if (database.isEmpty())
        database = dir.filePath("bulk.sqlite");
    if (run("wrenlo-host", {"init-db", "--database", database}).exitCode != 0)
        return {};
    for (const QStringList& setting : QList<QStringList>{
             {"KRTSelectedService", R"("twilio")"},
             {"KRTLabelTokens", R"(["mobile"])"},
             {"KRWrenloValues",
              QStringLiteral(R"({"twilio":{"sid":"AC0123","secret":"demo-secret","fromNumber":"+15005550006"%1}})")
                  .arg(twilioExtras)}})
        if (run("wrenlo-host", {"defaults", "write", setting[0], setting[1], "--database", database}).exitCode != 0)
            return {};
    auto context = DLPObjectContext::open(database);
    DLPObject* label = context->createObjectForEntityNamed("Label");
    label->setValueForKey(QStringLiteral("mobile"), "name");
    for (int i = 0; i < count; ++i) {
        DLPObject* contact = context->createObjectForEntityNamed("Contact");
        contact->setValueForKey(QStringLiteral("C%1").arg(i), "firstName");
        contact->setValueForKey(QStringLiteral("Bulk"), "lastName");
        DLPObject* phone = context->createObjectForEntityNamed("Phone");
        phone->setValueForKey(QStringLiteral("+4179%1").arg(i, 7, 10, QLatin1Char('0')), "phoneNumber");
        phone->setValueForKey(QVariant::fromValue(label), "label");
        phone->setValueForKey(QVariant::fromValue(contact), "contact");
        phone->setValueForKey(0, "position");
    }
    context->saveChanges();
    return database;
}

QProcessEnvironment gatewayEnvironment(const GatewayServer& gateway)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WRENLO_TWILIO_URL", gateway.url());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The To numbers of the message requests the gateway saw, and how often each.
QMap<QString, int> sentNumbers(const GatewayServer& gateway)
{
    QMap<QString, int> numbers;
    for (const GatewayRequest& request : gateway.requests())
        if (request.method == "POST")
            ++numbers[request.formValue("To")];
    return numbers;
}

qint64 count(const QString& database, const QString& sql)
{
    auto context = DLPObjectContext::open(database);
    return context->executeRawSQL(sql).value(0).value("n").toLongLong();
}

} // namespace

TEST(WrenloSend, KilledMidSendThenResumedTextsEveryoneOnce)
{
    QTemporaryDir dir;
    const int recipients = 200;
    const QString database = bulkDatabase(dir, recipients);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setReplyDelay(20);
    ASSERT_TRUE(gateway.start());

    QProcess child;
    child.setProcessEnvironment(gatewayEnvironment(gateway));
    child.start(wrenlo::test::buildDir() + "/bin/wrenlo-send",
                {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>",
                 "--concurrency", "4", "--rate", "0"});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once a good part has gone out, with requests still on their way.
    for (int i = 0; i < 6000 && gateway.requestCount() < 60; ++i)
        QThread::msleep(5);
    ASSERT_GE(gateway.requestCount(), 60);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_LT(gateway.requestCount(), recipients) << "the child finished before it was killed";

    ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, gatewayEnvironment(gateway));
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();

    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), recipients);
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " was texted more than once";
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), recipients);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), recipients);
}

TEST(WrenloSend, InFlightAtACrashIsLookedUpThroughTheMessagesList)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 3);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    const QStringList send
        = {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>"};
    ASSERT_EQ(run("wrenlo-send", QStringList(send) << "--dry-run", env).exitCode, 0);
    EXPECT_EQ(gateway.requestCount(), 0) << "a dry run sends nothing";

    // The first went out and reached the gateway, the second was in flight but never arrived,
    // as a sender killed between its commit and its request leaves them.
    {
        auto context = DLPObjectContext::open(database);
        const QList<QVariantMap> rows = context->executeRawSQL(
            "SELECT id, number, merged_text FROM dl_send_recipient WHERE job_id = 1 ORDER BY position");
        ASSERT_EQ(rows.size(), 3);
        // Sent by hand, as the dead sender did.
        DLHTTPClient client;
        client.setBasicAuthentication("AC0123", "demo-secret");
        ASSERT_FALSE(client
                         .postForm(gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json",
                                   {{"To", rows[0]["number"].toString()},
                                    {"From", "+15005550006"},
                                    {"Body", rows[0]["merged_text"].toString()}})
                         .failed());
        context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET state = 'in_flight', attempts = 1, "
                                              "in_flight_at = ?, lease_owner = 'gone.example:1:x', lease_until = 0 "
                                              "WHERE job_id = 1 AND position < 2"),
                               {QDateTime::currentMSecsSinceEpoch() - 120000});
    }
    ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains("looked up 2 uncertain messages")) << resumed.err.toStdString();
    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), 3);
    for (int n : numbers)
        EXPECT_EQ(n, 1);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 3);
}

TEST(WrenloSend, ThrottledThenAcceptedAndARejectionAmongRequestsInFlight)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 6);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);

    // 429 with Retry-After: the same message once more, one note.
    gateway.setScript({GatewayReply::throttle(0)});
    ProgramRun throttled
        = run("wrenlo-send", {"--database", database, "--to", "firstName = 'C0'", "--text", "Hi"}, env);
    EXPECT_EQ(throttled.exitCode, 0) << throttled.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 1);

    // Three on their way when the second is refused: all three are recorded, no fourth starts.
    gateway.clearRecords();
    // The stalls outlast the set-up of all three connections, also on a loaded machine, so
    // no accepted reply can make room for a fourth request before the refusal arrives.
    gateway.setScript({GatewayReply::stall(3000), GatewayReply::reject(400, "The 'To' number is not valid.", 21211),
                       GatewayReply::stall(3000)});
    ProgramRun rejected = run(
        "wrenlo-send",
        {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Yo", "--concurrency", "3", "--rate", "0"},
        env);
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_TRUE(rejected.err.contains("Sent 2 of 6.")) << rejected.err.toStdString();
    EXPECT_TRUE(rejected.err.contains("The 'To' number is not valid.")) << rejected.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 3);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE job_id = 2 AND state = 'pending'"), 3);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE plain_text_representation = 'Yo'"), 2);
}

TEST(WrenloSend, DryRunPreviewsAndSkippedNumbersAndStopRepliesStayInTheJournal)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 4);
    ASSERT_FALSE(database.isEmpty());
    ASSERT_EQ(run("wrenlo-host", {"defaults", "write", "KRTPhoneRegion", R"("CH")", "--database", database}).exitCode,
              0);
    ASSERT_EQ(run("wrenlo-host",
                  {"defaults", "write", "KRTPricePerSegment", R"({"twilio":{"price":0.05,"currency":"CHF"}})",
                   "--database", database})
                  .exitCode,
              0);
    {
        auto context = DLPObjectContext::open(database);
        context->executeRawSQL("UPDATE dl_phone SET phone_number = '12' WHERE phone_number = '+41790000001'");
        context->executeRawSQL(
            "UPDATE dl_phone SET phone_number = '079 000 00 03' WHERE phone_number = '+41790000003'");
    }
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    const QStringList send
        = {"--database",    database, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>",
           "--concurrency", "1"};

    const ProgramRun table = run("wrenlo-send", QStringList(send) << "--dry-run", env);
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    const QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << table.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Name")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].contains("12") && lines[2].contains("the number has too few digits"))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[4].contains("+41790000003") && lines[4].endsWith("Hi C3")) << lines[4].toStdString();
    EXPECT_EQ(lines[5], "3 messages, 3 segments, estimated cost 0.15 CHF");
    EXPECT_EQ(gateway.requestCount(), 0);

    const ProgramRun json = run("wrenlo-send",
                                QStringList(send) << "--dry-run"
                                                  << "--json",
                                env);
    const QStringList objects = json.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(objects.size(), 5) << json.out.toStdString();
    const QJsonObject second = QJsonDocument::fromJson(objects[1].toUtf8()).object();
    EXPECT_EQ(second["send"].toBool(), false);
    EXPECT_EQ(second["storedNumber"].toString(), "12");
    EXPECT_EQ(second["warnings"].toArray().first().toString(), "the number has too few digits");
    EXPECT_EQ(QJsonDocument::fromJson(objects[4].toUtf8()).object()["totals"].toObject()["messages"].toInt(), 3);
    EXPECT_EQ(run("wrenlo-send", QStringList(send) << "--json", env).exitCode, 2) << "--json belongs to --dry-run";

    // C1 is skipped before anything goes out; C2 replies STOP; the next job is refused at C0.
    gateway.setScript(
        {GatewayReply::accept(), GatewayReply::reject(400, "Attempt to send to unsubscribed recipient", 21610)});
    EXPECT_EQ(run("wrenlo-send", send, env).exitCode, 1);
    gateway.clearRecords();
    gateway.setScript({GatewayReply::reject(400, "To number is not a mobile number", 21614)});
    EXPECT_EQ(run("wrenlo-send", QStringList(send) << "--yes", env).exitCode, 1);
    QStringList to;
    for (const GatewayRequest& request : gateway.requests())
        to << request.formValue("To");
    EXPECT_EQ(to, (QStringList{"+41790000000"})) << "C2 opted out, C1 not understood";

    auto context = DLPObjectContext::open(database);
    const auto rows = [&](qint64 job) {
        QStringList out;
        for (const QVariantMap& row : context->executeRawSQL(
                 "SELECT contact_name, state, error_code, error_message, skip_reason FROM dl_send_recipient "
                 "WHERE job_id = ? ORDER BY position",
                 {job}))
            out << QStringList{row["contact_name"].toString(), row["state"].toString(), row["error_code"].toString(),
                               row["error_message"].toString(), row["skip_reason"].toString()}
                       .join('|');
        return out;
    };
    EXPECT_EQ(rows(3),
              (QStringList{"C0 Bulk|accepted|||", "C1 Bulk|skipped|||the number has too few digits",
                           "C2 Bulk|rejected|21610|Attempt to send to unsubscribed recipient|", "C3 Bulk|pending|||"}));
    // The opted-out contact is left out of the next job altogether; 21614 is kept on its row.
    EXPECT_EQ(rows(4),
              (QStringList{"C0 Bulk|rejected|21614|To number is not a mobile number|",
                           "C1 Bulk|skipped|||the number has too few digits", "C3 Bulk|pending|||"}));
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_opt_out WHERE number = '+41790000002' AND code = 21610"),
              1);
}

TEST(WrenloSend, ATimeOutAfterSendingLeavesTheMessageUncertainAndUnsent)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 2, {}, R"(,"requestTimeoutMs":500)");
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setScript({GatewayReply::stall(5000)});
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    ProgramRun sent
        = run("wrenlo-send",
              {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi", "--concurrency", "1"}, env);
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_TRUE(sent.err.contains("may or may not have arrived")) << sent.err.toStdString();
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'uncertain'"), 1);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'pending'"), 1);

    // Resumed at once: the uncertain one is not listed yet, so it is neither sent again nor
    // counted as delivered; only the pending one goes out.
    ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, env);
    EXPECT_EQ(resumed.exitCode, 1) << resumed.err.toStdString();
    EXPECT_EQ(sentNumbers(gateway).size(), 2);
    for (int n : sentNumbers(gateway))
        EXPECT_EQ(n, 1);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'uncertain'"), 1);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 1);
}

TEST(WrenloSend, AnUnreachableServerIsSaidInWordsWithTheLibrarysTextBehind)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 1, {}, R"(,"maxAttempts":1)");
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    gateway.stop(); // its port is closed now
    ProgramRun sent = run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi"}, env);
    EXPECT_EQ(sent.exitCode, 1);
    const QRegularExpression line(
        QStringLiteral("C0 Bulk \\(\\+41790000000\\): The server could not be reached \\(.+\\)\\."));
    EXPECT_TRUE(line.match(sent.err).hasMatch()) << sent.err.toStdString();
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 0);
}

// Stored templates written as an administrator would, through standard input.
bool storeTemplates(const QString& database, const QJsonArray& templates)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(wrenlo::test::buildDir() + "/bin/wrenlo-host",
                  {"defaults", "write", "KRWrenloTemplates", "-", "--database", database});
    process.write(QJsonDocument(templates).toJson(QJsonDocument::Compact));
    process.closeWriteChannel();
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

class WrenloSendLimits : public ::testing::TestWithParam<const char*>
{ };

TEST_P(WrenloSendLimits, AMessageLongerThanTheServiceTakesOrARunawayTemplateSendsNothing)
{
    QTemporaryDir dir;
    const QString url = wrenlo::test::freshDatabaseUrl(QString::fromLatin1(GetParam()), dir);
    if (url.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    const QString database = bulkDatabase(dir, 3, url);
    ASSERT_FALSE(database.isEmpty());
    // Past Twilio's 1,600 characters; a megabyte; and a section over the phones that comes to
    // more than a merge may make.
    const QString runaway
        = "<$#contact.phones$><$#contact.phones$>" + QString(60000, 'b') + "<$/contact.phones$><$/contact.phones$>";
    ASSERT_TRUE(storeTemplates(database,
                               QJsonArray{QJsonObject{{"name", "Long"}, {"text", QString(2000, 'a')}},
                                          QJsonObject{{"name", "Huge"}, {"text", QString(1000000, 'a')}},
                                          QJsonObject{{"name", "Runaway"}, {"text", runaway}}}));
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    {
        // Two phones each for the section to repeat over.
        auto context = DLPObjectContext::open(database);
        for (DLPObject* contact : context->objectsForEntityNamed("Contact", "lastName == 'Bulk'")) {
            DLPObject* phone = context->createObjectForEntityNamed("Phone");
            phone->setValueForKey(QStringLiteral("+41 44 000 00 00"), "phoneNumber");
            phone->setValueForKey(QVariant::fromValue(contact), "contact");
            phone->setValueForKey(1, "position");
        }
        context->saveChanges();
    }

    const ProgramRun tooLong
        = run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--template", "Long"}, env);
    EXPECT_EQ(tooLong.exitCode, 1) << tooLong.err.toStdString();
    for (const char* name : {"C0 Bulk", "C1 Bulk", "C2 Bulk"})
        EXPECT_TRUE(tooLong.err.contains(name)) << tooLong.err.toStdString();
    EXPECT_TRUE(tooLong.err.contains("2,000 characters; Twilio takes at most 1,600")) << tooLong.err.toStdString();

    for (const QString name : {"Huge", "Runaway"}) {
        const ProgramRun stopped
            = run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--template", name}, env);
        EXPECT_NE(stopped.exitCode, 0);
        EXPECT_TRUE(stopped.err.contains(
            QString::fromUtf8("The template \u201c%1\u201d cannot be merged for C0 Bulk").arg(name)))
            << stopped.err.toStdString();
        EXPECT_TRUE(stopped.err.contains("passed 100000 characters")) << stopped.err.toStdString();
    }

    // The preview names who would not get their message, and why.
    const ProgramRun preview = run(
        "wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--template", "Long", "--dry-run"}, env);
    EXPECT_TRUE(preview.out.contains("Twilio takes at most 1,600")) << preview.out.toStdString();

    EXPECT_EQ(gateway.requestCount(), 0);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 0);
    EXPECT_LE(count(database, "SELECT MAX(LENGTH(merged_text)) AS n FROM dl_send_recipient"), 1600);
}

INSTANTIATE_TEST_SUITE_P(Backends, WrenloSendLimits, ::testing::Values("sqlite", "postgres"));

TEST(WrenloSend, ThreeWorkersOnPostgresTextEveryRecipientOnce)
{
    QTemporaryDir dir;
    const QString url = wrenlo::test::freshDatabaseUrl(QStringLiteral("postgres"), dir);
    if (url.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    const int recipients = 120;
    ASSERT_FALSE(bulkDatabase(dir, recipients, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setReplyDelay(5);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);

    ProgramRun handed
        = run("wrenlo-send",
              {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>", "--workers"}, env);
    ASSERT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 0) << "the workers send, not the command";

    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 3; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessEnvironment(env);
        worker->start(wrenlo::test::buildDir() + "/bin/wrenlo-send",
                      {"--database", url, "worker", "--until-idle", "--rate", "0", "--concurrency", "2"});
        ASSERT_TRUE(worker->waitForStarted());
        workers.push_back(std::move(worker));
    }
    for (auto& worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(60000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
    }
    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), recipients);
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), recipients);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), recipients);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

TEST(WrenloSend, DeliveryStatusFollowsTheGatewaysTransitions)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 3);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setStatusScript({"sent", "undelivered:30003"}, "+41790000001");
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    ASSERT_EQ(run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi"}, env).exitCode,
              0);

    const auto statusRequests = [&] {
        int n = 0;
        for (const GatewayRequest& request : gateway.requests())
            n += request.method == "GET" && request.path.contains("/Messages/SM");
        return n;
    };
    const ProgramRun first = run("wrenlo-send", {"--database", database, "status", "1"}, env);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.count("\tSent\n"), 3) << first.out.toStdString();
    const ProgramRun second = run("wrenlo-send", {"--database", database, "status"}, env);
    EXPECT_EQ(second.out.count("\tDelivered\n"), 2) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("C1 Bulk\t+41790000001\tUndelivered (error 30003)\n")) << second.out.toStdString();
    EXPECT_EQ(statusRequests(), 6);
    // Final statuses are not asked again.
    run("wrenlo-send", {"--database", database, "status"}, env);
    EXPECT_EQ(statusRequests(), 6);

    auto context = DLPObjectContext::open(database);
    const QList<QVariantMap> rows = context->executeRawSQL(
        "SELECT r.delivery_status, r.error_code, n.plain_text_representation AS note FROM dl_send_recipient r "
        "JOIN dl_note n ON n.id = r.note_id ORDER BY r.position");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["delivery_status"].toString(), "delivered");
    EXPECT_EQ(rows[1]["delivery_status"].toString(), "undelivered");
    EXPECT_EQ(rows[1]["error_code"].toString(), "30003");
    // The SMS note keeps the message and gains one short line.
    EXPECT_TRUE(rows[0]["note"].toString().startsWith("Hi\n\nDelivery: Delivered, "))
        << rows[0]["note"].toString().toStdString();
    EXPECT_EQ(rows[1]["note"].toString().count('\n'), 2);
}

TEST(WrenloSend, SendLaterWaitsForItsTimeAndCanBeCancelledBeforeIt)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 2);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    const QStringList send = {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Later"};
    const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);

    const ProgramRun later = run("wrenlo-send", QStringList(send) << "--at" << inAnHour.toString(Qt::ISODate), env);
    EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "worker", "--until-idle"}, env).exitCode, 0);
    EXPECT_EQ(gateway.requestCount(), 0) << "its time has not come";
    const ProgramRun listed = run("wrenlo-send", {"--database", database, "jobs"}, env);
    EXPECT_TRUE(listed.out.contains("\twaiting until ")) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains("\trunning")) << listed.out.toStdString();
    {
        // The same job, with the clock moved on past its start.
        auto context = DLPObjectContext::open(database);
        KRTSendJournal journal(context.get());
        EXPECT_EQ(journal.nextWorkerJob(inAnHour.addSecs(-60)), 0);
        EXPECT_EQ(journal.nextWorkerJob(inAnHour.addSecs(60)), 1);
    }
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "cancel", "1"}, env).exitCode, 0);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_job WHERE id = 1 AND state = 'stopped'"), 1);

    // A time already past: the next worker sends it; then it can no longer be cancelled.
    const QString past = QDateTime::currentDateTimeUtc().addSecs(-5).toString(Qt::ISODate);
    EXPECT_EQ(run("wrenlo-send", QStringList(send) << "--at" << past, env).exitCode, 0);
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "worker", "--until-idle"}, env).exitCode, 0);
    EXPECT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "cancel", "2"}, env).exitCode, 1);
    EXPECT_EQ(run("wrenlo-send",
                  QStringList(send) << "--at"
                                    << "tomorrow",
                  env)
                  .exitCode,
              2);
}

// The demo's Alex and Robin share one mobile number: texted once by default, the dry run says who
// was folded, --each-contact texts both.
TEST(WrenloSend, ASharedNumberIsTextedOnceAndTheDryRunSaysWhoWasFolded)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("demo.sqlite");
    ASSERT_EQ(run("wrenlo-host", {"init-db", "--database", database}).exitCode, 0);
    for (const QStringList& setting : QList<QStringList>{
             {"KRTSelectedService", R"("twilio")"},
             {"KRTLabelTokens", R"(["mobile"])"},
             {"KRWrenloValues", R"({"twilio":{"sid":"AC0123","secret":"s","fromNumber":"+15005550006"}})"}})
        ASSERT_EQ(run("wrenlo-host", {"defaults", "write", setting[0], setting[1], "--database", database}).exitCode,
                  0);
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WRENLO_TWILIO_URL", gateway.url());
    const QStringList pair{"--database", database, "--to", "firstName = 'Alex' OR firstName = 'Robin'", "--text", "Hi"};

    const ProgramRun dry = run("wrenlo-send", QStringList(pair) << "--dry-run", env);
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("shared number +15550200005: texted once, to Alex Admin; folded Robin Reed"))
        << dry.out.toStdString();
    const ProgramRun once = run("wrenlo-send", pair, env);
    EXPECT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 1);
    const ProgramRun each = run("wrenlo-send", QStringList(pair) << "--each-contact", env);
    EXPECT_EQ(each.exitCode, 0) << each.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 3);
}

// A wrong command line says what is wrong on its first line, then the usage; exit code 2.
TEST(WrenloSend, AWrongCommandLineSaysWhatIsWrongFirst)
{
    const QString past = QDateTime::currentDateTime().addDays(-1).toString(Qt::ISODate);
    const struct
    {
        QStringList arguments;
        std::string firstLine;
    } cases[] = {
        {{"--to", "TRUEPREDICATE", "--text", "Hi", "--bogus"}, "wrenlo-send: unknown option --bogus"},
        {{"--to", "TRUEPREDICATE", "--text"}, "wrenlo-send: --text needs a value"},
        {{"--to", "TRUEPREDICATE", "--text", "Hi", "--rate", "fast"},
         "wrenlo-send: --rate needs a number of messages per second, not fast"},
        {{"--to", "TRUEPREDICATE", "--text", "Hi", "--at", past},
         "wrenlo-send: --at " + past.toStdString() + " is in the past"},
        {{"--text", "Hi"}, "wrenlo-send: the recipients are missing (--to or --contact)"},
        {{"frobnicate"}, "wrenlo-send: unknown command frobnicate"},
        {{"show"}, "wrenlo-send: show needs the number of a send job"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun wrong = run("wrenlo-send", c.arguments);
        EXPECT_EQ(wrong.exitCode, 2);
        // Qt's own warnings about the environment may come before it.
        QStringList lines = wrong.err.split('\n');
        lines.removeIf([](const QString& line) { return line.startsWith("QStandardPaths:"); });
        EXPECT_EQ(lines.value(0).toStdString(), c.firstLine);
        EXPECT_TRUE(wrong.err.contains("usage: wrenlo-send"));
    }
}

// systemctl stop sends SIGTERM: the worker starts nothing new, records what is on its way and
// gives its claimed recipients back, so nothing is left in flight or uncertain, and the next
// worker texts the rest, everyone once. The worker reads its database from WRENLO_DATABASE, as
// the service unit gives it.
class WorkerStop : public ::testing::TestWithParam<const char*>
{ };

TEST_P(WorkerStop, SigtermMidSendLeavesNothingInFlightAndTheNextWorkerTextsTheRest)
{
    QTemporaryDir dir;
    const bool postgres = QString::fromLatin1(GetParam()) == "postgres";
    const QString database
        = postgres ? wrenlo::test::freshDatabaseUrl(QStringLiteral("postgres"), dir) : dir.filePath("bulk.sqlite");
    if (database.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    const int recipients = 150;
    ASSERT_FALSE(bulkDatabase(dir, recipients, database).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setReplyDelay(40);
    ASSERT_TRUE(gateway.start());
    QProcessEnvironment env = gatewayEnvironment(gateway);
    ProgramRun handed = run(
        "wrenlo-send",
        {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>", "--workers"}, env);
    ASSERT_EQ(handed.exitCode, 0) << handed.err.toStdString();

    env.insert("WRENLO_DATABASE", database);
    QProcess worker;
    worker.setProcessEnvironment(env);
    worker.start(wrenlo::test::buildDir() + "/bin/wrenlo-send", {"worker", "--rate", "0", "--concurrency", "4"});
    ASSERT_TRUE(worker.waitForStarted());
    for (int i = 0; i < 6000 && gateway.requestCount() < 20; ++i)
        QThread::msleep(5);
    ASSERT_GE(gateway.requestCount(), 20);
    ::kill(pid_t(worker.processId()), SIGTERM);
    ASSERT_TRUE(worker.waitForFinished(30000));
    EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    const int sentBeforeStop = gateway.requestCount();
    ASSERT_LT(sentBeforeStop, recipients) << "the worker finished before it was stopped";

    // Every request that went out has its outcome and note; the rest wait for a worker.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), sentBeforeStop);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), sentBeforeStop);
    EXPECT_EQ(count(database,
                    "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state IN ('claimed', 'in_flight', 'uncertain')"),
              0);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'pending'"),
              recipients - sentBeforeStop);

    ProgramRun rest = run("wrenlo-send", {"worker", "--until-idle", "--rate", "0"}, env);
    EXPECT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), recipients);
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " was texted more than once";
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), recipients);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), recipients);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkerStop, ::testing::Values("sqlite", "postgres"));
