#pragma once

#include <QString>
#include <QStringList>

class MCMenuManager;
class QObject;

// Registers one action on host objects through the manager's list form.
void krtRegisterMenuItemActionWithDisplayString(MCMenuManager* manager, const QString& displayString,
                                                const QString& description, QObject* target,
                                                const QString& selectorName, const QStringList& applicableClassNames,
                                                bool multipleObjectTypesPerAction, bool alwaysValidates);
