#include "KRTFeature.h"

#include <TestSupport.h>

#include <DLDatabaseDocument.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLPObjectContext.h>
#include <DLPluginLoader.h>
#include <GWEntities.h>
#include <TKAlert.h>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The demo plug-in in the real host on the demo database: what its menu offers to whom.
class FeatureDemoHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toLocal8Bit());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, data.filePath(QStringLiteral("settings")));
        TKAlert::setAnswerer([this](const TKAlertRequest& r) {
            alerts << r;
            return TKAlert::FirstButtonReturn;
        });
        ASSERT_EQ(host.loadPlugins({wrenlo::test::buildDir() + QStringLiteral("/plugins"),
                                    wrenlo::test::buildDir() + QStringLiteral("/example-plugins")}), 2)
            << qPrintable(host.pluginLoader()->failureReports().join('\n'));
        host.start();
        // The same feature set as the module's, read from its bundle, to grant as the editor does.
        KRTFeature::initializeWithConnectorMapForeignAppName(
            QStringLiteral("com.wrenlo.FeatureDemo"),
            QStringLiteral(":/bundles/com.wrenlo.FeatureDemo/Resources/KRTFeatureDemoFeatures.json"));
        ASSERT_EQ(KRTFeature::allFeatures().size(), 3);
    }

    void TearDown() override
    {
        if (document)
            host.signOff(document);
        TKAlert::setAnswerer({});
    }

    // The demo's items by title, enabled or not, as the menu is about to show.
    QMap<QString, bool> demoMenu(const QString& login)
    {
        if (document)
            host.signOff(document);
        document = host.signIn(DLPObjectContext::defaultDemoDatabasePath(), login);
        QMap<QString, bool> items;
        if (!document)
            return items;
        for (QAction* action : document->mainWindowController()->pluginsMenu()->actions()) {
            QMenu* submenu = action->menu();
            if (!submenu || action->text() != QLatin1String("Feature Demo"))
                continue;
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

    QTemporaryDir data;
    QList<TKAlertRequest> alerts;
    DLHostApplication host;
    DLDatabaseDocument* document = nullptr;
};

TEST_F(FeatureDemoHostTest, TheEditorIsForAdministratorsAndAGrantEnablesItsItemForThatUserOnly)
{
    using Items = QMap<QString, bool>;
    EXPECT_EQ(demoMenu(QStringLiteral("admin")),
              (Items{{"Feature Permissions…", true}, {"Export Contacts…", false}, {"Bulk Send…", false},
                     {"Sales Reports…", false}}));
    KRTFeature::featureForID(QStringLiteral("exportContacts"))->setActive(true, userNamed(QStringLiteral("sam")));

    EXPECT_EQ(demoMenu(QStringLiteral("sam")),
              (Items{{"Feature Permissions…", false}, {"Export Contacts…", true}, {"Bulk Send…", false},
                     {"Sales Reports…", false}}));
    EXPECT_EQ(demoMenu(QStringLiteral("robin")),
              (Items{{"Feature Permissions…", false}, {"Export Contacts…", false}, {"Bulk Send…", false},
                     {"Sales Reports…", false}}));
}

} // namespace
