#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class DLPObject;
class DLPObjectContext;
class GWUser;

// A named function of a plug-in that an administrator grants per user of the database.
// The features come from a JSON file shipped with the plug-in ({"id": {"description":
// "..."}}); who has which is kept in the database as connector maps (foreign entity type
// "FeaturePermission", foreign identifier the feature, contact identifier the user's own
// contact or 0 for all users), so every machine that opens the database sees the same.
// Every query runs in the signed-in database's context, values as bindings only; without
// a signed-in database nothing is found and nothing is stored.
class KRTFeature
{
public:
    // Reads the features from `configFile`; their records carry `appName`. A file that
    // cannot be read or parsed leaves no features and logs why.
    static void initializeWithConnectorMapForeignAppName(const QString& appName, const QString& configFile);
    static QString connectorMapForeignAppName();

    static QList<KRTFeature*> allFeatures(); // by identifier
    static KRTFeature* featureForID(const QString& identifier);
    static bool existsFeatureWithID(const QString& identifier);

    // Whether `user` (none: all users) has the feature, by an own record or the all-users one.
    static bool userHasFeatureWithID(GWUser* user, const QString& identifier);
    static bool currentUserHasFeatureWithID(const QString& identifier);
    // Whether the signed-in user holds an own record for any of them; the all-users
    // records do not count here.
    static bool currentUserHasAnyFeatureWithIDs(const QStringList& identifiers);

    KRTFeature(const QString& identifier, const QVariantMap& defaults);

    const QString& identifier() const { return m_identifier; }
    const QString& featureDescription() const { return m_featureDescription; }

    // The permission record for the user's contact, or for all users when `user` is none;
    // the last one when there are several. None for a user without an own contact.
    DLPObject* connectorMapForUser(GWUser* user) const;
    bool isActiveForUser(GWUser* user) const;
    // Creates or deletes (past the trash) the user's record, then saves. A user whose
    // permission comes from the all-users record keeps it when unticked.
    void setActive(bool active, GWUser* user);
    void setActiveForAllUsers(bool active);

private:
    static DLPObjectContext* context();
    // The contact identifier the records of `user` carry: 0 for all users, -1 when none.
    static qint64 contactIDForUser(GWUser* user);

    QString m_identifier;
    QString m_featureDescription;
};
