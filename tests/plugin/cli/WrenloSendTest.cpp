// wrenlo-send end to end: a fresh demo database set up with wrenlo-host, the built
// executable, and the loopback Twilio gateway over HTTPS.
#include <GatewayServer.h>
#include <TwilioGateway.h>
#include <WhateverMobileGateway.h>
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
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct ProgramRun
{
    // Stays -1 when the program timed out, crashed or was killed by a signal, so such a run cannot
    // pass for one of the expected codes 0, 1 and 2.
    int exitCode = -1;
    QString err;
    QString out;
};

// Runs one of the built programs to its end and collects what it printed. A given environment
// replaces the system's instead of adding to it, so callers start from systemEnvironment() and
// insert their variables. A program that takes longer than a minute is killed and yields the
// default result.
ProgramRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    QProcessEnvironment env = environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment;
    // Qt's offscreen platform lets the programs run on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(wrenlo::test::buildDir() + "/bin/" + program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone, as a QProcess should not be destroyed while its
        // program still runs.
        process.waitForFinished(5000);
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace

// Goes through the life of one database with one gateway: a send declined, sent, refused, and then
// a row of commands that must fail before they send. The gateway's count runs on until
// clearRecords(), so the 1 at the very end is still the refused request, and shows that none of
// the later commands reached it.
TEST(WrenloSend, SendsToTheDemoDatabaseThroughTheGateway)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("demo.sqlite");
    ASSERT_EQ(run("wrenlo-host", {"init-db", "--database", database}).exitCode, 0);
    // The values are JSON, which is why even the plain service name has quotes of its own inside
    // the raw string.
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
    // Kept without --yes; the runs that need more options append them to a copy.
    const QStringList millers
        = {"--database", database, "--user", "sam", "--to", "lastName = 'Miller'", "--template", "Hello"};

    // Some Millers have no mobile number: without --yes nothing goes out.
    ProgramRun declined = run("wrenlo-send", millers, env);
    EXPECT_EQ(declined.exitCode, 1) << declined.err.toStdString();
    EXPECT_TRUE(declined.err.contains("of the selected contacts have no phone number with a mobile label"));
    EXPECT_TRUE(declined.err.contains("Continue with the other contacts?"));
    // The question went unanswered, and not even the contacts that do have a number were texted.
    EXPECT_EQ(gateway.requestCount(), 0);

    ProgramRun sent = run("wrenlo-send", QStringList(millers) << "--yes", env);
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // --yes answered the question: it is not printed.
    EXPECT_TRUE(sent.err.contains("of the selected contacts have no phone number")) << sent.err.toStdString();
    EXPECT_FALSE(sent.err.contains("Continue with the other contacts?")) << sent.err.toStdString();
    // How many Millers can be texted depends on the demo data, so the gateway's count is the
    // measure for the progress lines and the notes below. It has to be above 1, or "sent 1 of N"
    // and "sent N of N" would be the same line.
    const int count = gateway.requestCount();
    ASSERT_GT(count, 1);
    EXPECT_TRUE(sent.err.contains(QStringLiteral("sent 1 of %1").arg(count))) << sent.err.toStdString();
    // arg() replaces both markers, as they have the same number: a count of 5 gives "sent 5 of 5".
    EXPECT_TRUE(sent.err.contains(QStringLiteral("sent %1 of %1").arg(count)));
    EXPECT_TRUE(sent.err.contains("All messages were sent."));
    // Several requests at once over a small pool of kept-alive connections.
    EXPECT_GE(gateway.tlsHandshakeCount(), 1);
    // A new connection costs one handshake, so this bound shows that requests share connections.
    EXPECT_LE(gateway.tlsHandshakeCount(), 4);

    {
        // A context opened after the program has ended, in a block of its own, so that it is
        // closed again before the next run.
        auto context = DLPObjectContext::open(database);
        const QList<DLPObject*> notes = context->objectsForEntityNamed("Note", "title == 'SMS'");
        ASSERT_EQ(notes.size(), count);
        for (DLPObject* object : notes) {
            auto* note = qobject_cast<GWNote*>(object);
            // The template's <$me.firstName$> is the user given with --user, here "sam", whose
            // first name is Sam.
            EXPECT_EQ(note->plainTextRepresentation(), "Hi " + note->contact()->firstName() + ", Sam here");
            EXPECT_EQ(note->contact()->lastName(), "Miller");
        }
    }

    // A rejected number with the stop at the first refusal: exit 1, and the later numbers
    // are not sent (one request at a time).
    gateway.clearRecords();
    gateway.setScript({GatewayReply::reject(400, "The 'To' number is not valid.", 21211)});
    ProgramRun rejected = run("wrenlo-send",
                              QStringList(millers) << "--yes"
                                                   << "--concurrency"
                                                   << "1"
                                                   << "--stop-at-first-refusal",
                              env);
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_TRUE(rejected.err.contains("The 'To' number is not valid."));
    // With one request at a time nothing else is on its way when the refusal comes, so the count
    // is exactly 1.
    EXPECT_EQ(gateway.requestCount(), 1);

    // Names from the database reach the terminal with their control characters escaped.
    {
        auto context = DLPObjectContext::open(database);
        // Has no phone, so the next run names it in the question about contacts without a mobile
        // number. That run leaves out --yes and therefore sends nothing.
        DLPObject* hostile = context->createObjectForEntityNamed("Contact");
        hostile->setValueForKey(QString::fromUtf8("\x1b]0;owned\x07\x1b[2J"), "firstName");
        hostile->setValueForKey("Miller", "lastName");
        context->saveChanges();
    }
    const ProgramRun escaped = run("wrenlo-send", millers, env);
    EXPECT_TRUE(escaped.err.contains("\\x1B]0;owned\\x07\\x1B[2J Miller")) << escaped.err.toStdString();
    // The escaped form alone would not be enough: the raw character must not appear anywhere else
    // in the output either.
    EXPECT_FALSE(escaped.err.contains(QChar(0x1b)));

    // A database path that is not there, or an empty file, is an error; nothing is made.
    QFile(dir.filePath("empty.sqlite")).open(QIODevice::WriteOnly);
    for (const QString& path : {dir.filePath("typo.sqlite"), dir.filePath("empty.sqlite")}) {
        const ProgramRun wrong = run("wrenlo-send", {"--database", path, "--contact", "1", "--text", "x"}, env);
        // Code 2 stands apart from the 1 of a send that was declined or refused, so a script can
        // tell a command that could not begin from one that did not reach everybody.
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.err.contains(path)) << wrong.err.toStdString();
    }
    // SQLite normally creates a file that is not there when it is opened, so the program has to
    // check the path before it opens it.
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
        // Covers recipients or text left out, --contact together with --to, unknown templates,
        // contacts, keys, users and jobs, blank conditions and texts, a number too large to hold,
        // and a job number that is no number. They all have to end with the same code.
        EXPECT_EQ(run("wrenlo-send", wrong, env).exitCode, 2) << wrong.join(' ').toStdString();
    }
    EXPECT_EQ(gateway.requestCount(), 1);
}

namespace {

// A database with `count` contacts named "Bulk" with a mobile number each, set up for the
// Twilio-like gateway at `url`.
QString bulkDatabase(const QTemporaryDir& dir, int count, QString database = {}, const QString& twilioExtras = {})
{
    // Without a name the database is a SQLite file in `dir`; tests that run on several backends
    // pass their own path or PostgreSQL URL, which also comes back as the result.
    if (database.isEmpty())
        database = dir.filePath("bulk.sqlite");
    // A failure in here is reported by an empty string, which the callers assert against, since
    // assertions that end a function need one that returns nothing.
    if (run("wrenlo-host", {"init-db", "--database", database}).exitCode != 0)
        return {};
    // `twilioExtras` is pasted in right behind the last Twilio value, so it must start with a
    // comma, as in ,"maxAttempts":1 and brings further keys of the same object.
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
    // The tests rely on this numbering: contact 1 is "C1 Bulk" with +41790000001, the index filled
    // up to seven digits. In a send to the whole group C0 also has position 0 in the journal, C1
    // position 1, and so on.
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

// Enough for the gateways that speak plain HTTP; the one test over HTTPS also has to name a CA
// file and builds its environment itself.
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
    // Counts POST requests alone: looking up a message or asking for its status is a GET and sends
    // nothing. A number that was asked for twice shows up as 2, even if one of the requests
    // failed.
    QMap<QString, int> numbers;
    for (const GatewayRequest& request : gateway.requests())
        if (request.method == "POST")
            ++numbers[request.formValue("To")];
    return numbers;
}

qint64 count(const QString& database, const QString& sql)
{
    // Opens a context of its own for each query, so it sees what other processes have committed by
    // then. The statement must name its result column n; no row, or a NULL as from MAX over
    // nothing, counts as 0.
    auto context = DLPObjectContext::open(database);
    return context->executeRawSQL(sql).value(0).value("n").toLongLong();
}

} // namespace

// SIGKILL leaves the sender no moment to tidy up, so the resume has just the journal and the
// gateway's message list to go by. It has to reach those who were not texted without repeating one
// who was. What counts is one POST per number, seen by the gateway, and a journal and notes that
// agree with it.
TEST(WrenloSend, KilledMidSendThenResumedTextsEveryoneOnce)
{
    QTemporaryDir dir;
    const int recipients = 200;
    const QString database = bulkDatabase(dir, recipients);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    // Slows the send down: with four requests at a time there is room between the sixtieth request
    // and the last to catch the program in the middle.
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
    // The loop above polls every 5 ms, 6000 times at the outermost, so a program that hangs fails
    // here after about 30 seconds.
    ASSERT_GE(gateway.requestCount(), 60);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    // Had the child been through already, the resume would have nothing to do and the test would
    // prove nothing.
    ASSERT_LT(gateway.requestCount(), recipients) << "the child finished before it was killed";

    // The first send in a new database is job 1.
    ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, gatewayEnvironment(gateway));
    if (resumed.exitCode != 0) {
        // Killed between its commit and its request, a message is not listed, and is too
        // recent to count as never arrived: it stays uncertain until the grace is over.
        EXPECT_TRUE(resumed.err.contains("may or may not have arrived")) << resumed.err.toStdString();
        {
            // Moves the uncertain rows two minutes into the past, beyond the grace, so the test
            // need not wait for it. The second resume may then take a message that is not in the
            // list as never arrived.
            auto context = DLPObjectContext::open(database);
            context->executeRawSQL("UPDATE dl_send_recipient SET in_flight_at = ? WHERE state = 'uncertain'",
                                   {QDateTime::currentMSecsSinceEpoch() - 120000});
        }
        resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, gatewayEnvironment(gateway));
    }
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();

    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), recipients);
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " was texted more than once";
    // Gateway, journal and notes are counted apart, because a crash can fall between any two of
    // them.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), recipients);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), recipients);
}

// Builds by hand what a killed sender leaves behind and lets resume sort it out. Row 0 is found in
// the gateway's list and must not go out again, row 1 is not there and must, and row 2 was still
// pending. With the request made by hand that adds up to three numbers, each texted once.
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
    // A dry run's job is never sent, not even by resume.
    ASSERT_EQ(run("wrenlo-send", QStringList(send) << "--dry-run", env).exitCode, 0);
    // A dry run is kept in the journal too and has taken number 1, so the job made below is number
    // 2.
    ProgramRun dry = run("wrenlo-send", {"--database", database, "resume", "1"}, env);
    EXPECT_EQ(dry.exitCode, 1);
    EXPECT_TRUE(dry.err.contains("was a dry run")) << dry.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 0) << "a dry run sends nothing";
    // A job that waits for later, then found as a dead sender left it.
    const QString later = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
    // The start an hour ahead keeps the command from sending, which leaves a complete job for the
    // test to change.
    ASSERT_EQ(run("wrenlo-send", QStringList(send) << "--at" << later, env).exitCode, 0);

    // The first went out and reached the gateway, the second was in flight but never arrived,
    // as a sender killed between its commit and its request leaves them.
    {
        auto context = DLPObjectContext::open(database);
        const QList<QVariantMap> rows = context->executeRawSQL(
            "SELECT id, number, merged_text FROM dl_send_recipient WHERE job_id = 2 ORDER BY position");
        ASSERT_EQ(rows.size(), 3);
        // Sent by hand, as the dead sender did.
        DLHTTPClient client;
        // The account and secret that bulkDatabase() stores. Number and text of the request come
        // from the journal row, so it looks like the one the job itself would have made.
        client.setBasicAuthentication("AC0123", "demo-secret");
        ASSERT_FALSE(client
                         .postForm(gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json",
                                   {{"To", rows[0]["number"].toString()},
                                    {"From", "+15005550006"},
                                    {"Body", rows[0]["merged_text"].toString()}})
                         .failed());
        // Positions 0 and 1 are marked alike, as the journal cannot know which of them arrived.
        // The lease has run out and its holder is gone, so the resume may take the rows, and with
        // two minutes gone since they went in flight the grace is over.
        context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET state = 'in_flight', attempts = 1, "
                                              "in_flight_at = ?, lease_owner = 'gone.example:1:x', lease_until = 0 "
                                              "WHERE job_id = 2 AND position < 2"),
                               {QDateTime::currentMSecsSinceEpoch() - 120000});
    }
    ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "2"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    // Both marked rows are asked about, the one that arrived as well as the one that did not.
    EXPECT_TRUE(resumed.err.contains("looked up 2 uncertain messages")) << resumed.err.toStdString();
    // The request made by hand is among these, so a second one for row 0 would show as 2.
    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), 3);
    for (int n : numbers)
        EXPECT_EQ(n, 1);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 3);
}

// Three sends, jobs 1 to 3, on one database. A throttled request is repeated, a refusal with
// --stop-at-first-refusal lets the requests already out finish but starts no new one, and without
// the option the refusal stays the matter of one recipient.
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
    // One request was throttled and one accepted. The script holds a single reply; once it is used
    // up the gateway accepts.
    EXPECT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 1);

    // Three on their way when the second is refused: all three are recorded, no fourth starts.
    gateway.clearRecords();
    // The stalls outlast the set-up of all three connections, also on a loaded machine, so
    // no accepted reply can make room for a fourth request before the refusal arrives.
    gateway.setScript({GatewayReply::stall(3000), GatewayReply::reject(400, "The 'To' number is not valid.", 21211),
                       GatewayReply::stall(3000)});
    ProgramRun rejected = run("wrenlo-send",
                              {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Yo", "--concurrency",
                               "3", "--rate", "0", "--stop-at-first-refusal"},
                              env);
    EXPECT_EQ(rejected.exitCode, 1);
    // Two of the three requests out at that moment were accepted after their stall, and the exit
    // code is 1 although they were.
    EXPECT_TRUE(rejected.err.contains("Sent 2 of 6.")) << rejected.err.toStdString();
    EXPECT_TRUE(rejected.err.contains("The 'To' number is not valid.")) << rejected.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 3);
    // 6 recipients less the 3 that went out. The sender gives none of the others a final state, so
    // a resume can still text them.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE job_id = 2 AND state = 'pending'"), 3);
    // Counted by the text, since the database also holds the "Hi" note of the first send.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE plain_text_representation = 'Yo'"), 2);
    // Resumed, the job keeps its stop at the first refusal; without it a refusal is that
    // recipient's outcome and the send goes on.
    EXPECT_EQ(count(database,
                    "SELECT COUNT(*) AS n FROM dl_send_job WHERE id = 2 AND settings LIKE "
                    "'%\"stopAtFirstRefusal\":true%'"),
              1);
    gateway.clearRecords();
    gateway.setScript({GatewayReply::reject(400, "The 'To' number is not valid.", 21211)});
    ProgramRun goesOn = run(
        "wrenlo-send",
        {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Go", "--concurrency", "1", "--rate", "0"},
        env);
    // Still 1, although the send ran through to the end: one recipient was not reached.
    EXPECT_EQ(goesOn.exitCode, 1);
    EXPECT_TRUE(goesOn.err.contains("Sent 5 of 6.")) << goesOn.err.toStdString();
    EXPECT_TRUE(goesOn.err.contains("C0 Bulk (+41790000000): The 'To' number is not valid."))
        << goesOn.err.toStdString();
    // All six were asked for, the refused C0 included, and the refusal was not tried again.
    EXPECT_EQ(gateway.requestCount(), 6);
}

// Follows four contacts through two dry runs and two sends. C1 gets a number that is too short and
// C3 one in national form, so the preview, the requests and the rows of the journal must agree on
// who is skipped, who is texted and under which number.
TEST(WrenloSend, DryRunPreviewsAndSkippedNumbersAndStopRepliesStayInTheJournal)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 4);
    ASSERT_FALSE(database.isEmpty());
    // Gives the program the country in which 079 000 00 03 reads as +41790000003.
    ASSERT_EQ(run("wrenlo-host", {"defaults", "write", "KRTPhoneRegion", R"("CH")", "--database", database}).exitCode,
              0);
    // 0.05 for a segment; the three messages of one segment each come to the 0.15 CHF the preview
    // states.
    ASSERT_EQ(run("wrenlo-host",
                  {"defaults", "write", "KRTPricePerSegment", R"({"twilio":{"price":0.05,"currency":"CHF"}})",
                   "--database", database})
                  .exitCode,
              0);
    {
        auto context = DLPObjectContext::open(database);
        // C1 and C3 are changed in the phone table before any job is made, so each of the runs
        // below has to deal with the numbers afresh.
        context->executeRawSQL("UPDATE dl_phone SET phone_number = '12' WHERE phone_number = '+41790000001'");
        context->executeRawSQL(
            "UPDATE dl_phone SET phone_number = '079 000 00 03' WHERE phone_number = '+41790000003'");
    }
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    // One request at a time, so the scripted replies meet the recipients in their order.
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
    // The preview shows the number in the form in which it would go out, not as it is stored.
    EXPECT_TRUE(lines[4].contains("+41790000003") && lines[4].endsWith("Hi C3")) << lines[4].toStdString();
    EXPECT_EQ(lines[5], "3 messages, 3 segments, estimated cost 0.15 CHF");
    EXPECT_EQ(gateway.requestCount(), 0);

    const ProgramRun json = run("wrenlo-send",
                                QStringList(send) << "--dry-run"
                                                  << "--json",
                                env);
    const QStringList objects = json.out.split('\n', Qt::SkipEmptyParts);
    // One JSON object to a line: four recipients and then the totals.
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
    // The dry runs took numbers 1 and 2, and the refused --json command left no job behind, so
    // this is job 3 and the next one job 4. C1 is skipped without a request and uses up no reply:
    // the first goes to C0, the refusal to C2. The stop then keeps C3 from being texted.
    EXPECT_EQ(run("wrenlo-send", QStringList(send) << "--stop-at-first-refusal", env).exitCode, 1);
    gateway.clearRecords();
    gateway.setScript({GatewayReply::reject(400, "To number is not a mobile number", 21614)});
    EXPECT_EQ(run("wrenlo-send",
                  QStringList(send) << "--yes"
                                    << "--stop-at-first-refusal",
                  env)
                  .exitCode,
              1);
    QStringList to;
    for (const GatewayRequest& request : gateway.requests())
        to << request.formValue("To");
    // The refusal of C0 stops the send at once, so this list alone could not show that C2 was left
    // out; the rows of job 4 below do.
    EXPECT_EQ(to, (QStringList{"+41790000000"})) << "C2 opted out, C1 not understood";

    auto context = DLPObjectContext::open(database);
    // Puts each row of a job into one string, name, state, code, message and reason for skipping,
    // in the order of the recipients. Empty columns leave their separators, so an accepted C0
    // reads "C0 Bulk|accepted|||".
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
    // The refusal with code 21610 in job 3 was recorded as an opt-out under the number, which is
    // what the following job went by.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_opt_out WHERE number = '+41790000002' AND code = 21610"),
              1);
}

// A request that was sent but not answered in time may have produced a message. The sender may
// neither repeat it nor call it delivered, so it stops and leaves that recipient uncertain, the
// one after it pending.
TEST(WrenloSend, ATimeOutAfterSendingLeavesTheMessageUncertainAndUnsent)
{
    QTemporaryDir dir;
    // Half a second against a stall of five: the program gives up long before the gateway answers.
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
    // The send stopped with the first one open, so the second was not tried.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'pending'"), 1);

    // Resumed at once: the uncertain one is not listed yet, so it is neither sent again nor
    // counted as delivered; only the pending one goes out.
    ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, env);
    // Still 1, because the uncertain recipient stays open after the pending one was texted.
    EXPECT_EQ(resumed.exitCode, 1) << resumed.err.toStdString();
    // Two numbers with one request each: the timed-out one of the first run and the one the resume
    // sent.
    EXPECT_EQ(sentNumbers(gateway).size(), 2);
    for (int n : sentNumbers(gateway))
        EXPECT_EQ(n, 1);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'uncertain'"), 1);
    // The note belongs to the message the resume sent; the uncertain one gets none as long as
    // nobody knows whether it arrived.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 1);
}

// The message must name the recipient and say in plain words what went wrong, followed by the
// network library's own text in brackets. With a single attempt allowed the program does not try
// again, and no note may claim a message.
TEST(WrenloSend, AnUnreachableServerIsSaidInWordsWithTheLibrarysTextBehind)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 1, {}, R"(,"maxAttempts":1)");
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    // The address is read while the gateway runs, because it must name a port that was really in
    // use before it is closed.
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    gateway.stop(); // its port is closed now
    ProgramRun sent = run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi"}, env);
    EXPECT_EQ(sent.exitCode, 1);
    // The bracketed part is left open, as its wording comes from the library. Brackets and plus
    // signs are escaped, or they would be read as part of the pattern.
    const QRegularExpression line(
        QStringLiteral("C0 Bulk \\(\\+41790000000\\): The server could not be reached \\(.+\\)\\."));
    EXPECT_TRUE(line.match(sent.err).hasMatch()) << sent.err.toStdString();
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 0);
}

// Stored templates written as an administrator would, through standard input.
bool storeTemplates(const QString& database, const QJsonArray& templates)
{
    // The dash in the place of the value makes the program read it from standard input. One of the
    // templates stored this way is a million characters long, more than Linux takes as a single
    // command-line argument.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(wrenlo::test::buildDir() + "/bin/wrenlo-host",
                  {"defaults", "write", "KRWrenloTemplates", "-", "--database", database});
    process.write(QJsonDocument(templates).toJson(QJsonDocument::Compact));
    // Ends the input; a program that reads to the end of it would otherwise wait on.
    process.closeWriteChannel();
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// The parameter names the database backend, so the limits are tested on SQLite and PostgreSQL
// alike.
class WrenloSendLimits : public ::testing::TestWithParam<const char*>
{ };

// Three templates, each too long in its own way, must fail before a request is made. One exceeds
// what the service accepts, one is huge as it stands, and one becomes too long only when it is
// merged. A text above the limit must not get into the journal either.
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
    // The runaway text has 60,000 letters, below the limit of 100,000 that the error below names.
    // With two phones for each contact the nested sections repeat it 2 x 2 times, which makes
    // 240,000, so the limit has to hold while merging and not just for the template.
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
        // The added phone has no label, so the number to text is still the first one, and the
        // phones section has a second entry to run over.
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
    // The service's limit is checked for each recipient, so all three are listed with the reason.
    for (const char* name : {"C0 Bulk", "C1 Bulk", "C2 Bulk"})
        EXPECT_TRUE(tooLong.err.contains(name)) << tooLong.err.toStdString();
    EXPECT_TRUE(tooLong.err.contains("2,000 characters; Twilio takes at most 1,600")) << tooLong.err.toStdString();

    for (const QString name : {"Huge", "Runaway"}) {
        const ProgramRun stopped
            = run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--template", name}, env);
        EXPECT_NE(stopped.exitCode, 0);
        // Other than with the service's limit, the merge is given up at the first recipient, and
        // that one is named.
        EXPECT_TRUE(stopped.err.contains(
            QString::fromUtf8("The template \u201c%1\u201d cannot be merged for C0 Bulk").arg(name)))
            << stopped.err.toStdString();
        EXPECT_TRUE(stopped.err.contains("passed 100000 characters")) << stopped.err.toStdString();
    }

    // The preview names who would not get their message, and why.
    const ProgramRun preview = run(
        "wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--template", "Long", "--dry-run"}, env);
    // In a dry run the reason stands in the preview on standard output, beside the recipient, and
    // not among the errors.
    EXPECT_TRUE(preview.out.contains("Twilio takes at most 1,600")) << preview.out.toStdString();

    EXPECT_EQ(gateway.requestCount(), 0);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 0);
    // Holds for all jobs made here, the dry run included. Where no row has a text, MAX gives NULL,
    // which count() turns into 0.
    EXPECT_LE(count(database, "SELECT MAX(LENGTH(merged_text)) AS n FROM dl_send_recipient"), 1600);
}

INSTANTIATE_TEST_SUITE_P(Backends, WrenloSendLimits, ::testing::Values("sqlite", "postgres"));

// Three processes take recipients from one job at the same time. If two could claim the same row,
// a number would show two requests; if one were lost, the numbers would not add up to 120.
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
    // With --workers the command writes the job to the database and ends. Sending is left to
    // whichever worker finds it.
    EXPECT_EQ(gateway.requestCount(), 0) << "the workers send, not the command";

    // Held through pointers, because a QProcess can be neither copied nor moved into the vector.
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < 3; ++i) {
        auto worker = std::make_unique<QProcess>();
        worker->setProcessEnvironment(env);
        // --until-idle lets a worker end once there is nothing left for it, which the test needs
        // in order to wait for it.
        worker->start(wrenlo::test::buildDir() + "/bin/wrenlo-send",
                      {"--database", url, "worker", "--until-idle", "--rate", "0", "--concurrency", "2"});
        ASSERT_TRUE(worker->waitForStarted());
        workers.push_back(std::move(worker));
    }
    // All three were started before the first is waited for, so that they really work side by
    // side.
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
    // Three workers saw the end of the job, yet there is one job and it must be finished, not left
    // running by the last of them.
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

// Asks for the status several times and follows it from Sent to a final state, in the printed
// table, in the journal and in the note.
TEST(WrenloSend, DeliveryStatusFollowsTheGatewaysTransitions)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 3);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    // Scripts the status of C1 alone: sent at first, then undelivered with error 30003. The other
    // two follow the gateway's own course, which the checks below expect to be sent and then
    // delivered.
    gateway.setStatusScript({"sent", "undelivered:30003"}, "+41790000001");
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    ASSERT_EQ(run("wrenlo-send", {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi"}, env).exitCode,
              0);

    const auto statusRequests = [&] {
        // Counts requests for a single message, whose path goes on after /Messages/ with its
        // identifier. Reading the list of messages does not count.
        int n = 0;
        for (const GatewayRequest& request : gateway.requests())
            n += request.method == "GET" && request.path.contains("/Messages/SM");
        return n;
    };
    const ProgramRun first = run("wrenlo-send", {"--database", database, "status", "1"}, env);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The table has tabs between its columns, so the pattern with tab and line end matches the
    // status column only.
    EXPECT_EQ(first.out.count("\tSent\n"), 3) << first.out.toStdString();
    const ProgramRun second = run("wrenlo-send", {"--database", database, "status"}, env);
    EXPECT_EQ(second.out.count("\tDelivered\n"), 2) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("C1 Bulk\t+41790000001\tUndelivered (error 30003)\n")) << second.out.toStdString();
    // Two rounds of three messages; after the second one all three have a final status.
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
    // The text, a blank line and the delivery line make two line breaks. The status was recorded
    // twice, Sent and then Undelivered, so a third break would mean that a line was added where
    // the old one should have been replaced.
    EXPECT_EQ(rows[1]["note"].toString().count('\n'), 2);
}

// A job for later must not be sent before its time, must be listed as waiting, and can be
// cancelled until then. The second half uses a time just past, for which the job is sent by the
// next worker and cancelling comes too late.
TEST(WrenloSend, SendLaterWaitsForItsTimeAndCanBeCancelledBeforeIt)
{
    QTemporaryDir dir;
    const QString database = bulkDatabase(dir, 2);
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    const QStringList send = {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Later"};
    // Kept in a variable, because the journal is asked below about moments just before and just
    // after it.
    const QDateTime inAnHour = QDateTime::currentDateTimeUtc().addSecs(3600);

    const ProgramRun later = run("wrenlo-send", QStringList(send) << "--at" << inAnHour.toString(Qt::ISODate), env);
    EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
    // The worker finds no job that is due and ends at once instead of waiting out the hour.
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "worker", "--until-idle"}, env).exitCode, 0);
    EXPECT_EQ(gateway.requestCount(), 0) << "its time has not come";
    const ProgramRun listed = run("wrenlo-send", {"--database", database, "jobs"}, env);
    EXPECT_TRUE(listed.out.contains("\twaiting until ")) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains("\trunning")) << listed.out.toStdString();
    {
        // The same job, with the clock moved on past its start.
        auto context = DLPObjectContext::open(database);
        KRTSendJournal journal(context.get());
        // The journal takes the current time as an argument, so no clock has to be changed: a
        // minute before the start it offers no job, which is 0, and a minute after it offers job
        // 1.
        EXPECT_EQ(journal.nextWorkerJob(inAnHour.addSecs(-60)), 0);
        EXPECT_EQ(journal.nextWorkerJob(inAnHour.addSecs(60)), 1);
    }
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "cancel", "1"}, env).exitCode, 0);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_job WHERE id = 1 AND state = 'stopped'"), 1);

    // A time already past: the next worker sends it; then it can no longer be cancelled.
    const QString past = QDateTime::currentDateTimeUtc().addSecs(-5).toString(Qt::ISODate);
    // Five seconds ago is accepted as a start, while the wrong command lines further below have a
    // time one day back refused. The command itself leaves the sending to the worker.
    EXPECT_EQ(run("wrenlo-send", QStringList(send) << "--at" << past, env).exitCode, 0);
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "worker", "--until-idle"}, env).exitCode, 0);
    // The two recipients of job 2. The cancelled job 1 adds nothing, though it went to the same
    // people.
    EXPECT_EQ(gateway.requestCount(), 2);
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "cancel", "2"}, env).exitCode, 1);
    EXPECT_EQ(run("wrenlo-send",
                  QStringList(send) << "--at"
                                    << "tomorrow",
                  env)
                  .exitCode,
              2);
}

namespace {

// The messages the Twilio-like gateway made, per number, as its list resource shows them.
QMap<QString, int> madeMessages(const GatewayServer& gateway)
{
    // Asks the gateway which messages exist, where sentNumbers() counts what was requested. The
    // two differ when a request fails: one answered with an error may have made a message, and one
    // that was dropped has not. The large page size brings them all in one answer.
    DLHTTPClient client;
    client.setBasicAuthentication("AC0123", "demo-secret");
    const DLHTTPResponse page = client.get(gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json?PageSize=100000");
    QMap<QString, int> numbers;
    for (const QJsonValue& message : QJsonDocument::fromJson(page.body).object()["messages"].toArray())
        ++numbers[message.toObject()["to"].toString()];
    return numbers;
}

void execute(const QString& database, const QString& sql, const QVariantList& values = {})
{
    // The context lives for this one statement, so that the programs run afterwards meet a
    // database nobody else has open.
    auto context = DLPObjectContext::open(database);
    context->executeRawSQL(sql, values);
}

// Schema statements as they are, without preparing them (PostgreSQL prepares no DDL).
void schema(const QString& database, const QString& sql)
{
    // SQLite takes these statements through the normal way; a PostgreSQL address is recognised by
    // its scheme and gets a connection of its own.
    if (!database.startsWith("postgresql:")) {
        execute(database, sql);
        return;
    }
    const QUrl url(database);
    {
        // The inner block ends the query and the connection object before removeDatabase() is
        // called, which Qt requires: a connection still in use cannot be removed properly.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "schema");
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // The path of the address starts with a slash, which is not part of the database name.
        db.setDatabaseName(url.path().mid(1));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("schema");
}

// Every recipient of the bulk database got exactly one message, and has one note.
void expectEveryoneOnce(const GatewayServer& gateway, const QString& database, int recipients)
{
    // Compares three records of the same send: messages the gateway made, accepted rows in the
    // journal, and notes. The two counts cover the whole database, so this has to be called while
    // the bulk send is the only one in it.
    const QMap<QString, int> made = madeMessages(gateway);
    EXPECT_EQ(made.size(), recipients);
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " was texted " << it.value() << " times";
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), recipients);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), recipients);
}

// Faults on the provider's side and in the journal, on SQLite and PostgreSQL.
class SendFaultTest : public ::testing::TestWithParam<QString>
{
protected:
    // Skipping in here also keeps the test body from running, so the tests can take `url` as
    // usable.
    void SetUp() override
    {
        url = wrenlo::test::freshDatabaseUrl(GetParam(), dir);
        if (url.isEmpty())
            GTEST_SKIP() << "no " << GetParam().toStdString() << " test server";
    }

    // A send job of the bulk database that waits for later, as the resumes below find it.
    void waitingJob(const GatewayServer& gateway)
    {
        // Starting an hour from now, the command writes all recipients to the journal and sends
        // none, which gives the tests a job 1 to alter before they resume it.
        const QString later = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
        ASSERT_EQ(
            run("wrenlo-send",
                {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>", "--at", later},
                gatewayEnvironment(gateway))
                .exitCode,
            0);
    }

    // Rows of job 1 as a killed sender leaves them: in flight long ago, its holder gone; the
    // first `sent` of them reached the gateway.
    void inFlightOfADeadSender(const GatewayServer& gateway, int from, int to, int sent)
    {
        // The range takes in `from` but not `to`, counted by position. `sent` must not be larger
        // than the range, as the rows are read by index.
        auto context = DLPObjectContext::open(url);
        const QList<QVariantMap> rows = context->executeRawSQL(
            "SELECT number, merged_text FROM dl_send_recipient WHERE job_id = 1 AND position >= ? AND position < ? "
            "ORDER BY position",
            {from, to});
        // The messages are posted directly to the gateway, with the stored account and with the
        // number and text of the journal row, so they are there to be found although no program
        // recorded an answer.
        DLHTTPClient client;
        client.setBasicAuthentication("AC0123", "demo-secret");
        for (int i = 0; i < sent; ++i)
            ASSERT_FALSE(client
                             .postForm(gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json",
                                       {{"To", rows[i]["number"].toString()},
                                        {"From", "+15005550006"},
                                        {"Body", rows[i]["merged_text"].toString()}})
                             .failed());
        // Marks the whole range, the posted rows and the others alike. Two minutes in flight and a
        // lease that has run out let a resume take them over and treat what the list does not show
        // as not arrived.
        context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET state = 'in_flight', attempts = 1, "
                                              "in_flight_at = ?, lease_owner = 'gone.example:1:x', lease_until = 0 "
                                              "WHERE job_id = 1 AND position >= ? AND position < ?"),
                               {QDateTime::currentMSecsSinceEpoch() - 120000, from, to});
    }

    // One directory per test, in which the SQLite variant finds its database.
    QTemporaryDir dir;
    QString url;
};

} // namespace

// Runs four rounds: one or four requests at a time, each with a message that was made and one that
// was not. In both cases the sender hears nothing, so the first run must not repeat the request,
// and only the look-up in the second run can tell the two apart.
TEST_P(SendFaultTest, AConnectionClosedWithoutAnAnswerAfterThePostIsNeverSentAgainBehindOurBack)
{
    // The server reads a POST on a kept-alive connection and closes it without a byte;
    // libcurl would send it again on a new connection by itself. One request at a time, and
    // many at once on several connections shared by the network threads, where the fault
    // comes once every connection was used before.
    struct Case
    {
        const char* concurrency;
        int recipients;
        // Replies accepted before the fault, so that it hits a connection that was used before:
        // one reply is enough for a single connection, eight are scripted for the four.
        int acceptedFirst;
    };
    for (const Case& c : {Case{"1", 3, 1}, Case{"4", 16, 8}}) {
        for (const GatewayReply& fault : {GatewayReply::vanish(), GatewayReply::drop()}) {
            SCOPED_TRACE(std::string("concurrency ") + c.concurrency
                         + (fault.kind == GatewayReply::Vanish ? ", the message was made" : ", not made"));
            // Each round needs a database of its own, because the counts below take in the whole
            // of it.
            QTemporaryDir each;
            const QString database = bulkDatabase(each, c.recipients, wrenlo::test::freshDatabaseUrl(GetParam(), each));
            ASSERT_FALSE(database.isEmpty());
            TwilioGateway gateway(GatewayServer::Transport::Http);
            QList<GatewayReply> script;
            for (int i = 0; i < c.acceptedFirst; ++i)
                script << GatewayReply::accept();
            // After the scripted fault the gateway goes back to accepting, so whatever follows in
            // this round succeeds.
            gateway.setScript(script << fault);
            ASSERT_TRUE(gateway.start());
            const QProcessEnvironment env = gatewayEnvironment(gateway);
            ProgramRun sent = run("wrenlo-send",
                                  {"--database", database, "--to", "lastName = 'Bulk'", "--text",
                                   "Hi <$contact.firstName$>", "--concurrency", c.concurrency, "--rate", "0"},
                                  env);
            EXPECT_EQ(sent.exitCode, 1) << sent.err.toStdString();
            EXPECT_TRUE(sent.err.contains("may or may not have arrived")) << sent.err.toStdString();
            const QMap<QString, int> posts = sentNumbers(gateway);
            for (auto it = posts.cbegin(); it != posts.cend(); ++it)
                EXPECT_EQ(it.value(), 1) << it.key().toStdString() << ": sent again behind our back";
            // One request was left without an answer, so exactly one recipient may be uncertain,
            // however many were on their way beside it.
            EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'uncertain'"), 1);

            // Resumed once the list had time to show it: looked up, and sent again only when it
            // is not there.
            execute(database, "UPDATE dl_send_recipient SET in_flight_at = ? WHERE state = 'uncertain'",
                    {QDateTime::currentMSecsSinceEpoch() - 120000});
            // For the message that was made the look-up ends the matter; for the other it finds
            // nothing and the text is sent now. In both rounds the gateway must end up with one
            // message for each recipient.
            ProgramRun resumed = run("wrenlo-send", {"--database", database, "resume", "1"}, env);
            EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
            expectEveryoneOnce(gateway, database, c.recipients);
        }
    }
}

// A connection that was never made is a different matter from one that broke off: nothing can have
// arrived, so the rows must go back to pending and the resume has nothing to look up.
TEST_P(SendFaultTest, AServerThatCannotBeReachedLeavesEveryonePendingAndNothingToAskAbout)
{
    // Many at once against a closed port: each request is tried again until one has no
    // attempts left and the send stops. Nothing reached the server, so nothing is left in
    // flight to be looked up as if it might have arrived.
    // More than go out at once, so that some wait to be tried again when the send stops.
    const int recipients = 400;
    // Three attempts are few enough for the send to give up soon and enough to have some requests
    // waiting for their next try when it does.
    ASSERT_FALSE(bulkDatabase(dir, recipients, url, R"(,"maxAttempts":3)").isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    // Remembered so that the gateway can come back under the address that `env` already holds.
    const quint16 port = quint16(QUrl(gateway.url()).port());
    gateway.stop(); // its port is closed now
    const ProgramRun sent = run("wrenlo-send",
                                {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>",
                                 "--concurrency", "4", "--rate", "0"},
                                env);
    EXPECT_EQ(sent.exitCode, 1) << sent.err.toStdString();
    EXPECT_TRUE(sent.err.contains("could not be reached")) << sent.err.toStdString();
    // Asks for anything but pending, so claimed, in flight and uncertain rows would all be
    // noticed.
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state <> 'pending'"), 0);

    ASSERT_TRUE(gateway.start(port));
    const ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    // A look-up here would mean that the first run left a row as if it might have arrived.
    EXPECT_FALSE(resumed.err.contains("looked up")) << resumed.err.toStdString();
    expectEveryoneOnce(gateway, url, recipients);
}

// An error from the server does not say whether the message exists. The sender therefore looks
// before it sends again, and does so within the same run, unlike after a broken connection, where
// the send stops.
TEST_P(SendFaultTest, AServerFailureAfterTheMessageWasMadeIsLookedUpBeforeAnyRetry)
{
    // A grace of 300 ms lets the look-up decide within this run. With a longer one the message
    // that was not made would keep the run waiting or remain uncertain.
    const QString database = bulkDatabase(dir, 4, url, R"(,"lookUpGraceMs":300)");
    ASSERT_FALSE(database.isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    // Made, then 500 and 502 on the way back; a 502 before anything was made.
    gateway.setScript({GatewayReply::fail(500), GatewayReply::fail(502),
                       GatewayReply::raw(502, "text/html", "<h1>Bad Gateway</h1>")});
    ASSERT_TRUE(gateway.start());
    ProgramRun sent = run("wrenlo-send",
                          {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>",
                           "--concurrency", "1", "--rate", "0"},
                          gatewayEnvironment(gateway));
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // C0, C1 and C2 get the three scripted replies in this order, as one request goes out at a
    // time. Only C2, whose 502 came before a message was made, is posted twice.
    const QMap<QString, int> posts = sentNumbers(gateway);
    EXPECT_EQ(posts.value("+41790000000"), 1) << "made before the 500: not sent again";
    EXPECT_EQ(posts.value("+41790000001"), 1) << "made before the 502: not sent again";
    EXPECT_EQ(posts.value("+41790000002"), 2) << "not made: sent again after the look-up";
    EXPECT_EQ(posts.value("+41790000003"), 1);
    expectEveryoneOnce(gateway, database, 4);

    // A 503 with a time to come back was not processed: sent again at once.
    gateway.clearRecords();
    // Other than the failures above, this answer says when to come back, so the request counts as
    // not processed and is repeated. The 0 means without delay.
    GatewayReply unavailable = GatewayReply::reject(503, "Service Unavailable", 20503);
    unavailable.retryAfter = "0";
    gateway.setScript({unavailable});
    EXPECT_EQ(run("wrenlo-send", {"--database", database, "--to", "firstName = 'C0'", "--text", "Again"},
                  gatewayEnvironment(gateway))
                  .exitCode,
              0);
    // The refused request and its repetition.
    EXPECT_EQ(gateway.requestCount(), 2);
}

// This service offers no list to look in, so after a server error the outcome cannot be found out.
// The recipient stays uncertain, the send stops, and the second contact is left pending.
TEST_P(SendFaultTest, AWhateverMobileServerFailureLeavesTheRecipientUncertain)
{
    const QString database = bulkDatabase(dir, 2, url);
    ASSERT_FALSE(database.isEmpty());
    // bulkDatabase() has set up Twilio; writing the two settings again replaces the service and
    // its values, while labels and contacts stay.
    for (const QStringList& setting : QList<QStringList>{
             {"KRTSelectedService", R"("whateverMobile")"},
             {"KRWrenloValues", R"({"whateverMobile":{"user":"u","password":"p","fromNumber":"+15005550006"}})"}})
        ASSERT_EQ(run("wrenlo-host", {"defaults", "write", setting[0], setting[1], "--database", database}).exitCode,
                  0);
    WhateverMobileGateway gateway;
    gateway.setScript({GatewayReply::fail(502)});
    ASSERT_TRUE(gateway.start());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The service has an address variable of its own; the one for Twilio is not set here.
    env.insert("WRENLO_WHATEVER_MOBILE_URL", gateway.url());
    ProgramRun sent
        = run("wrenlo-send",
              {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi", "--concurrency", "1"}, env);
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_TRUE(sent.err.contains("C0 Bulk (+41790000000): may or may not have arrived")) << sent.err.toStdString();
    EXPECT_EQ(gateway.requestCount(), 1) << "never sent again: Whatever Mobile cannot be asked";
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'uncertain'"), 1);
    // Stopped after the first, so the second was not asked for.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'pending'"), 1);
}

// Here a message is sent by a GET, which HTTP clients may take as harmless to repeat. Repeating it
// would text the person twice, so the rule for a POST without an answer has to hold for it as
// well.
TEST_P(SendFaultTest, AWhateverMobileRequestReadAndDroppedIsNeverSentAgainBehindOurBack)
{
    const QString database = bulkDatabase(dir, 3, url);
    ASSERT_FALSE(database.isEmpty());
    for (const QStringList& setting : QList<QStringList>{
             {"KRTSelectedService", R"("whateverMobile")"},
             {"KRWrenloValues", R"({"whateverMobile":{"user":"u","password":"p","fromNumber":"+15005550006"}})"}})
        ASSERT_EQ(run("wrenlo-host", {"defaults", "write", setting[0], setting[1], "--database", database}).exitCode,
                  0);
    // Its message is a GET: the second, on a kept-alive connection, is read and dropped.
    WhateverMobileGateway gateway;
    gateway.setScript({GatewayReply::accept(), GatewayReply::vanish()});
    ASSERT_TRUE(gateway.start());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WRENLO_WHATEVER_MOBILE_URL", gateway.url());
    ProgramRun sent
        = run("wrenlo-send",
              {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi", "--concurrency", "1"}, env);
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_TRUE(sent.err.contains("C1 Bulk (+41790000001): may or may not have arrived")) << sent.err.toStdString();
    // The service is given the number with 00 in the place of the plus sign, so +41790000001 is
    // looked for as 0041790000001.
    int toC1 = 0;
    for (const GatewayRequest& request : gateway.requests())
        toC1 += request.queryValue("to") == "0041790000001";
    EXPECT_EQ(toC1, 1) << "sent again behind our back";
}

// Two programs race for the same job. Of its 60 recipients, 20 are in flight with 10 of them
// really sent, so between them the two have to find those 10 and send the other 50, without both
// taking the same one.
TEST_P(SendFaultTest, TwoResumesOfOneJobStartedTogetherTextEveryoneOnce)
{
    const int recipients = 60;
    ASSERT_FALSE(bulkDatabase(dir, recipients, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setReplyDelay(10);
    ASSERT_TRUE(gateway.start());
    waitingJob(gateway);
    // Twenty uncertain, ten of them made; the rest pending.
    inFlightOfADeadSender(gateway, 0, 20, 10);
    std::vector<std::unique_ptr<QProcess>> resumes;
    for (int i = 0; i < 2; ++i) {
        auto resume = std::make_unique<QProcess>();
        resume->setProcessEnvironment(gatewayEnvironment(gateway));
        resumes.push_back(std::move(resume));
    }
    // Started in a loop of its own, after both are set up, so that as little time as possible lies
    // between them.
    for (auto& resume : resumes)
        resume->start(wrenlo::test::buildDir() + "/bin/wrenlo-send",
                      {"--database", url, "resume", "1", "--concurrency", "2", "--rate", "0"});
    int sentEveryone = 0;
    for (auto& resume : resumes) {
        ASSERT_TRUE(resume->waitForFinished(60000));
        const QString err = QString::fromUtf8(resume->readAllStandardError());
        // One of them may find the other sending and leave it the job.
        if (resume->exitCode() == 0)
            ++sentEveryone;
        else
            EXPECT_TRUE(err.contains("is being sent by another process")) << err.toStdString();
    }
    // Which of the two does the work is left open, but at least one has to report that everybody
    // was texted.
    EXPECT_GE(sentEveryone, 1);
    // Ten of the uncertain never arrived; too recent a look-up leaves none of them to be texted
    // twice: they were in flight two minutes ago, past the grace.
    expectEveryoneOnce(gateway, url, recipients);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

// No row of this job is pending: all three are in flight, and two of them arrived. A worker that
// looked for pending rows alone would pass the job over and leave it open for good. It has to look
// them up, send the third and close the job.
TEST_P(SendFaultTest, AWorkerFinishesAJobWhoseOnlyOpenRowsAreUncertain)
{
    ASSERT_FALSE(bulkDatabase(dir, 3, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    ASSERT_EQ(
        run("wrenlo-send", {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi", "--workers"}, env).exitCode,
        0);
    inFlightOfADeadSender(gateway, 0, 3, 2);
    const ProgramRun worker = run("wrenlo-send", {"--database", url, "worker", "--until-idle"}, env);
    EXPECT_EQ(worker.exitCode, 0) << worker.err.toStdString();
    expectEveryoneOnce(gateway, url, 3);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

// The message goes out, but the journal refuses to record it. A sender that went on would pile up
// messages nobody knows of, so it must stop, say how many are unrecorded, and leave a state from
// which a resume can put things right.
TEST_P(SendFaultTest, AJournalThatCannotBeWrittenMidSendStopsTheJobAndSaysSo)
{
    const int recipients = 8;
    ASSERT_FALSE(bulkDatabase(dir, recipients, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    // The disk fills up after the third accepted message.
    if (GetParam() == "sqlite") {
        // Fails the change to 'accepted' once three rows have that state. Other changes still go
        // through, so the job can be marked as stopped. The trigger runs before the update, so the
        // fourth accepted message is the first to be refused.
        schema(url,
               "CREATE TRIGGER disk_full BEFORE UPDATE OF state ON dl_send_recipient "
               "WHEN NEW.state = 'accepted' AND (SELECT COUNT(*) FROM dl_send_recipient WHERE state = "
               "'accepted') >= 3 BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    } else {
        // PostgreSQL keeps the body of a trigger in a function, hence the two statements. The rule
        // is the same as for SQLite, with the message its server gives when the disk is full.
        schema(url,
               "CREATE FUNCTION disk_full() RETURNS trigger AS $$ BEGIN IF NEW.state = 'accepted' AND "
               "(SELECT COUNT(*) FROM dl_send_recipient WHERE state = 'accepted') >= 3 THEN RAISE EXCEPTION "
               "'could not extend file: No space left on device'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        schema(url,
               "CREATE TRIGGER disk_full BEFORE UPDATE ON dl_send_recipient FOR EACH ROW "
               "EXECUTE FUNCTION disk_full()");
    }
    ProgramRun sent = run("wrenlo-send",
                          {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>",
                           "--concurrency", "1", "--rate", "0"},
                          env);
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_TRUE(sent.err.contains("The send journal could not be written")) << sent.err.toStdString();
    // With one request at a time just the fourth message is out without a record.
    EXPECT_TRUE(sent.err.contains("1 messages went out whose outcome is not recorded")) << sent.err.toStdString();
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'stopped'"), 1);
    // Three recorded messages and the one whose record failed.
    EXPECT_EQ(gateway.requestCount(), 4) << "nothing more went out after the journal failed";

    // With room again, a resume looks up the one not recorded and sends the rest.
    schema(url, "DROP TRIGGER disk_full" + QString(GetParam() == "sqlite" ? "" : " ON dl_send_recipient"));
    // Resumed at once, with no row moved into the past: the message is in the gateway's list, and
    // one that is found does not have to wait for the grace.
    ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains("looked up 1 uncertain message")) << resumed.err.toStdString();
    expectEveryoneOnce(gateway, url, recipients);
}

// A wrong secret concerns the account and not the person written to. None of the recipients may be
// marked as refused, or the resume after the setting is mended would leave them out.
TEST_P(SendFaultTest, ARefusedAccountStopsTheSendAndLeavesEveryonePending)
{
    ASSERT_FALSE(bulkDatabase(dir, 3, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setExpectedCredentials("AC0123", "the-right-secret");
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    ProgramRun sent = run("wrenlo-send", {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi"}, env);
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_TRUE(sent.err.contains("Twilio did not accept the account SID or auth token (Authenticate)"))
        << sent.err.toStdString();
    // All three are pending again, including those whose requests were answered with the refusal.
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'pending'"), 3);

    // Mended, the resume texts all three.
    ASSERT_EQ(run("wrenlo-host",
                  {"defaults", "write", "KRWrenloValues",
                   R"({"twilio":{"sid":"AC0123","secret":"the-right-secret","fromNumber":"+15005550006"}})",
                   "--database", url})
                  .exitCode,
              0);
    // expectEveryoneOnce() reads the gateway's list with the secret of the other tests, which
    // would not match the one set here, so the check is taken off before that.
    gateway.setExpectedCredentials({}, {});
    ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    expectEveryoneOnce(gateway, url, 3);
}

// The hardest moment for a restart: the requests were read, the senders are dead, and the messages
// come into being while the new workers already look for them. A look-up that finds nothing yet
// must not be taken for an answer until the grace is over.
TEST_P(SendFaultTest, ThreeWorkersKilledWhileStalledAndRestartedTogetherTextEveryoneOnce)
{
    const int recipients = 40;
    // The grace outlasts the stall: a message still on its way is not counted as never arrived.
    ASSERT_FALSE(bulkDatabase(dir, recipients, url, R"(,"lookUpGraceMs":4000)").isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    // Every request stalls, and the gateway makes each message once the stall is over.
    gateway.setDefaultReply(GatewayReply::stall(1500));
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    // --workers only files the job; the workers started below send it.
    ASSERT_EQ(run("wrenlo-send",
                  {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>", "--workers"},
                  env)
                  .exitCode,
              0);
    // Used twice, for the workers that are killed and for those that take over, so both sets run
    // with the same options.
    const auto startWorkers = [&] {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < 3; ++i) {
            auto worker = std::make_unique<QProcess>();
            worker->setProcessEnvironment(env);
            worker->start(wrenlo::test::buildDir() + "/bin/wrenlo-send",
                          {"--database", url, "worker", "--until-idle", "--rate", "0", "--concurrency", "2"});
            workers.push_back(std::move(worker));
        }
        return workers;
    };
    {
        std::vector<std::unique_ptr<QProcess>> workers = startWorkers();
        // Three workers with two requests each make six, so at this point all of them are waiting
        // for a stalled answer. The loop gives up after 4000 turns of 5 ms, about 20 seconds.
        for (int i = 0; i < 4000 && gateway.requestCount() < 6; ++i)
            QThread::msleep(5);
        ASSERT_GE(gateway.requestCount(), 6);
        for (auto& worker : workers)
            ::kill(pid_t(worker->processId()), SIGKILL);
        // Makes sure that the killed processes are gone before their successors start.
        for (auto& worker : workers)
            worker->waitForFinished(10000);
    }
    // Restarted together while the stalled messages are still being made.
    gateway.setDefaultReply(GatewayReply::accept());
    // The grace of four seconds runs on from the time the rows went in flight, well beyond the 1.5
    // seconds of the stall, so the messages are in the list before a worker may count them as
    // lost.
    std::vector<std::unique_ptr<QProcess>> workers = startWorkers();
    for (auto& worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(60000));
        EXPECT_EQ(worker->exitCode(), 0) << worker->readAllStandardError().toStdString();
    }
    expectEveryoneOnce(gateway, url, recipients);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

// The message looked for is on the second page of the gateway's list. A look-up that stopped after
// the first would take it as never arrived and text the person again.
TEST_P(SendFaultTest, ALookUpReadsEveryPageOfTheMessageList)
{
    ASSERT_FALSE(bulkDatabase(dir, 1, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    waitingJob(gateway);
    // A range of one row, and that one did arrive.
    inFlightOfADeadSender(gateway, 0, 1, 1);
    // Sixty later messages to the same number push it off the first page of fifty.
    DLHTTPClient client;
    client.setBasicAuthentication("AC0123", "demo-secret");
    // 61 messages to the number in all, so at fifty to a page eleven are left for the second,
    // among them the oldest, which is the one wanted.
    for (int i = 0; i < 60; ++i)
        ASSERT_FALSE(
            client
                .postForm(gateway.url() + "/2010-04-01/Accounts/AC0123/Messages.json",
                          {{"To", "+41790000000"}, {"From", "+15005550006"}, {"Body", QString("Later %1").arg(i)}})
                .failed());
    ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, gatewayEnvironment(gateway));
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains("looked up 1 uncertain message")) << resumed.err.toStdString();
    // The original and the sixty later ones; a repetition would make it 62.
    EXPECT_EQ(sentNumbers(gateway).value("+41790000000"), 61) << "never sent again";
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 1);
    // The sender that got the message's identifier is gone, so it can only have come from the list
    // entry that the look-up found.
    EXPECT_EQ(count(url,
                    "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted' AND "
                    "provider_message_id IS NOT NULL"),
              1);
}

// With several in flight, a group of recipients is marked in flight before its requests go out
// and outcomes are written a group at a time: killed with some of a group sent, stalled or
// accepted and not yet recorded, the resume looks every one of them up.
TEST_P(SendFaultTest, KilledWithAGroupMarkedInFlightAndOnlyPartOfItSentTextsEveryoneOnce)
{
    const int recipients = 120;
    ASSERT_FALSE(bulkDatabase(dir, recipients, url).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    QList<GatewayReply> quick;
    // Thirty quick answers let some outcomes be recorded before the stall begins.
    for (int i = 0; i < 30; ++i)
        quick << GatewayReply::accept();
    gateway.setScript(quick);
    // Then every request stalls; the gateway makes each message once its stall is over.
    gateway.setDefaultReply(GatewayReply::stall(1500));
    ASSERT_TRUE(gateway.start());
    QProcess child;
    child.setProcessEnvironment(gatewayEnvironment(gateway));
    child.start(wrenlo::test::buildDir() + "/bin/wrenlo-send",
                {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>", "--concurrency",
                 "4", "--rate", "0"});
    ASSERT_TRUE(child.waitForStarted());
    // The thirty answered requests and four more, as many as go out at a time, so the child is now
    // held by the stall.
    for (int i = 0; i < 6000 && gateway.requestCount() < 34; ++i)
        QThread::msleep(5);
    ASSERT_GE(gateway.requestCount(), 34);
    QThread::msleep(100);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    // Read after the child is gone, so no further request can come in behind it.
    const int sent = gateway.requestCount();
    // More are in flight than went out: the rest of the group never left.
    EXPECT_GT(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'in_flight'"), sent - 30);
    // There must be recipients left for the resume, or the test would say nothing about it.
    EXPECT_LT(sent, recipients);

    // Once the stalled messages are made and the grace is over, one resume texts the rest.
    gateway.setDefaultReply(GatewayReply::accept());
    // A little longer than the stall of 1500 ms, so each message that was on its way when the
    // child died has been made by now.
    QThread::msleep(1700);
    // The rows still say 'in_flight' and not 'uncertain', because the child died before it could
    // settle them. Two minutes back is past the grace.
    execute(url, "UPDATE dl_send_recipient SET in_flight_at = ? WHERE state = 'in_flight'",
            {QDateTime::currentMSecsSinceEpoch() - 120000});
    const ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, gatewayEnvironment(gateway));
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    expectEveryoneOnce(gateway, url, recipients);
}

// Part of a group fails in every way a request can: made then answered 500 or 502, throttled,
// read and closed without a byte (made or not). What may have been made is looked up and sent
// again only when it is not there; what stays unknown stops the send, and the resume asks.
TEST_P(SendFaultTest, AGatewayThatFailsPartOfAGroupTextsEveryoneOnce)
{
    // Far more than the eleven scripted replies, so ordinary traffic goes on around the failures.
    const int recipients = 40;
    ASSERT_FALSE(bulkDatabase(dir, recipients, url, R"(,"lookUpGraceMs":300)").isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    const GatewayReply throttled = GatewayReply::throttle(0);
    // With four requests at a time it is not fixed who meets which reply, so the checks are about
    // totals. The replies without an answer, vanish and drop, are the ones that bring the send to
    // a stop.
    gateway.setScript({GatewayReply::accept(), GatewayReply::fail(500), GatewayReply::accept(), throttled,
                       GatewayReply::fail(502), GatewayReply::accept(), GatewayReply::vanish(), GatewayReply::accept(),
                       GatewayReply::drop(), throttled, GatewayReply::fail(500)});
    ASSERT_TRUE(gateway.start());
    const QProcessEnvironment env = gatewayEnvironment(gateway);
    const ProgramRun sent = run("wrenlo-send",
                                {"--database", url, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>",
                                 "--concurrency", "4", "--rate", "0"},
                                env);
    EXPECT_EQ(sent.exitCode, 1) << sent.err.toStdString();
    EXPECT_TRUE(sent.err.contains("may or may not have arrived")) << sent.err.toStdString();
    // The sender had the chance to settle its rows, unlike one that is killed: each must be
    // accepted, pending or uncertain by now, so that the next run need not wait for a lease.
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state IN ('in_flight', 'claimed')"), 0)
        << "a stopped send leaves nothing in flight";

    // Drops the replies the first run did not get to before it stopped, so the resume meets a
    // gateway that works.
    gateway.setScript({});
    execute(url, "UPDATE dl_send_recipient SET in_flight_at = ? WHERE state = 'uncertain'",
            {QDateTime::currentMSecsSinceEpoch() - 120000});
    const ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, env);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    expectEveryoneOnce(gateway, url, recipients);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

// The number a job checked when it was made goes out from the journal as it is; one the journal
// holds in any other form (left by an older sender, or changed by hand) is read again, and
// never sent as written.
TEST_P(SendFaultTest, ANumberTheJournalHoldsOutsideE164IsReadAgainNeverSentAsWritten)
{
    ASSERT_FALSE(bulkDatabase(dir, 5, url).isEmpty());
    // The region by which a number in national form can be read: 079 000 00 01 becomes
    // +41790000001.
    ASSERT_EQ(run("wrenlo-host", {"defaults", "write", "KRTPhoneRegion", R"("CH")", "--database", url}).exitCode, 0);
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_TRUE(gateway.start());
    // Only a job that exists but has not been sent can have its stored numbers changed under it.
    waitingJob(gateway);
    const struct
    {
        int position;
        // A variant, as the last case stores a null: a row without a checked number, which has to
        // go out to +41790000004 all the same.
        QVariant numberSent;
        QString expected; // the To of its one request; empty: refused, never sent
    } cases[] = {
        {0, QStringLiteral("+41790000000"), QStringLiteral("+41790000000")},
        {1, QStringLiteral("079 000 00 01"), QStringLiteral("+41790000001")},
        {2, QStringLiteral("+41 79 000 00 02"), QStringLiteral("+41790000002")},
        {3, QStringLiteral("call me"), QString()},
        {4, QVariant(QMetaType(QMetaType::QString)), QStringLiteral("+41790000004")},
    };
    for (const auto& c : cases)
        execute(url, "UPDATE dl_send_recipient SET number_sent = ? WHERE job_id = 1 AND position = ?",
                {c.numberSent, c.position});
    // Without a start time the job no longer waits for the hour that waitingJob() gave it.
    execute(url, "UPDATE dl_send_job SET start_at = NULL WHERE id = 1");
    const ProgramRun resumed = run("wrenlo-send", {"--database", url, "resume", "1"}, gatewayEnvironment(gateway));
    // Four are texted, but C3 holds "call me", which cannot be read as a number, so the send does
    // not count as complete.
    EXPECT_EQ(resumed.exitCode, 1) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains("C3 Bulk")) << resumed.err.toStdString();
    // Built from the table and compared as a whole, so a request to a number in its written form
    // would show up as one too many.
    QMap<QString, int> expected;
    for (const auto& c : cases)
        if (!c.expected.isEmpty())
            expected[c.expected] = 1;
    EXPECT_EQ(sentNumbers(gateway), expected);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), 4);
    // The unreadable number makes the row skipped, not rejected: no request was made for it that
    // the service could have refused.
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE position = 3 AND state = 'skipped'"), 1);
    EXPECT_EQ(count(url, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), 4);
}

// The last argument names the variants after their backend, so a failure reads as sqlite or
// postgres instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(Backends, SendFaultTest,
                         ::testing::Values(QStringLiteral("sqlite"), QStringLiteral("postgres")),
                         [](const auto& info) { return info.param.toStdString(); });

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
    // Both conditions are in one send, as the folding takes place among the recipients of the same
    // job.
    const QStringList pair{"--database", database, "--to", "firstName = 'Alex' OR firstName = 'Robin'", "--text", "Hi"};

    const ProgramRun dry = run("wrenlo-send", QStringList(pair) << "--dry-run", env);
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("shared number +15550200005: texted once, to Alex Admin; folded Robin Reed"))
        << dry.out.toStdString();
    const ProgramRun once = run("wrenlo-send", pair, env);
    EXPECT_EQ(once.exitCode, 0) << once.err.toStdString();
    // One request for two contacts, and the exit code is still 0: a folded contact does not count
    // as one that was missed.
    EXPECT_EQ(gateway.requestCount(), 1);
    const ProgramRun each = run("wrenlo-send", QStringList(pair) << "--each-contact", env);
    EXPECT_EQ(each.exitCode, 0) << each.err.toStdString();
    // The count was not cleared in between, so this is the 1 from before and one request for each
    // of the two contacts.
    EXPECT_EQ(gateway.requestCount(), 3);
}

// A wrong command line says what is wrong on its first line, then the usage; exit code 2.
TEST(WrenloSend, AWrongCommandLineSaysWhatIsWrongFirst)
{
    // A whole day back, well clear of the few seconds that --at still accepts in the test of
    // sending later.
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
    // The program is started without a gateway, and no case names a database, so the mistakes have
    // to be found in the command line itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun wrong = run("wrenlo-send", c.arguments);
        EXPECT_EQ(wrong.exitCode, 2);
        // Qt's own warnings about the environment may come before it.
        QStringList lines = wrong.err.split('\n');
        lines.removeIf([](const QString& line) { return line.startsWith("QStandardPaths:"); });
        // value(0) gives an empty text when nothing was printed, so the test fails with a message
        // instead of reading past the end of the list.
        EXPECT_EQ(lines.value(0).toStdString(), c.firstLine);
        EXPECT_TRUE(wrong.err.contains("usage: wrenlo-send"));
    }
}

// The same one-line messages in the user's language; options and values stay as typed.
TEST(WrenloSend, AWrongCommandLineIsToldInTheUsersLanguage)
{
    // The option names, the date and the unknown word stand in the translated lines exactly as
    // they were typed.
    const struct
    {
        const char* language;
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        {"de", {"--to", "TRUEPREDICATE", "--text", "Hi", "--bogus"}, "wrenlo-send: unbekannte Option --bogus"},
        {"de",
         {"--to", "TRUEPREDICATE", "--text", "Hi", "--at", "2020-01-01T09:00"},
         "wrenlo-send: --at 2020-01-01T09:00 liegt in der Vergangenheit"},
        {"fr", {"--text", "Hi"}, "wrenlo-send: les destinataires manquent (--to ou --contact)"},
        {"es", {"frobnicate"}, "wrenlo-send: orden desconocida frobnicate"},
    };
    for (const auto& c : cases) {
        // The brackets matter: they make the right side a std::string first, as two plain
        // character pointers cannot be added.
        SCOPED_TRACE(c.language + (" " + c.arguments.join(' ').toStdString()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable that lists the preferred languages for messages; set for the child alone,
        // it leaves the test process as it is.
        env.insert("LANGUAGE", c.language);
        const ProgramRun wrong = run("wrenlo-send", c.arguments, env);
        EXPECT_EQ(wrong.exitCode, 2);
        QStringList lines = wrong.err.split('\n');
        lines.removeIf([](const QString& line) { return line.startsWith("QStandardPaths:"); });
        EXPECT_EQ(lines.value(0), c.firstLine);
    }
}

// systemctl stop sends SIGTERM: the worker starts nothing new, records what is on its way and
// gives its claimed recipients back, so nothing is left in flight or uncertain, and the next
// worker texts the rest, everyone once. The worker reads its database from WRENLO_DATABASE, as
// the service unit gives it.
class WorkerStop : public ::testing::TestWithParam<const char*>
{ };

// Stops a worker in the middle of a job and compares the journal with the gateway before anything
// else touches them. Because the worker may finish what it has begun, the numbers must match
// exactly, without the look-up that a killed sender makes necessary.
TEST_P(WorkerStop, SigtermMidSendLeavesNothingInFlightAndTheNextWorkerTextsTheRest)
{
    QTemporaryDir dir;
    const bool postgres = QString::fromLatin1(GetParam()) == "postgres";
    // For SQLite the file does not exist yet; bulkDatabase() below creates it.
    const QString database
        = postgres ? wrenlo::test::freshDatabaseUrl(QStringLiteral("postgres"), dir) : dir.filePath("bulk.sqlite");
    if (database.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    const int recipients = 150;
    ASSERT_FALSE(bulkDatabase(dir, recipients, database).isEmpty());
    TwilioGateway gateway(GatewayServer::Transport::Http);
    // Keeps requests on their way at the moment of the signal and the job from ending before it.
    gateway.setReplyDelay(40);
    ASSERT_TRUE(gateway.start());
    QProcessEnvironment env = gatewayEnvironment(gateway);
    ProgramRun handed = run(
        "wrenlo-send",
        {"--database", database, "--to", "lastName = 'Bulk'", "--text", "Hi <$contact.firstName$>", "--workers"}, env);
    ASSERT_EQ(handed.exitCode, 0) << handed.err.toStdString();

    // Added after the job was made with --database, for the two workers below, which are started
    // without that option.
    env.insert("WRENLO_DATABASE", database);
    QProcess worker;
    worker.setProcessEnvironment(env);
    // Without --until-idle, so this worker would stay even when the job is done, and ends because
    // of the signal.
    worker.start(wrenlo::test::buildDir() + "/bin/wrenlo-send", {"worker", "--rate", "0", "--concurrency", "4"});
    ASSERT_TRUE(worker.waitForStarted());
    for (int i = 0; i < 6000 && gateway.requestCount() < 20; ++i)
        QThread::msleep(5);
    ASSERT_GE(gateway.requestCount(), 20);
    ::kill(pid_t(worker.processId()), SIGTERM);
    ASSERT_TRUE(worker.waitForFinished(30000));
    // A program that does not handle SIGTERM is ended by it, which Qt reports as a crash. A normal
    // exit shows that the worker shut itself down.
    EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    // Read after the worker has ended, so it includes the requests it still completed after the
    // signal.
    const int sentBeforeStop = gateway.requestCount();
    ASSERT_LT(sentBeforeStop, recipients) << "the worker finished before it was stopped";

    // Every request that went out has its outcome and note; the rest wait for a worker.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), sentBeforeStop);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), sentBeforeStop);
    EXPECT_EQ(count(database,
                    "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state IN ('claimed', 'in_flight', 'uncertain')"),
              0);
    // Nothing is lost in between: what was not accepted is pending again, so the two add up to
    // 150.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'pending'"),
              recipients - sentBeforeStop);

    // This worker needs no resume and no moved clock, as the recipients were given back and can be
    // claimed at once.
    ProgramRun rest = run("wrenlo-send", {"worker", "--until-idle", "--rate", "0"}, env);
    EXPECT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    const QMap<QString, int> numbers = sentNumbers(gateway);
    EXPECT_EQ(numbers.size(), recipients);
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " was texted more than once";
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_recipient WHERE state = 'accepted'"), recipients);
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_note WHERE title = 'SMS'"), recipients);
    // The job was left open by the stopped worker and has to be closed by the one that sends the
    // last message.
    EXPECT_EQ(count(database, "SELECT COUNT(*) AS n FROM dl_send_job WHERE state = 'finished'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkerStop, ::testing::Values("sqlite", "postgres"));
