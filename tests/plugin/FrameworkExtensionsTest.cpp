/*
 * Checks the krt helper functions that extend the host's user defaults, object contexts and menu
 * manager, using the signed-in context of the fixture. Each test calls a helper and then inspects
 * the result through the host's own classes.
 */
#include "SignedInPluginFixture.h"

#include <DLPObjectContextKRF.h>
#include <MCMenuManagerKRF.h>
#include <MCUserDefaultsKRF.h>

#include <MCMenuManager.h>
#include <MCUserDefaults.h>

namespace {

using FrameworkExtensionsTest = SignedInPluginFixture;

TEST_F(FrameworkExtensionsTest, DatabaseDefaultRegistration)
{
    // The invalid default leaves no DefaultValue pair in the map, and true for the last argument
    // becomes the Global scope.
    EXPECT_EQ(krtDatabaseUserDefaultRegistration("A", "String", QVariant(), true),
              (QVariantMap{{"Key", "A"}, {"StorageType", "Database"}, {"Scope", "Global"}, {"ValueType", "String"}}));

    MCUserDefaults* defaults = context->userDefaults();
    // Here false asks for a key that is not global; the default of 3 is then covered by the stored
    // 5.
    krtRegisterDatabaseUserDefaultWithKey(defaults, "KRXReportZoom", "Integer", 3, false);
    EXPECT_TRUE(defaults->isRegisteredKey("KRXReportZoom"));
    EXPECT_EQ(defaults->valueTypeForKey("KRXReportZoom"), QStringLiteral("Integer"));
    EXPECT_FALSE(defaults->isGlobalKey("KRXReportZoom"));
    defaults->setInteger(5, "KRXReportZoom");
    EXPECT_EQ(defaults->integerForKey("KRXReportZoom"), 5);
}

// Null gives null, and an object already in the receiver's context comes back as the same pointer.
// For another context on the same database the result is a different object with the same entity
// and primary key.
TEST_F(FrameworkExtensionsTest, ObjectForObjectFindsTheSameRowInTheReceiversContext)
{
    GWContact* ann = makeContact("Ann", {"mobile"});
    auto second = DLPObjectContext::open(context->databaseName());
    EXPECT_EQ(krtObjectForObject(context.get(), nullptr), nullptr);
    EXPECT_EQ(krtObjectForObject(context.get(), ann), ann);
    DLPObject* there = krtObjectForObject(second.get(), ann);
    ASSERT_NE(there, nullptr);
    EXPECT_NE(there, ann);
    EXPECT_EQ(there->objectContext(), second.get());
    EXPECT_EQ(there->primaryKeyValue(), ann->primaryKeyValue());
    EXPECT_EQ(there->entityName(), QStringLiteral("Contact"));
}

TEST_F(FrameworkExtensionsTest, MenuItemActionInListForm)
{
    QObject target;
    krtRegisterMenuItemActionWithDisplayString(MCMenuManager::defaultManager(), "Do It", "Does it", &target,
                                               "doItAction:", {"GWContact"}, true, false);
    const QList<MCMenuItemAction> actions = MCMenuManager::defaultManager()->actionsForClassName("GWContact");
    // The manager is shared and may hold other actions for this class, so the entry is found by
    // the address of its target.
    auto it = std::find_if(actions.begin(), actions.end(),
                           [&target](const MCMenuItemAction& a) { return a.commandObject == &target; });
    // Stops here if nothing was found, as the end iterator must not be dereferenced.
    ASSERT_NE(it, actions.end());
    EXPECT_EQ(it->displayString, QStringLiteral("Do It"));
    EXPECT_EQ(it->itemDescription, QStringLiteral("Does it"));
    EXPECT_EQ(it->actionString, QStringLiteral("doItAction:"));
    EXPECT_TRUE(it->multipleObjectTypesPerAction);
    EXPECT_FALSE(it->alwaysValidates);
    EXPECT_EQ(it->menuItemType, QStringLiteral("Normal"));
}

} // namespace
