/*
 * Signs users in to the real host with the example plug-ins beside Wrenlo and compares the Feature
 * Demo submenu, title by title, with what that login should be offered. SetUp loads the demo's
 * three features, demoMenu signs a login in and reads its menu, and the test grants one feature
 * between two such reads. The document kept from the last demoMenu call is shared state: userNamed
 * searches it, so a sign-in has to come first.
 */
#include "KRTFeature.h"

#include "HostedWrenloTest.h"

#include <GWEntities.h>

namespace {

// The demo plug-in beside Wrenlo in the real host on the demo database: what its menu
// offers to whom.
class FeatureDemoHostTest : public HostedWrenloTest
{
protected:
    QStringList pluginDirectories() const override
    {
        return HostedWrenloTest::pluginDirectories() << wrenlo::test::buildDir() + QStringLiteral("/example-plugins");
    }

    void SetUp() override
    {
        HostedWrenloTest::SetUp();
        // The same feature set as the module's, read from its bundle, to grant as the editor does.
        KRTFeature::initializeWithConnectorMapForeignAppName(
            QStringLiteral("com.wrenlo.FeatureDemo"),
            QStringLiteral(":/bundles/com.wrenlo.FeatureDemo/Resources/KRTFeatureDemoFeatures.json"));
        // A wrong resource path would give an empty set, and featureForID in the test would then
        // have nothing to grant.
        ASSERT_EQ(KRTFeature::allFeatures().size(), 3);
    }

    // The demo's items by title, enabled or not, as the menu is about to show.
    QMap<QString, bool> demoMenu(const QString& login)
    {
        // The previous login's document is closed first, so one test can read the menus of several
        // users in turn.
        if (document)
            host.signOff(document);
        document = host.signIn(DLPObjectContext::defaultDemoDatabasePath(), login);
        window = document ? document->mainWindowController() : nullptr;
        QMap<QString, bool> items;
        // A failed sign-in yields an empty map, which fails the caller's comparison instead of
        // dereferencing a null window.
        if (!document)
            return items;
        for (QAction* action : window->pluginsMenu()->actions()) {
            QMenu* submenu = action->menu();
            if (!submenu || action->text() != QLatin1String("Feature Demo"))
                continue;
            // The menu is never opened on screen, so the signal is emitted by hand; the items are
            // read only afterwards, when its receivers have had the chance to update them.
            emit submenu->aboutToShow();
            for (QAction* item : submenu->actions())
                if (!item->isSeparator())
                    items.insert(item->text(), item->isEnabled());
        }
        return items;
    }

    GWUser* userNamed(const QString& login)
    {
        for (DLPObject* user : document->objectContext()->objectsForEntityNamed(QStringLiteral("User")))
            if (qobject_cast<GWUser*>(user)->login() == login)
                return qobject_cast<GWUser*>(user);
        return nullptr;
    }
};

TEST_F(FeatureDemoHostTest, TheEditorIsForAdministratorsAndAGrantEnablesItsItemForThatUserOnly)
{
    using Items = QMap<QString, bool>;
    EXPECT_EQ(demoMenu(QStringLiteral("admin")),
              (Items{{"Feature Permissions…", true},
                     {"Export Contacts…", false},
                     {"Bulk Send…", false},
                     {"Sales Reports…", false}}));
    // Granted while the administrator's document is still open, since userNamed reads from it.
    // Sam's later sign-in opens a new document, so the grant must have reached the database by
    // then.
    KRTFeature::featureForID(QStringLiteral("exportContacts"))->setActive(true, userNamed(QStringLiteral("sam")));

    EXPECT_EQ(demoMenu(QStringLiteral("sam")),
              (Items{{"Feature Permissions…", false},
                     {"Export Contacts…", true},
                     {"Bulk Send…", false},
                     {"Sales Reports…", false}}));
    EXPECT_EQ(demoMenu(QStringLiteral("robin")),
              (Items{{"Feature Permissions…", false},
                     {"Export Contacts…", false},
                     {"Bulk Send…", false},
                     {"Sales Reports…", false}}));
}

} // namespace
