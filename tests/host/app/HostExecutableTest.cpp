#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "DLPObjectContext.h"
#include "TestSupport.h"

// The executable answers the host's commands without opening a window.
TEST(DLHostExecutableTest, HostCommandsRunWithoutTheWindows)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", dir.path());
    host.setProcessEnvironment(environment);
    host.start(wrenlo::test::buildDir() + "/bin/wrenlo-host",
               {"query", "User", "--where", "login = 'sam'", "--keys", "login", "--database", database});
    // Had the windows opened instead, the process would not end by itself.
    const bool finished = host.waitForFinished(30000);
    if (!finished)
        host.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    EXPECT_EQ(host.readAllStandardOutput().trimmed(), R"({"login":"sam"})");
}

// Mistakes on the command line are errors with exit code 2, with or without a display: an
// unknown command or option never opens the windows (nor aborts for want of a display).
TEST(DLHostExecutableTest, UnknownCommandsOptionsAndKeysAreErrors)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    const struct
    {
        QStringList arguments;
        const char* said;
    } cases[] = {
        {{"bogus"}, "wrenlo-host: unknown command bogus"},
        {{"--frobnicate"}, "wrenlo-host: unknown option --frobnicate"},
        {{"--user"}, "wrenlo-host: --user needs a value"},
        {{"query", "Contact", "--keys", "firstName,nope", "--database", database},
         "wrenlo-host: --keys nope: there is no key Contact.nope"},
        {{"query", "Phone", "--keys", "contact.nope", "--database", database},
         "wrenlo-host: --keys contact.nope: there is no key Contact.nope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("XDG_DATA_HOME", dir.path());
        host.setProcessEnvironment(environment);
        host.start(wrenlo::test::buildDir() + "/bin/wrenlo-host", c.arguments);
        const bool finished = host.waitForFinished(30000);
        if (!finished)
            host.kill();
        ASSERT_TRUE(finished);
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(host.readAllStandardError()).contains(QString::fromUtf8(c.said)));
        EXPECT_TRUE(host.readAllStandardOutput().isEmpty());
    }
}
