#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Action strings ("__Wrenlo_SendSMSAction:") name Q_INVOKABLE member functions: the
// trailing ':' goes, and so do the leading underscores C++ reserves
// ("Wrenlo_SendSMSAction"). Contact actions take (const QVariantMap& argument);
// menu actions take (QObject* sender).
namespace DLSelector {
QString methodNameForAction(const QString& actionString);
bool respondsToAction(const QObject* target, const QString& actionString);
// Invokes the action with the argument (a QVariantMap or a QObject*); false when the
// target has no such method.
bool performAction(QObject* target, const QString& actionString, const QVariant& argument);
// A menu item's action: methods taking a QVariantMap get `argument`, methods taking an
// object get `sender`.
bool performAction(QObject* target, const QString& actionString, const QVariantMap& argument, QObject* sender);
} // namespace DLSelector

// The host's action argument key listing the selected objects (QVariantList of DLPObject*).
inline constexpr const char* kMCMenuManagerObjectsKey = "kMCMenuManagerObjectsKey";
