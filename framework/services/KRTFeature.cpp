#include "KRTFeature.h"

#include "KRTHelper.h"
#include "KRTLog.h"

#include <DLException.h>
#include <DLPObject.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <map>
#include <memory>

namespace {

const QString kEntity = QStringLiteral("ConnectorMap");
const QString kFeaturePermission = QStringLiteral("FeaturePermission");

struct FeatureRegistry
{
    QString appName;
    std::map<QString, std::unique_ptr<KRTFeature>> features; // ordered by identifier
};

// Built on the first call, so it does not depend on the order in which static objects of other
// source files are initialized.
FeatureRegistry& registry()
{
    static FeatureRegistry instance;
    return instance;
}

} // namespace

void KRTFeature::initializeWithConnectorMapForeignAppName(const QString& appName, const QString& configFile)
{
    FeatureRegistry& r = registry();
    r.appName = appName;
    r.features.clear();
    QFile file(configFile);
    if (!file.open(QIODevice::ReadOnly)) {
        KRT_LOG_WARNING(QStringLiteral("The feature configuration %1 cannot be read (%2); no features are offered.")
                            .arg(configFile, file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        KRT_LOG_WARNING(
            QStringLiteral("The feature configuration %1 is not a JSON object (%2); no features are offered.")
                .arg(configFile, error.errorString()));
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().isEmpty() || !it.value().isObject())
            continue;
        r.features[it.key()] = std::make_unique<KRTFeature>(it.key(), it.value().toObject().toVariantMap());
    }
}

QString KRTFeature::connectorMapForeignAppName()
{
    return registry().appName;
}

QList<KRTFeature*> KRTFeature::allFeatures()
{
    QList<KRTFeature*> out;
    for (const auto& [identifier, feature] : registry().features)
        out << feature.get();
    return out;
}

KRTFeature* KRTFeature::featureForID(const QString& identifier)
{
    const auto& features = registry().features;
    const auto it = features.find(identifier);
    return it == features.end() ? nullptr : it->second.get();
}

bool KRTFeature::existsFeatureWithID(const QString& identifier)
{
    return featureForID(identifier) != nullptr;
}

bool KRTFeature::userHasFeatureWithID(GWUser* user, const QString& identifier)
{
    const KRTFeature* feature = featureForID(identifier);
    // An identifier the configuration does not name is refused without a query, even if the
    // database still holds a record for it.
    return feature && feature->isActiveForUser(user);
}

bool KRTFeature::currentUserHasFeatureWithID(const QString& identifier)
{
    GWUser* user = KRTHelper::activeUser();
    // Signed out there is nobody to ask for; "none" would mean all users.
    return user && userHasFeatureWithID(user, identifier);
}

bool KRTFeature::currentUserHasAnyFeatureWithIDs(const QStringList& identifiers)
{
    DLPObjectContext* database = context();
    // Both 0 (signed out) and -1 (no own contact) end in false below; letting 0 through would
    // count the all-users records. The identifiers go into one query and are not compared with the
    // registry.
    const qint64 contactID = contactIDForUser(KRTHelper::activeUser());
    if (!database || contactID <= 0 || identifiers.isEmpty())
        return false;
    const qint64 count = database->resultCountForEntityNamed(
        kEntity,
        QStringLiteral("foreignAppName = $appName AND foreignEntityType = $entity AND foreignID IN $identifiers "
                       "AND contactID = $contactID"),
        {{QStringLiteral("appName"), connectorMapForeignAppName()},
         {QStringLiteral("entity"), kFeaturePermission},
         {QStringLiteral("identifiers"), identifiers},
         {QStringLiteral("contactID"), contactID}});
    return count > 0;
}

KRTFeature::KRTFeature(const QString& identifier, const QVariantMap& defaults)
    : m_identifier(identifier)
    , m_featureDescription(defaults.value(QStringLiteral("description")).toString())
{ }

DLPObjectContext* KRTFeature::context()
{
    return KRTHelper::objectContext();
}

qint64 KRTFeature::contactIDForUser(GWUser* user)
{
    if (!user)
        return 0;
    // A user without an own contact must not fall onto the all-users record.
    const GWContact* own = user->contact();
    // A contact without a valid key is treated like a missing one: -1, which the callers turn
    // away, while 0 passes as "all users".
    const QVariant key = own ? own->primaryKeyValue() : QVariant();
    return key.isValid() ? key.toLongLong() : -1;
}

// Matches exactly one contact identifier and does not fall back to the all-users record, so
// callers can tell an own grant from a general one.
DLPObject* KRTFeature::connectorMapForUser(GWUser* user) const
{
    DLPObjectContext* database = context();
    const qint64 contactID = contactIDForUser(user);
    if (!database || contactID < 0)
        return nullptr;
    const QList<DLPObject*> found = database->objectsForEntityNamed(
        kEntity,
        QStringLiteral("foreignAppName = $appName AND foreignEntityType = $entity AND foreignID = $identifier "
                       "AND contactID = $contactID"),
        {{QStringLiteral("appName"), connectorMapForeignAppName()},
         {QStringLiteral("entity"), kFeaturePermission},
         {QStringLiteral("identifier"), m_identifier},
         {QStringLiteral("contactID"), contactID}});
    return found.isEmpty() ? nullptr : found.last();
}

bool KRTFeature::isActiveForUser(GWUser* user) const
{
    // For no user the first lookup has already asked for the all-users record, so the second is
    // left out.
    return connectorMapForUser(user) || (user && connectorMapForUser(nullptr));
}

void KRTFeature::setActive(bool active, GWUser* user)
{
    DLPObjectContext* database = context();
    const qint64 contactID = contactIDForUser(user);
    if (!database || contactID < 0)
        return;
    DLPObject* record = connectorMapForUser(user);
    if (active && !record) {
        record = database->createObjectForEntityNamed(kEntity, true, true);
        // These four values are the ones connectorMapForUser() filters by; a record lacking one
        // would not be found again.
        record->setValueForKey(connectorMapForeignAppName(), QStringLiteral("foreignAppName"));
        record->setValueForKey(kFeaturePermission, QStringLiteral("foreignEntityType"));
        record->setValueForKey(m_identifier, QStringLiteral("foreignID"));
        record->setValueForKey(contactID, QStringLiteral("contactID"));
    } else if (!active && record) {
        database->deleteObject(record, true);
    } else {
        // The wanted state is already there: granting twice adds no second record, and nothing is
        // saved.
        return;
    }
    database->saveChanges();
}

void KRTFeature::setActiveForAllUsers(bool active)
{
    setActive(active, nullptr);
}
