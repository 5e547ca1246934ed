// wrenlo-send inbox, reply and the worker's fetch, end to end: the built executables, a
// database made with wrenlo-host and the loopback Twilio gateway holding the replies.
#include <TwilioGateway.h>
#include <TestSupport.h>

#include <DLPObjectContext.h>
#include <GWContact.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    // Stays -1 when the program did not end normally, which matches none of the exit codes the
    // test expects (0, 1 and 2).
    int exitCode = -1;
    QString err;
    QString out;
};

ProgramRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(wrenlo::test::buildDir() + "/bin/" + program, arguments);
    // The wait also fails when the program could not be started. After a kill the second wait lets
    // the process end before QProcess is destroyed; the result is then an empty run with exit code
    // -1, without the output so far.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into
    // -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError()), QString::fromUtf8(process.readAllStandardOutput())};
}

qint64 addContact(DLPObjectContext* context, const QString& first, const QString& last, const QString& number)
{
    // value(0) of an empty result is null, and only then is the label made; a further contact
    // would share it. The name is the one the test writes to KRTLabelTokens.
    DLPObject* label = context->objectsForEntityNamed("Label", "name == 'mobile'").value(0);
    if (!label) {
        label = context->createObjectForEntityNamed("Label");
        label->setValueForKey("mobile", "name");
    }
    DLPObject* contact = context->createObjectForEntityNamed("Contact");
    contact->setValueForKey(first, "firstName");
    contact->setValueForKey(last, "lastName");
    DLPObject* phone = context->createObjectForEntityNamed("Phone");
    phone->setValueForKey(number, "phoneNumber");
    phone->setValueForKey(QVariant::fromValue(label), "label");
    phone->setValueForKey(QVariant::fromValue(contact), "contact");
    phone->setValueForKey(0, "position");
    // The save comes before the key is read, so the number returned belongs to a stored row that
    // the programs can find from their own processes.
    context->saveChanges();
    return contact->primaryKeyValue().toLongLong();
}

} // namespace

TEST(WrenloSendReplies, InboxListsTheRepliesAndReplyAnswersThroughTheJournal)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("replies.sqlite");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The database has to exist before the settings below can be written into it.
    ASSERT_EQ(run("wrenlo-host", {"init-db", "--database", database}, env).exitCode, 0);
    // The values are JSON text, so a plain string carries its own quotes: the raw literal for the
    // service yields "twilio" with the quotes included.
    for (const QStringList& setting : QList<QStringList>{
             {"KRTSelectedService", R"("twilio")"},
             {"KRTLabelTokens", R"(["mobile"])"},
             {"KRTPhoneRegion", R"("US")"},
             {"KRWrenloValues", R"({"twilio":{"sid":"AC0123","secret":"demo-secret","fromNumber":"+15005550006"}})"}})
        ASSERT_EQ(
            run("wrenlo-host", {"defaults", "write", setting[0], setting[1], "--database", database}, env).exitCode, 0);
    qint64 ann = 0;
    {
        // The context lives only in this block and is gone before wrenlo-send opens the same file.
        auto context = DLPObjectContext::open(database);
        ann = addContact(context.get(), "Ann", "Replier", "(202) 555-0101");
    }
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setExpectedCredentials("AC0123", "demo-secret");
    ASSERT_TRUE(gateway.start());
    // Only programs started from here on get the gateway's address. The credentials it expects are
    // the sid and secret written to the defaults above.
    env.insert("WRENLO_TWILIO_URL", gateway.url());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    gateway.addInbound("+12025550101", "+15005550006", "Yes, 3 pm works", 0, now.addSecs(-120));
    gateway.addInbound("+12025550199", "+15005550006", "stop", 0, now.addSecs(-60));
    const QStringList db{"--database", database, "--user", "sam"};

    const ProgramRun inbox = run("wrenlo-send", QStringList{"inbox"} + db, env);
    EXPECT_EQ(inbox.exitCode, 0) << inbox.err.toStdString();
    EXPECT_TRUE(inbox.err.contains("fetched 2 new messages")) << inbox.err.toStdString();
    const QStringList lines = inbox.out.split('\n', Qt::SkipEmptyParts);
    // One leading line, then a line for each message, newest first: the stop of 60 seconds ago is
    // lines[1], Ann's answer of 120 seconds ago is lines[2].
    ASSERT_EQ(lines.size(), 3) << inbox.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith("* ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("+12025550199\t(unknown number)\tstop [Opted out by replying STOP]"))
        << lines[1].toStdString();
    // The contact was saved with "(202) 555-0101" and the message came from "+12025550101"; the
    // name appears only if both are read as the same US number.
    EXPECT_TRUE(lines[2].contains("+12025550101\tAnn Replier\tYes, 3 pm works")) << lines[2].toStdString();

    // Both messages are still unread after the first listing, so printing the inbox does not mark
    // them as read. The output has one JSON object a line, in the same order as before, which
    // makes objects[1] Ann's.
    const ProgramRun json = run("wrenlo-send", QStringList{"inbox", "--unread", "--json"} + db, env);
    EXPECT_EQ(json.exitCode, 0);
    const QStringList objects = json.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(objects.size(), 2);
    const QJsonObject last = QJsonDocument::fromJson(objects[1].toUtf8()).object();
    EXPECT_EQ(last["contact_id"].toInteger(), ann);
    EXPECT_EQ(last["body"].toString(), "Yes, 3 pm works");
    EXPECT_TRUE(last["unread"].toBool());

    // An answer goes out once, through a job of the journal, with its note.
    gateway.clearRecords();
    const ProgramRun reply
        = run("wrenlo-send",
              QStringList{"reply", QString::number(ann), "--text", "See you at 3, <$contact.firstName$>"} + db, env);
    EXPECT_EQ(reply.exitCode, 0) << reply.err.toStdString();
    // The records were cleared after the inbox runs, so the single request is the reply itself,
    // with the placeholder in its text already replaced by the first name.
    ASSERT_EQ(gateway.requestCount(), 1);
    EXPECT_EQ(gateway.requests()[0].formValue("To"), "+12025550101");
    EXPECT_EQ(gateway.requests()[0].formValue("Body"), "See you at 3, Ann");
    {
        auto context = DLPObjectContext::open(database);
        // Number, state and contact are matched together: the accepted recipient must be tied to
        // Ann's key, not just carry her number.
        EXPECT_EQ(context
                      ->executeRawSQLValues("SELECT COUNT(*) FROM dl_send_recipient WHERE number_sent = "
                                            "'+12025550101' AND state = 'accepted' AND contact_id = ?",
                                            {ann})
                      .value(0)
                      .value(0)
                      .toInt(),
                  1);
        EXPECT_EQ(
            context->executeRawSQLValues("SELECT COUNT(*) FROM dl_note WHERE title = 'SMS' AND contact_id = ?", {ann})
                .value(0)
                .value(0)
                .toInt(),
            1);
    }

    // The number that replied STOP is not answered.
    gateway.clearRecords();
    const ProgramRun refused = run("wrenlo-send", QStringList{"reply", "+12025550199", "--text", "Sorry!"} + db, env);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("The reply was not sent: +12025550199 (+12025550199) replied STOP"))
        << refused.err.toStdString();
    // No request at all shows that the refusal came before anything went to the gateway.
    EXPECT_EQ(gateway.requestCount(), 0);
    // The database holds one contact, so this key matches nobody; that ends with 2, unlike the 1
    // of a refused reply.
    EXPECT_EQ(run("wrenlo-send", QStringList{"reply", "999999", "--text", "Hi"} + db, env).exitCode, 2);

    // The worker fetches between sends, until told to stop.
    gateway.addInbound("+12025550101", "+15005550006", "Great, thanks");
    // The worker runs until it is told to stop, so run(), which waits for the end, cannot be used
    // here.
    QProcess worker;
    worker.setProcessEnvironment(env);
    worker.start(wrenlo::test::buildDir() + "/bin/wrenlo-send", QStringList{"worker"} + db);
    ASSERT_TRUE(worker.waitForStarted());
    int stored = 0;
    // Looks up to 200 times with 50 ms between, about 10 seconds of waiting at most. Two messages
    // are stored already, so a count of 3 means the new one has arrived. A new context each round
    // reads what the worker's process has saved by then.
    for (int i = 0; i < 200 && stored < 3; ++i) {
        QThread::msleep(50);
        auto context = DLPObjectContext::open(database);
        stored = context->executeRawSQLValues("SELECT COUNT(*) FROM dl_inbound_message").value(0).value(0).toInt();
    }
    worker.terminate();
    // Waiting for the end first lets the worker finish writing before its error output is read
    // below.
    worker.waitForFinished(10000);
    EXPECT_EQ(stored, 3);
    EXPECT_TRUE(QString::fromUtf8(worker.readAllStandardError()).contains("fetched 1 new message"));
}
