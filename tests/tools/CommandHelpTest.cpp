// Every command and subcommand of the command-line programs answers --help on standard
// output with exit 0, also on a machine without a display.
#include <TestSupport.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(CommandHelp, EveryCommandAnswersHelpWithoutADisplay)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: a value inherited from the test run could pick a platform
    // plugin that needs no display and hide a program that does.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    // The arguments place --help alone, after a subcommand, after a subcommand's own argument and
    // after an option with its value. `mentions` holds excerpts the text must contain, not the
    // whole text, so wording can change freely.
    const struct
    {
        const char* program;
        QStringList arguments;
        QStringList mentions;
    } cases[] = {
        {"wrenlo-host", {"--help"}, {"init-db", "defaults", "query", "--database", "--user"}},
        {"wrenlo-host", {"-h"}, {"init-db", "defaults", "query"}},
        {"wrenlo-host", {"init-db", "--help"}, {"wrenlo-host init-db", "--contacts", "--database"}},
        {"wrenlo-host", {"defaults", "--help"}, {"read|write|delete", "--scope"}},
        {"wrenlo-host", {"query", "Contact", "--help"}, {"wrenlo-host query", "--where", "--keys"}},
        {"wrenlo-host", {"--database", "x.sqlite", "--help"}, {"init-db"}},
        {"wrenlo-send", {"--help"}, {"--to", "--template", "jobs", "show JOB", "resume JOB", "worker"}},
        {"wrenlo-send", {"jobs", "--help"}, {"--database"}},
        {"wrenlo-gateway", {"--help"}, {"twilio|whatevermobile|documents", "--port", "--reply"}},
        {"wrenlo-gateway", {"twilio", "--help"}, {"--http"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.program + (" " + c.arguments.join(' '))).toStdString());
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(wrenlo::test::buildDir() + "/bin/" + c.program, c.arguments);
        // Also false if the program could not be started. The limit of 30 seconds keeps a program
        // that ignores --help and goes on running from blocking the tests.
        ASSERT_TRUE(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Checked along with the exit code because that code means nothing after a crash.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(out.startsWith("usage: ")) << out.toStdString();
        for (const QString& word : c.mentions)
            EXPECT_TRUE(out.contains(word)) << word.toStdString();
    }
}
