#pragma once

#include <TestSupport.h>

#include <DLDatabaseDocument.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLPObjectContext.h>
#include <DLPluginLoader.h>
#include <TKAlert.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QAction* actionTitled(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The real plug-in module loaded into the host as the host loads it, signed in to a demo
// database and settings of the test's own, every alert recorded and answered with its
// first button.
class HostedWrenloTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toLocal8Bit());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, data.filePath(QStringLiteral("settings")));
        const QStringList folders = pluginDirectories();
        ASSERT_EQ(host.loadPlugins(folders), folders.size())
            << qPrintable(host.pluginLoader()->failureReports().join('\n'));
        host.start();
        document = host.signIn(DLPObjectContext::defaultDemoDatabasePath(), QString());
        ASSERT_NE(document, nullptr);
        window = document->mainWindowController();
    }

    // One module in each: the build's own plug-in folder, and further ones a test adds.
    virtual QStringList pluginDirectories() const { return {wrenlo::test::buildDir() + QStringLiteral("/plugins")}; }

    void TearDown() override
    {
        if (document)
            host.signOff(document);
    }

    QTemporaryDir data;
    wrenlo::test::AlertAnswerer alertAnswerer;
    QList<TKAlertRequest>& alerts = alertAnswerer.requests;
    DLHostApplication host;
    DLDatabaseDocument* document = nullptr;
    DLMainWindowController* window = nullptr;
};
