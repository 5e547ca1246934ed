/*
 * Describes one menu action as a string-keyed map and hands it to the manager as a list with that
 * single entry. The action is named by target object and selector name, and "MenuItemType" is
 * fixed to "Normal".
 */
#include "MCMenuManagerKRF.h"

#include <MCMenuManager.h>

#include <QVariantMap>

void krtRegisterMenuItemActionWithDisplayString(MCMenuManager* manager, const QString& displayString,
                                                const QString& description, QObject* target,
                                                const QString& selectorName, const QStringList& applicableClassNames,
                                                bool multipleObjectTypesPerAction, bool alwaysValidates)
{
    if (!manager)
        return;
    QVariantMap action;
    action.insert(QStringLiteral("DisplayString"), displayString);
    action.insert(QStringLiteral("ItemDescription"), description);
    // Only the pointer goes into the variant, so the map neither owns the target nor keeps it
    // alive.
    action.insert(QStringLiteral("Target"), QVariant::fromValue(target));
    action.insert(QStringLiteral("SelectorName"), selectorName);
    action.insert(QStringLiteral("ApplicableObjectTypeClassnames"), applicableClassNames);
    action.insert(QStringLiteral("MultipleObjectTypesPerAction"), int(multipleObjectTypesPerAction));
    action.insert(QStringLiteral("AlwaysValidates"), int(alwaysValidates));
    action.insert(QStringLiteral("MenuItemType"), QStringLiteral("Normal"));
    manager->registerMenuItemActions({action});
}
