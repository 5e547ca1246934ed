/*
 * Checks the path from a menu entry's action string to a method call on a QObject. DLSelector
 * turns the string into a method name and calls that method if it can be invoked from outside;
 * MCMenuManager stores entries per class name and passes the selected objects to the entry's
 * target. DispatchTarget stands at the end of both paths and records the last call and what came
 * with it. The manager is obtained through defaultManager() in both of its tests, so entries are
 * told apart by target and class name, and the targets live only as long as their test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QObject>
#include <QPointer>

#include "DLSelector.h"
#include "MCMenuManager.h"

// The methods cover the forms a call can take: a map, a plain QObject, a narrower QAction, and no
// parameter. Q_INVOKABLE puts them into the meta-object, where they can be looked up by name at
// run time.
class DispatchTarget : public QObject
{
    Q_OBJECT
public:
    QVariantMap lastArgument;
    // QPointer turns null when the sender is destroyed, so a stale sender never dangles here.
    QPointer<QObject> lastSender;
    QString lastCall;

    Q_INVOKABLE void Wrenlo_SendSMSAction(const QVariantMap& argument)
    {
        lastCall = "send";
        lastArgument = argument;
    }
    Q_INVOKABLE void Wrenlo_ShowPreferencesAction(QObject* sender)
    {
        lastCall = "prefs";
        lastSender = sender;
    }
    Q_INVOKABLE void showWrenloAboutDialog(QAction* sender)
    {
        lastCall = "about";
        lastSender = sender;
    }
    Q_INVOKABLE void refresh() { lastCall = "refresh"; }

private:
    // Also registered with the meta-object, so a lookup by name does find it. Only its private
    // access tells it apart from the methods above.
    Q_INVOKABLE void hidden(QObject*) { lastCall = "hidden"; }
};

TEST(DLSelectorTest, ActionStringsNameMethods)
{
    // The name ends at the first colon, so later selector parts are dropped. Leading underscores
    // go only when a capital follows: "__Wrenlo_SendSMSAction:" loses both, while "_lower:" keeps
    // its one because the underscore belongs to the method name.
    const std::pair<const char*, const char*> cases[] = {
        {"__Wrenlo_SendSMSAction:", "Wrenlo_SendSMSAction"},
        {"showWrenloAboutDialog:", "showWrenloAboutDialog"},
        {"_Capital:", "Capital"},
        {"_lower:", "_lower"},
        {"sendSMSWithContent:toNumbers:", "sendSMSWithContent"},
        {"refresh", "refresh"},
        {"", ""},
    };
    for (const auto& [action, method] : cases)
        EXPECT_EQ(DLSelector::methodNameForAction(action), QString::fromLatin1(method)) << action;
}

TEST(DLSelectorTest, PerformActionPassesTheArgumentInTheMethodsForm)
{
    DispatchTarget target;
    const QVariantMap argument{{kMCMenuManagerObjectsKey, QVariantList{1, 2}}};
    EXPECT_TRUE(DLSelector::respondsToAction(&target, "__Wrenlo_SendSMSAction:"));
    EXPECT_TRUE(DLSelector::performAction(&target, "__Wrenlo_SendSMSAction:", argument));
    EXPECT_EQ(target.lastCall, "send");
    EXPECT_EQ(target.lastArgument, argument);

    QAction action;
    EXPECT_TRUE(
        DLSelector::performAction(&target, "__Wrenlo_ShowPreferencesAction:", QVariant::fromValue<QObject*>(&action)));
    EXPECT_EQ(target.lastCall, "prefs");
    // The method's parameter is a plain QObject pointer, so the QAction arrives as its base class
    // and is still the same object.
    EXPECT_EQ(target.lastSender, &action);

    EXPECT_TRUE(DLSelector::performAction(&target, "showWrenloAboutDialog:", QVariant::fromValue<QObject*>(&action)));
    EXPECT_EQ(target.lastCall, "about");
    EXPECT_EQ(target.lastSender, &action);

    // A sender of the wrong class arrives as none rather than mistyped.
    QObject plain;
    EXPECT_TRUE(DLSelector::performAction(&target, "showWrenloAboutDialog:", QVariant::fromValue<QObject*>(&plain)));
    // lastSender still held the action from the call before, so null shows that the method ran and
    // overwrote it.
    EXPECT_EQ(target.lastSender, nullptr);

    // A method without parameters is matched too, and the empty argument is simply not passed on.
    EXPECT_TRUE(DLSelector::performAction(&target, "refresh", {}));
    EXPECT_EQ(target.lastCall, "refresh");
}

TEST(DLSelectorTest, UnknownOrPrivateMethodsAreNotCalled)
{
    DispatchTarget target;
    EXPECT_FALSE(DLSelector::respondsToAction(&target, "noSuchAction:"));
    EXPECT_FALSE(DLSelector::performAction(&target, "noSuchAction:", {}));
    EXPECT_FALSE(DLSelector::performAction(&target, "hidden:", {}));
    EXPECT_FALSE(DLSelector::performAction(nullptr, "refresh", {}));
    // A false result alone would not rule out a call with a side effect; the untouched record
    // does, for "hidden" in particular.
    EXPECT_TRUE(target.lastCall.isEmpty());
}

TEST(MCMenuManagerTest, BothRegistrationFormsOfferActionsPerClass)
{
    auto* manager = MCMenuManager::defaultManager();
    DispatchTarget plugin;
    manager->registerMenuItemActionWithDisplayString("Send SMS", "__Wrenlo_SendSMSAction:", {"GWContact"}, &plugin,
                                                     false, true);
    // The second form describes the same entry as a map, with the target wrapped as QObject* and
    // the flags given as the integers 1 and 0.
    manager->registerMenuItemActions({QVariantMap{
        {"DisplayString", "Preferences"},
        {"ItemDescription", "Opens the preferences"},
        {"Target", QVariant::fromValue<QObject*>(&plugin)},
        {"SelectorName", "__Wrenlo_ShowPreferencesAction:"},
        {"ApplicableObjectTypeClassnames", QStringList{"GWContact", "GWOrganization"}},
        {"MultipleObjectTypesPerAction", 1},
        {"AlwaysValidates", 0},
        {"MenuItemType", "Normal"},
    }});
    // Asking the plug-in again (a second window) does not double its entries.
    manager->registerMenuItemActionWithDisplayString("Send SMS", "__Wrenlo_SendSMSAction:", {"GWContact"}, &plugin,
                                                     false, true);

    const QList<MCMenuItemAction> contactActions = manager->actionsForClassName("GWContact");
    // Three registrations leave two entries, in the order of their first registration. The size
    // must hold before the entries are indexed below.
    ASSERT_EQ(contactActions.size(), 2);
    EXPECT_EQ(contactActions[0].displayString, "Send SMS");
    EXPECT_EQ(contactActions[0].actionString, "__Wrenlo_SendSMSAction:");
    EXPECT_FALSE(contactActions[0].multipleObjectTypesPerAction);
    EXPECT_TRUE(contactActions[0].alwaysValidates);
    EXPECT_EQ(contactActions[1].itemDescription, "Opens the preferences");
    EXPECT_TRUE(contactActions[1].multipleObjectTypesPerAction);
    EXPECT_FALSE(contactActions[1].alwaysValidates);
    // Only the preferences entry names GWOrganization, and no entry names GWNote.
    EXPECT_EQ(manager->actionsForClassName("GWOrganization").size(), 1);
    EXPECT_TRUE(manager->actionsForClassName("GWNote").isEmpty());

    // The selection can be any list of objects, so the plug-in serves as its own selected item.
    // The method receives the list inside a map, under kMCMenuManagerObjectsKey.
    const QVariantList selected{QVariant::fromValue<QObject*>(&plugin)};
    manager->performAction(contactActions[0], selected);
    EXPECT_EQ(plugin.lastCall, "send");
    EXPECT_EQ(plugin.lastArgument.value(kMCMenuManagerObjectsKey).toList(), selected);
}

TEST(MCMenuManagerTest, ActionsOfDestroyedTargetsAreNoLongerOffered)
{
    auto* manager = MCMenuManager::defaultManager();
    auto plugin = std::make_unique<DispatchTarget>();
    manager->registerMenuItemActionWithDisplayString("Gone", "refresh", {"GWTask"}, plugin.get(), false, true);
    ASSERT_EQ(manager->actionsForClassName("GWTask").size(), 1);
    // A copy taken while the target lives, as an open menu might keep one. It outlasts the target
    // and is used again after the reset.
    const MCMenuItemAction action = manager->actionsForClassName("GWTask").first();
    plugin.reset();
    EXPECT_TRUE(manager->actionsForClassName("GWTask").isEmpty());
    manager->performAction(action, {}); // no receiver: nothing happens, no crash
}

#include "MenuDispatchTest.moc"
