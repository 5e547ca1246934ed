#include "HostedWrenloTest.h"

#include <DLDatabaseDocument.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLPObjectContext.h>
#include <DLPluginInterface.h>
#include <DLPluginLoader.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <MCUserDefaults.h>
#include <TKAlert.h>

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <TestSupport.h>

namespace {

int visibleWindowCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() && widget->isWindow() ? 1 : 0;
    return count;
}

using KRWrenloModuleTest = HostedWrenloTest;

TEST_F(KRWrenloModuleTest, HostLoadsTheModuleAndRunsTheContactActionOnTheDemoDatabase)
{
    ASSERT_EQ(host.plugins().size(), 1);
    ASSERT_STREQ(host.plugins().first()->principal()->metaObject()->className(), "KRWrenlo");

    // The Plugins menu holds the plug-in's submenu with its looked-up titles.
    QAction* submenuItem = actionTitled(window->pluginsMenu(), QStringLiteral("Wrenlo"));
    ASSERT_NE(submenuItem, nullptr);
    ASSERT_NE(submenuItem->menu(), nullptr);
    // The principal's items keep their order; the module's own come after them.
    QStringList titles;
    for (QAction* item : submenuItem->menu()->actions())
        titles << (item->isSeparator() ? QStringLiteral("--") : item->text());
    EXPECT_EQ(titles.mid(0, 8),
              (QStringList{"Send SMS…", "Preferences…", "--", "Wrenlo Help", "About Wrenlo", "--", "Send History…",
                           "Conversations…"}));

    const QList<GWContact*> contacts = window->contacts();
    ASSERT_GE(contacts.size(), 2);
    window->selectContacts({contacts.at(0), contacts.at(1)});

    // Nothing chosen yet: the labels alert, from the plug-in's own string table.
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    QAction* send = actionTitled(menu.get(), QStringLiteral("Send SMS…"));
    ASSERT_NE(send, nullptr);
    send->trigger();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Wrenlo"));
    EXPECT_TRUE(alerts.first().informativeText.startsWith(QStringLiteral("No phone labels are chosen")))
        << qPrintable(alerts.first().informativeText);

    // A label no phone carries: both selected contacts are listed, with a single close button.
    MCUserDefaults* defaults = document->objectContext()->userDefaults();
    ASSERT_TRUE(defaults->isRegisteredKey(QStringLiteral("KRTLabelTokens")));
    defaults->setArray({QStringLiteral("no-such-label")}, QStringLiteral("KRTLabelTokens"));
    defaults->setString(QStringLiteral("twilio"), QStringLiteral("KRTSelectedService"));
    alerts.clear();
    send->trigger();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttons, QStringList{QStringLiteral("Close")});
    for (GWContact* contact : {contacts.at(0), contacts.at(1)})
        EXPECT_TRUE(alerts.first().listItems.contains(contact->name())) << qPrintable(contact->name());
    EXPECT_TRUE(alerts.first().informativeText.contains(QStringLiteral("no-such-label")));
    // Plugins ▸ Wrenlo ▸ Send SMS… hands over the same selection.
    const QList<TKAlertRequest> fromContextMenu = alerts;
    alerts.clear();
    actionTitled(submenuItem->menu(), QStringLiteral("Send SMS…"))->trigger();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().informativeText, fromContextMenu.first().informativeText);
    EXPECT_EQ(alerts.first().listItems, fromContextMenu.first().listItems);

    // Every label a contact's phones carry: no alert, the contact goes on to the window.
    auto withPhones
        = std::find_if(contacts.begin(), contacts.end(), [](GWContact* c) { return !c->phones().isEmpty(); });
    ASSERT_NE(withPhones, contacts.end());
    QVariantList labels;
    for (GWPhone* phone : (*withPhones)->phones())
        labels << phone->label()->name();
    defaults->setArray(labels, QStringLiteral("KRTLabelTokens"));
    window->selectContacts({*withPhones});
    alerts.clear();
    const int windowsBefore = visibleWindowCount();
    QStringList logLines;
    {
        wrenlo::test::LogCapture log;
        std::unique_ptr<QMenu> again(window->buildContactsContextMenu());
        actionTitled(again.get(), QStringLiteral("Send SMS…"))->trigger();
        logLines = log.lines("wrenlo");
    }
    EXPECT_TRUE(alerts.isEmpty());
    // Handed over: the Send SMS window opened, or, while there is none, the log says so.
    const bool handedOver = visibleWindowCount() > windowsBefore
        || (logLines.size() == 1 && logLines.first().contains(QStringLiteral("1 contacts")));
    EXPECT_TRUE(handedOver) << qPrintable(logLines.join('\n'));
}

} // namespace
