/*
 * Runs real plug-in modules from a test folder through the host: finding and loading them, listing
 * them in the main window's menu, and delivering their actions. DLPluginLoader keeps the loaded
 * plug-ins, their principal objects and the failure reports. The test principal records its calls
 * in the dynamic properties "calls" and "lastObjects", so the tests can read them without knowing
 * its class. Plug-ins are loaded before the host starts, and the window is then taken from the
 * first database document.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "DLDatabaseDocument.h"
#include "DLHostApplication.h"
#include "DLInstallLayout.h"
#include "DLMainWindowController.h"
#include "DLPluginInterface.h"
#include "DLPluginLoader.h"
#include "GWContact.h"
#include "DLPObjectContext.h"
#include "TestSupport.h"

namespace {

QString testPluginDir()
{
    return QStringLiteral(DLHOST_TEST_PLUGIN_DIR);
}

// Returns null when no entry with that title has a submenu; callers must check before using it.
QMenu* testSubmenu(DLMainWindowController* window)
{
    for (QAction* action : window->pluginsMenu()->actions()) {
        if (action->menu() && action->text() == "Test Plug-in")
            return action->menu();
    }
    return nullptr;
}

// Looks for the object name, not the visible text, and gives null when no action bears it.
QAction* child(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

} // namespace

TEST(DLPluginLoaderTest, GoodModuleLoadsAndBrokenOneIsReportedOnce)
{
    ASSERT_FALSE(testPluginDir().isEmpty());
    DLPluginLoader loader;
    // The spy has to be in place before the first pass, or the failure emitted there would go
    // uncounted.
    QSignalSpy failures(&loader, &DLPluginLoader::pluginFailed);

    // The result counts modules newly loaded by this call. The nonexistent folder adds neither a
    // module nor a report: the one report below belongs to the broken module.
    EXPECT_EQ(loader.loadPluginsFromDirectories({testPluginDir(), "/nonexistent/folder"}), 1);
    ASSERT_EQ(loader.plugins().size(), 1);
    ASSERT_EQ(loader.principals().size(), 1);
    EXPECT_EQ(loader.principals().first()->objectName(), "DLTestPrincipal"); // created at load

    ASSERT_EQ(loader.failureReports().size(), 1);
    const QString report = loader.failureReports().first();
    const QString brokenPath = QDir(testPluginDir()).absoluteFilePath("libdlhost_broken_plugin.so");
    EXPECT_TRUE(report.contains(brokenPath)) << report.toStdString();
    EXPECT_TRUE(report.endsWith("It will not be loaded.")) << report.toStdString();
    // The loader's own reason is part of the report.
    EXPECT_GT(report.size(), QString("Plug-in %1 failed to load: . It will not be loaded.").arg(brokenPath).size());

    // A second pass loads nothing twice and reports nothing twice.
    EXPECT_EQ(loader.loadPluginsFromDirectories({testPluginDir()}), 0);
    EXPECT_EQ(loader.plugins().size(), 1);
    EXPECT_EQ(loader.failureReports().size(), 1);
    EXPECT_EQ(failures.count(), 1);
}

TEST(DLPluginLoaderTest, DefaultFoldersIncludeBuildUserInstalledAndEnvironment)
{
    // Set only around the one call and removed before the first ASSERT, which could leave the test
    // early and pass the value on to later tests.
    qputenv("WRENLO_PLUGIN_PATH", "/tmp/first:/tmp/second");
    const QStringList dirs = DLPluginLoader::defaultPluginDirectories();
    qunsetenv("WRENLO_PLUGIN_PATH");
    // Two folders from the variable come first, in their given order, then at least three
    // defaults. The check also guards at(4) below.
    ASSERT_GE(dirs.size(), 5);
    EXPECT_EQ(dirs.at(0), "/tmp/first");
    EXPECT_EQ(dirs.at(1), "/tmp/second");
    EXPECT_EQ(dirs.at(2), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../plugins"));
    EXPECT_TRUE(dirs.at(3).endsWith("/wrenlo/plugins"));
    // The installed folder lies beside the program too, never at a path compiled in.
    EXPECT_EQ(dirs.at(4), DLInstallLayout::pluginDirectory());
    EXPECT_TRUE(dirs.at(4).startsWith(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../lib/")))
        << dirs.at(4).toStdString();
    EXPECT_TRUE(dirs.at(4).endsWith("/wrenlo/plugins"));
}

TEST(DLPluginLoaderTest, PluginsMenuIsFilledValidatedAndDelivered)
{
    // Declared before the host, so it is destroyed after it: the folder with the database file
    // stays until the host is gone.
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    ASSERT_EQ(host.loadPlugins({testPluginDir()}), 1);
    QObject* principal = host.pluginLoader()->principals().first();
    // Starts from an empty record, so that the exact list compared below holds only this test's
    // calls.
    principal->setProperty("calls", QStringList());
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLMainWindowController* window = host.databaseDocuments().first()->mainWindowController();

    QMenu* submenu = testSubmenu(window);
    ASSERT_NE(submenu, nullptr);
    // The menu is never opened here, so its signal is sent by hand before the enabled states are
    // read.
    emit submenu->aboutToShow();
    EXPECT_TRUE(child(submenu, "untargeted")->isEnabled());
    EXPECT_FALSE(child(submenu, "never")->isEnabled()); // the plug-in said no

    // Untargeted items reach the principal with the selected contacts, as the contact action does;
    // targeted ones run once, through the plug-in's own connection.
    const QList<GWContact*> chosen{window->contacts().at(0), window->contacts().at(1)};
    window->selectContacts(chosen);
    child(submenu, "untargeted")->trigger();
    child(submenu, "targeted")->trigger();
    // Exact equality also shows that the targeted item ran once: a second delivery through the
    // principal would add another entry.
    EXPECT_EQ(principal->property("calls").toStringList(), (QStringList{"contact", "dialog:targeted"}));
    const QVariantList objects = principal->property("lastObjects").toList();
    ASSERT_EQ(objects.size(), 2);
    // The variants hold DLPObject pointers, so the contacts are cast to that base before
    // comparing. The order is that of the selection.
    EXPECT_EQ(objects.at(0).value<DLPObject*>(), static_cast<DLPObject*>(chosen.at(0)));
    EXPECT_EQ(objects.at(1).value<DLPObject*>(), static_cast<DLPObject*>(chosen.at(1)));

    // A plug-in action that throws is reported; the host goes on.
    {
        // The block limits this answerer to the throwing action; it keeps the alert's text, so the
        // message can be checked without anyone closing a dialog.
        wrenlo::test::AlertAnswerer alerts;
        child(submenu, "throwing")->trigger();
        ASSERT_EQ(alerts.texts().size(), 1);
        EXPECT_TRUE(alerts.texts().first().contains("the test plug-in fails on purpose"))
            << alerts.texts().first().toStdString();
    }
    // The call was recorded before the exception left the plug-in.
    EXPECT_EQ(principal->property("calls").toStringList().last(), "throwing");

    // The action the plug-in registered is offered on contacts.
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains("Test Contact Action"));
    for (QAction* action : menu->actions()) {
        if (action->text() == "Test Contact Action")
            action->trigger();
    }
    // The last entry was "throwing" until now, so "contact" can only come from the trigger above.
    EXPECT_EQ(principal->property("calls").toStringList().last(), "contact");
}
