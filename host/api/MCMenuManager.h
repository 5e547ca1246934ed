#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Actions that plug-ins offer on host objects (the contacts' context menu).
struct MCMenuItemAction
{
    QString displayString;
    QString itemDescription;
    QString actionString;             // "__Wrenlo_SendSMSAction:"
    QStringList applicableClassnames; // {"GWContact"}
    QPointer<QObject> commandObject;  // receives the action
    bool multipleObjectTypesPerAction = false;
    bool alwaysValidates = true;
    QString menuItemType = QStringLiteral("Normal");
    // The action reads the selection as keys (kMCMenuManagerSelectionKey, DLObjectSelection.h)
    // instead of a list of objects.
    bool takesObjectSelection = false;
};

class MCMenuManager : public QObject
{
    Q_OBJECT
public:
    static MCMenuManager* defaultManager();

    void registerMenuItemActionWithDisplayString(const QString& displayString, const QString& actionString,
                                                 const QStringList& applicableClassnames, QObject* commandClass,
                                                 bool multipleObjectTypesPerAction, bool alwaysValidates,
                                                 bool takesObjectSelection = false);
    // Dictionaries with "DisplayString", "ItemDescription", "Target" (QObject*), "SelectorName",
    // "ApplicableObjectTypeClassnames", "MultipleObjectTypesPerAction", "AlwaysValidates", "MenuItemType",
    // optional "TakesObjectSelection".
    void registerMenuItemActions(const QVariantList& actions);

    QList<MCMenuItemAction> actionsForClassName(const QString& className) const;
    // Calls the action with {kMCMenuManagerObjectsKey: objects}.
    void performAction(const MCMenuItemAction& action, const QVariantList& objects) const;
    // Calls the action with the argument as it is.
    void performActionWithArgument(const MCMenuItemAction& action, const QVariantMap& argument) const;

signals:
    void actionsChanged();
};
