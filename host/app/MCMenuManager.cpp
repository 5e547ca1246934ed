/*
 * Holds the menu actions that plug-ins register, finds those that apply to a class name, and runs
 * one on its target. Actions arrive either as separate arguments or as a list of maps, and both
 * ways end in one shared list where a repeated registration replaces the earlier entry. Running an
 * action wraps the chosen objects in a map and leaves the method call to DLSelector. The list
 * belongs to this file and not to a manager object.
 */
#include "MCMenuManager.h"

#include <QLoggingCategory>
#include <QVariantMap>

#include "DLSelector.h"

Q_LOGGING_CATEGORY(lcMenuManager, "wrenlo.host.menus")

namespace {

QList<MCMenuItemAction>& registeredActions()
{
    static QList<MCMenuItemAction> actions;
    return actions;
}

// A name matches exactly, or by prefix when it ends in a star: "Note*" covers "Note" and
// "NoteItem", and "*" alone covers any class. Case counts, and an empty list applies to nothing.
bool appliesTo(const MCMenuItemAction& action, const QString& className)
{
    for (const QString& name : action.applicableClassnames) {
        if (name == className
            || (name.endsWith(QLatin1Char('*')) && className.startsWith(QStringView(name).chopped(1))))
            return true;
    }
    return false;
}

void addAction(MCMenuItemAction action)
{
    auto& actions = registeredActions();
    // A plug-in asked for its menu again (a second database window) replaces its entry.
    for (MCMenuItemAction& existing : actions) {
        // Action string and target together identify an entry, so a target that registers one
        // action string under two titles keeps only the later. The replacement stays at the old
        // position in the list.
        if (existing.actionString == action.actionString && existing.commandObject == action.commandObject) {
            existing = std::move(action);
            return;
        }
    }
    actions.append(std::move(action));
}

} // namespace

MCMenuManager* MCMenuManager::defaultManager()
{
    // Made on the first call and never deleted here, so the pointer stays good until the process
    // ends.
    static MCMenuManager* manager = new MCMenuManager;
    return manager;
}

// Unlike the list form, this one does not check for an empty action string or a missing target. An
// entry without a target is left out later by actionsForClassName().
void MCMenuManager::registerMenuItemActionWithDisplayString(const QString& displayString, const QString& actionString,
                                                            const QStringList& applicableClassnames,
                                                            QObject* commandClass, bool multipleObjectTypesPerAction,
                                                            bool alwaysValidates, bool takesObjectSelection)
{
    MCMenuItemAction action;
    action.displayString = displayString;
    action.actionString = actionString;
    action.applicableClassnames = applicableClassnames;
    action.commandObject = commandClass;
    action.multipleObjectTypesPerAction = multipleObjectTypesPerAction;
    action.alwaysValidates = alwaysValidates;
    action.takesObjectSelection = takesObjectSelection;
    addAction(std::move(action));
    emit actionsChanged();
}

// Reads each map by its keys and signals once after the whole list, even if no entry was accepted.
void MCMenuManager::registerMenuItemActions(const QVariantList& actions)
{
    for (const QVariant& entry : actions) {
        const QVariantMap map = entry.toMap();
        MCMenuItemAction action;
        action.displayString = map.value(QStringLiteral("DisplayString")).toString();
        action.itemDescription = map.value(QStringLiteral("ItemDescription")).toString();
        action.actionString = map.value(QStringLiteral("SelectorName")).toString();
        action.commandObject = map.value(QStringLiteral("Target")).value<QObject*>();
        const QVariant classes = map.value(QStringLiteral("ApplicableObjectTypeClassnames"));
        // A single string also works here, as it converts to a list of one.
        action.applicableClassnames = classes.toStringList();
        action.multipleObjectTypesPerAction = map.value(QStringLiteral("MultipleObjectTypesPerAction")).toBool();
        // Only this flag defaults to true when its key is absent; the other two become false.
        action.alwaysValidates = map.value(QStringLiteral("AlwaysValidates"), true).toBool();
        action.takesObjectSelection = map.value(QStringLiteral("TakesObjectSelection")).toBool();
        const QString type = map.value(QStringLiteral("MenuItemType")).toString();
        // Without a type in the map, the struct's own default stays.
        if (!type.isEmpty())
            action.menuItemType = type;
        if (action.actionString.isEmpty() || !action.commandObject) {
            qCWarning(lcMenuManager) << "Menu action" << action.displayString
                                     << "has no selector or target. It will not be offered.";
            // One incomplete entry does not stop the rest of the list.
            continue;
        }
        addAction(std::move(action));
    }
    emit actionsChanged();
}

// Returns copies in list order, so a later registration does not alter a result already handed
// out. Entries whose target is null are skipped but stay in the list.
QList<MCMenuItemAction> MCMenuManager::actionsForClassName(const QString& className) const
{
    QList<MCMenuItemAction> result;
    for (const MCMenuItemAction& action : registeredActions()) {
        if (action.commandObject && appliesTo(action, className))
            result.append(action);
    }
    return result;
}

void MCMenuManager::performAction(const MCMenuItemAction& action, const QVariantList& objects) const
{
    performActionWithArgument(action, QVariantMap{{QString::fromLatin1(kMCMenuManagerObjectsKey), objects}});
}

void MCMenuManager::performActionWithArgument(const MCMenuItemAction& action, const QVariantMap& argument) const
{
    QObject* target = action.commandObject;
    // The caller gets no result: a null target, a method that is not found and an argument that
    // does not convert all end in this warning.
    if (!target || !DLSelector::performAction(target, action.actionString, argument))
        qCWarning(lcMenuManager) << "Menu action" << action.actionString << "has no receiver. Nothing was done.";
}
