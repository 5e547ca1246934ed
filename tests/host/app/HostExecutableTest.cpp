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
