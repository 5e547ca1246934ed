// wrenlo-send end to end: a fresh demo database set up with wrenlo-host, the built
// executable, and the loopback Twilio gateway over HTTPS.
#include <GatewayServer.h>
#include <TwilioGateway.h>
#include <TestSupport.h>

#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWNote.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An exit code of -1 stands for a run that timed out, crashed or did not start; it matches none of
// the codes expected below.
struct ProgramRun
{
    int exitCode = -1;
    QString err;
};

ProgramRun run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    // An empty environment means the caller gave none, and the program then inherits this
    // process's own.
    QProcessEnvironment env = environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment;
    // Lets the Qt programs start on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(wrenlo::test::buildDir() + "/bin/" + program, arguments);
    // Also false when the program could not be started. After a timeout the kill is followed by a
    // short wait, so that the QProcess is not destroyed while its child is still running.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    // exitCode() means something only after a normal exit. The error output is returned even after
    // a crash, so a failed check can print it.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

// The steps build on one database and one gateway, so their order matters: settings before the
// first send, notes counted before the rejected run, and the last request count depends on the
// records cleared in between.
TEST(WrenloSend, SendsToTheDemoDatabaseThroughTheGateway)
{
    QTemporaryDir dir;
    const QString database = dir.filePath("demo.sqlite");
    ASSERT_EQ(run("wrenlo-host", {"init-db", "--database", database}).exitCode, 0);
    // Values are JSON text, which is why the service name has its own quotes inside the raw
    // string. The account values must match those the gateway is told to expect below.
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
    // Set in the child's environment alone; this process keeps its own unchanged.
    env.insert("WRENLO_TWILIO_URL", gateway.url());
    env.insert("WRENLO_CA_FILE", GatewayServer::caCertificateFile());
    const QStringList millers = {"--database", database, "--user", "sam", "--to", "lastName = 'Miller'",
                                 "--template", "Hello"};

    // Some Millers have no mobile number: without --yes nothing goes out.
    ProgramRun declined = run("wrenlo-send", millers, env);
    EXPECT_EQ(declined.exitCode, 1) << declined.err.toStdString();
    EXPECT_TRUE(declined.err.contains("These contacts have no phone number with a mobile label"));
    EXPECT_EQ(gateway.requestCount(), 0);

    ProgramRun sent = run("wrenlo-send", QStringList(millers) << "--yes", env);
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // The number comes from the demo data and is not fixed here. It must exceed 1, or the first
    // and last progress lines would be the same and a single TLS handshake would not prove that
    // the connection is reused.
    const int count = gateway.requestCount();
    ASSERT_GT(count, 1);
    EXPECT_TRUE(sent.err.contains(QStringLiteral("sent 1 of %1").arg(count))) << sent.err.toStdString();
    // arg() replaces both places of %1, so a count of 3 gives "sent 3 of 3".
    EXPECT_TRUE(sent.err.contains(QStringLiteral("sent %1 of %1").arg(count)));
    EXPECT_TRUE(sent.err.contains("All messages were sent."));
    EXPECT_EQ(gateway.tlsHandshakeCount(), 1);

    {
        // Opened after the program has exited, so this reads what was really stored.
        auto context = DLPObjectContext::open(database);
        const QList<DLPObject*> notes = context->objectsForEntityNamed("Note", "title == 'SMS'");
        ASSERT_EQ(notes.size(), count);
        for (DLPObject* object : notes) {
            auto* note = qobject_cast<GWNote*>(object);
            // The contact's name differs from note to note, while "Sam" comes from the --user
            // argument.
            EXPECT_EQ(note->plainTextRepresentation(), "Hi " + note->contact()->firstName() + ", Sam here");
            EXPECT_EQ(note->contact()->lastName(), "Miller");
        }
    }

    // A rejected number: exit 1, and the later numbers are not sent.
    gateway.clearRecords();
    // Scripts one reply only. More than one Miller would be texted, as asserted above, so a count
    // of 1 shows that the run stopped at the refusal.
    gateway.setScript({GatewayReply::reject(400, "The 'To' number is not valid.", 21211)});
    ProgramRun rejected = run("wrenlo-send", QStringList(millers) << "--yes", env);
    EXPECT_EQ(rejected.exitCode, 1);
    EXPECT_TRUE(rejected.err.contains("The 'To' number is not valid."));
    EXPECT_EQ(gateway.requestCount(), 1);

    // Command-line mistakes.
    for (const QStringList& wrong : {QStringList{"--database", database, "--text", "x"},
                                     QStringList{"--database", database, "--to", "firstName = 'Ann'"},
                                     QStringList{"--database", database, "--contact", "1", "--to", "x = 1", "--text", "x"},
                                     QStringList{"--database", database, "--to", "firstName = 'Ann'", "--template", "None"},
                                     QStringList{"--database", database, "--contact", "999999", "--text", "x"},
                                     QStringList{"--database", database, "--to", "noSuchKey = 1", "--text", "x"},
                                     QStringList{"--database", database, "--to", "", "--text", "x"},
                                     QStringList{"--database", database, "--to", "   ", "--text", "x"},
                                     QStringList{"--database", database, "--to", "organization > 99999999999999999999", "--text", "x"},
                                     QStringList{"--database", database, "--user", "nobody", "--contact", "1", "--text", "x"}}) {
        // Exit code 2 is for a command line that cannot be carried out, 1 for a send that was
        // declined or failed. Among the cases are a blank condition, which must not select
        // everybody, and a number too large for 64 bits.
        EXPECT_EQ(run("wrenlo-send", wrong, env).exitCode, 2) << wrong.join(' ').toStdString();
    }
    // Still the one request of the rejected run: none of the mistakes sent anything.
    EXPECT_EQ(gateway.requestCount(), 1);
}
