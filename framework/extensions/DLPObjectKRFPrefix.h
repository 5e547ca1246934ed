#pragma once

#include <QString>
#include <QStringList>

class DLPObject;

// Name prefixes on host objects: a plug-in puts a prefix (a status marker, say) in front
// of an object's name for a role of its own and finds and removes it later. Each prefix
// is remembered in a connector map of the object: foreign application name the plug-in
// id, foreign database the role, foreign entity type "KRFPrefix", foreign identifier the
// prefix. The connector maps are changed in the object's context; saving is the caller's.

// The first of the object's prefix records for role and plug-in id, or nullptr.
DLPObject* krtPrefixConnectorMapForRole(DLPObject* object, const QString& role, const QString& pluginID);
// That record's prefix; empty when there is none.
QString krtPrefixForRole(DLPObject* object, const QString& role, const QString& pluginID);
// Replaces the role's old prefix in the name by `prefix` (put directly in front) and records it.
void krtSetPrefix(DLPObject* object, const QString& prefix, const QString& role, const QString& pluginID);
// Takes the role's prefix out of the name and forgets it.
void krtRemovePrefixWithRole(DLPObject* object, const QString& role, const QString& pluginID);
// The prefixes of every role and plug-in, in the order of the object's connector maps.
QStringList krtAllPrefixes(DLPObject* object);
// The name with every recorded prefix taken out.
QString krtNameWithoutPrefixes(DLPObject* object);
// `text` with the role's recorded prefix taken out and `prefix` put directly in front.
QString krtStringByReplacingOldPrefixInString(DLPObject* object, const QString& text, const QString& prefix,
                                              const QString& role, const QString& pluginID);
void krtCreateOrUpdatePrefixConnectorMapWithPrefix(DLPObject* object, const QString& prefix, const QString& role,
                                                   const QString& pluginID);
void krtRemovePrefixConnectorMapForRole(DLPObject* object, const QString& role, const QString& pluginID);

// Sets the name. A saved calendar time block ("Timeblock") gets it straight in its stored
// subject through raw SQL with bound values, so no change goes through the object
// context; a failure is logged as "err = ..." and changes nothing.
void krtSetNameWithoutNotifying(DLPObject* object, const QString& name);
// The name as it is stored: for a saved time block its subject in the database, which
// krtSetNameWithoutNotifying() may have changed behind the object's back.
QString krtCurrentName(DLPObject* object);
