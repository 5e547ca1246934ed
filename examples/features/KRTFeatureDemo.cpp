/*
 * Builds a submenu with a permission editor and one item per feature, and decides which of them
 * the current user may use. The constructor loads the feature definitions, which the menu is later
 * filled from. Each item carries its role in a dynamic property; validateMenuItem reads that
 * property back to enable or disable the item. A click checks the permission once more before it
 * shows anything.
 */
#include "KRTFeatureDemo.h"

#include "KRTFeature.h"
#include "KRTFeatureEditor.h"
#include "KRTHelper.h"

#include <DLBundle.h>
#include <GWEntities.h>
#include <TKAlert.h>

#include <QAction>
#include <QMenu>

namespace {

// Written when the menu is built and read in validateMenuItem. A differing spelling would read as
// false or empty, and an item with an empty identifier counts as enabled.
const char* const kFeatureProperty = "featureIdentifier";
const char* const kEditorProperty = "featureEditor";

} // namespace

KRTFeatureDemo::KRTFeatureDemo()
{
    KRTFeature::initializeWithConnectorMapForeignAppName(
        QStringLiteral("com.wrenlo.FeatureDemo"),
        QStringLiteral(":/bundles/com.wrenlo.FeatureDemo/Resources/KRTFeatureDemoFeatures.json"));
}

void KRTFeatureDemo::registerPluginBundle()
{
    DLBundle::registerBundle(QStringLiteral("com.wrenlo.FeatureDemo"),
                             QStringLiteral(":/bundles/com.wrenlo.FeatureDemo"), {QStringLiteral("KRTFeatureDemo*")});
}

QString KRTFeatureDemo::text(const QString& key) const
{
    return DLLocalizeString(this, key);
}

void KRTFeatureDemo::addSubmenusForPluginsMenu(QMenu* pluginsMenu)
{
    if (!pluginsMenu)
        return;
    auto* submenu = pluginsMenu->addMenu(text(QStringLiteral("Menu.FeatureDemo")));
    auto item = [this, submenu](const QString& title) {
        auto* action = submenu->addAction(title);
        action->setProperty("target", QVariant::fromValue<QObject*>(this));
        return action;
    };
    QAction* editor = item(text(QStringLiteral("Menu.FeaturePermissions")));
    editor->setProperty(kEditorProperty, true);
    connect(editor, &QAction::triggered, this, [] { KRTFeatureEditor::featureEditor()->show(); });
    submenu->addSeparator();
    for (const KRTFeature* feature : KRTFeature::allFeatures()) {
        // The click handler keeps its own copy of the identifier and looks the feature up again,
        // so it holds no feature pointer between clicks.
        const QString identifier = feature->identifier();
        QAction* use = item(text(QStringLiteral("Menu.") + identifier));
        use->setProperty(kFeatureProperty, identifier);
        connect(use, &QAction::triggered, this, [this, identifier] { useFeature(identifier); });
    }
}

bool KRTFeatureDemo::validateMenuItem(QAction* item)
{
    if (!item)
        return false;
    // Without an active user there is no administrator, so the editor item is disabled.
    if (item->property(kEditorProperty).toBool()) {
        const GWUser* user = KRTHelper::activeUser();
        return user && user->isAdministrator();
    }
    const QString identifier = item->property(kFeatureProperty).toString();
    return identifier.isEmpty() || KRTFeature::currentUserHasFeatureWithID(identifier);
}

void KRTFeatureDemo::useFeature(const QString& identifier)
{
    // The menu may have been validated before the grant was taken away.
    if (!KRTFeature::currentUserHasFeatureWithID(identifier))
        return;
    const KRTFeature* feature = KRTFeature::featureForID(identifier);
    // Both texts go into one arg call, so a "%2" inside the feature's name is not taken for a
    // placeholder.
    TKAlert::inform(text(QStringLiteral("Feature.") + identifier),
                    text(QStringLiteral("Alert.FeatureUsed"))
                        .arg(text(QStringLiteral("Feature.") + identifier), feature->featureDescription()),
                    KRTHelper::activeMainWindow());
}
