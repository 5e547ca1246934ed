/*
 * Reads and writes the plug-in's settings, nearly all of them in the defaults of the open
 * database, with the preferences tab index kept in QSettings on the machine. sharedDefaults()
 * hands out one instance bound to a database, and a sign-off notification drops it so that the
 * next call binds afresh. Binding also makes sure the database knows the setting keys. Without a
 * database the readers answer empty or fallback values, while the writers of database settings go
 * through requireDatabase() and throw before touching anything.
 */
#include "KRTDefaults.h"

#include "KRTPhoneNumberFormatter.h"

#include <KRTHelper.h>
#include <KRTLog.h>
#include <KRTPlugin.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLNotificationCenter.h>
#include <MCUserDefaults.h>

#include <QSettings>

#include <memory>

namespace {

const QString kValuesKey = QStringLiteral("KRWrenloValues");
const QString kTemplatesKey = QStringLiteral("KRWrenloTemplates");
const QString kSelectedServiceKey = QStringLiteral("KRTSelectedService");
const QString kLabelTokensKey = QStringLiteral("KRTLabelTokens");
const QString kPrefsTabIndexKey = QStringLiteral("KRTPrefsViewSelectedTabIndex");
const QString kPhoneRegionKey = QStringLiteral("KRTPhoneRegion");
const QString kPricePerSegmentKey = QStringLiteral("KRTPricePerSegment");
const QString kQuietHoursKey = QStringLiteral("KRTQuietHours");
const QString kOwnNumbersKey = QStringLiteral("KRTOwnNumbers");

std::unique_ptr<KRTDefaults>& sharedInstance()
{
    static std::unique_ptr<KRTDefaults> instance;
    return instance;
}

// The static observer makes this a one-time subscription, however often sharedDefaults() calls it;
// without the test each call would add another observer, and each of them would invalidate at
// sign-off.
void observeSignOff()
{
    static QObject* observer = nullptr;
    if (observer)
        return;
    observer = new QObject;
    DLNotificationCenter::defaultCenter()->addObserver(observer, QString::fromLatin1(KRTUserSignedOffNotification),
                                                       nullptr,
                                                       [](const DLNotification&) { KRTDefaults::invalidate(); });
}

} // namespace

// An instance with a living database is returned without asking which database is in front. Only
// when there is none, or its QPointer has gone null, is the current one looked up and a new
// instance made.
KRTDefaults* KRTDefaults::sharedDefaults()
{
    observeSignOff();
    std::unique_ptr<KRTDefaults>& instance = sharedInstance();
    // An instance whose database went away binds again, to the one open now.
    if (instance && instance->m_mcDefs)
        return instance.get();
    MCUserDefaults* current = KRTHelper::mcUserDefaults();
    if (!current) {
        // Asked before any database window is main (while one is being built at sign-in):
        // nothing is kept, so the next ask binds to the database that is then open.
        static KRTDefaults* unbound = new KRTDefaults(nullptr);
        return unbound;
    }
    // The stale instance goes through invalidate() rather than being destroyed by reset(), because
    // a caller may still hold the pointer it got earlier.
    if (instance)
        invalidate();
    instance.reset(new KRTDefaults(current));
    return instance.get();
}

std::unique_ptr<KRTDefaults> KRTDefaults::forDatabase(MCUserDefaults* mcDefs)
{
    return std::unique_ptr<KRTDefaults>(new KRTDefaults(mcDefs));
}

void KRTDefaults::requireDatabase() const
{
    if (!m_mcDefs)
        throw DLException(QStringLiteral("KRTDefaultsUnbound"),
                          QStringLiteral("No database is open, so the setting cannot be stored."));
}

// release() empties the shared slot at once, so a sharedDefaults() call in the same turn already
// builds a new instance while the old one waits for the event loop to delete it. With no instance
// this does nothing.
void KRTDefaults::invalidate()
{
    // Later than the caller's use: a reader may still hold the pointer during this turn.
    if (KRTDefaults* old = sharedInstance().release())
        old->deleteLater();
}

KRTDefaults::KRTDefaults(MCUserDefaults* mcDefs)
    : m_mcDefs(mcDefs)
{
    registerDatabaseKeys(mcDefs);
}

// A single unregistered key is enough to register the whole list from the bundle's file; if all
// are known, the file is not even looked for. A missing file is logged and does not stop the
// binding.
void KRTDefaults::registerDatabaseKeys(MCUserDefaults* mcDefs)
{
    if (!mcDefs)
        return;
    const QStringList keys = {kValuesKey,      kTemplatesKey,       kSelectedServiceKey, kLabelTokensKey,
                              kPhoneRegionKey, kPricePerSegmentKey, kQuietHoursKey,      kOwnNumbersKey};
    bool allRegistered = true;
    for (const QString& key : keys)
        allRegistered = allRegistered && mcDefs->isRegisteredKey(key);
    if (allRegistered)
        return;
    DLBundle* bundle = DLBundle::bundleForClass(QStringLiteral("KRTDefaults"));
    const QString path
        = bundle ? bundle->pathForResource(QStringLiteral("MCUserDefaults"), QStringLiteral("plist")) : QString();
    if (path.isEmpty()) {
        KRT_LOG_WARNING(QStringLiteral("The settings registration is missing from the plug-in bundle; "
                                       "settings read as empty."));
        return;
    }
    mcDefs->registerUserDefaultsAtPath(path);
}

void KRTDefaults::flushCachedKeys()
{
    if (!m_mcDefs)
        return;
    // This list and the one in registerDatabaseKeys() have to name the same keys: a key added to
    // only one would either go unchecked there or keep its cached value here.
    for (const QString& key : {kValuesKey, kTemplatesKey, kSelectedServiceKey, kLabelTokensKey, kPhoneRegionKey,
                               kPricePerSegmentKey, kQuietHoursKey, kOwnNumbersKey})
        m_mcDefs->flushDefaultsCacheForKey(key);
}

QVariantMap KRTDefaults::connectionValues() const
{
    return m_mcDefs ? m_mcDefs->dictionaryForKey(kValuesKey) : QVariantMap();
}

void KRTDefaults::setConnectionValues(const QVariantMap& values)
{
    requireDatabase();
    m_mcDefs->setDictionary(values, kValuesKey);
}

QVariantList KRTDefaults::templates() const
{
    if (!m_mcDefs)
        return {};
    // Another user of the database may have changed the templates since the last read.
    m_mcDefs->flushDefaultsCacheForKey(kTemplatesKey);
    return m_mcDefs->arrayForKey(kTemplatesKey);
}

void KRTDefaults::setTemplates(const QVariantList& templates)
{
    requireDatabase();
    m_mcDefs->setArray(templates, kTemplatesKey);
}

QString KRTDefaults::selectedService() const
{
    if (!m_mcDefs)
        return {};
    return m_mcDefs->stringForKey(kSelectedServiceKey);
}

void KRTDefaults::setSelectedService(const QString& service)
{
    requireDatabase();
    // Null and empty differ here: a null string removes the key, which is how "none" is recorded,
    // whereas an empty but non-null string is stored.
    if (service.isNull())
        m_mcDefs->removeObjectForKey(kSelectedServiceKey);
    else
        m_mcDefs->setString(service, kSelectedServiceKey);
}

QStringList KRTDefaults::labelTokens() const
{
    if (!m_mcDefs)
        return {};
    QStringList tokens;
    const QVariantList list = m_mcDefs->arrayForKey(kLabelTokensKey);
    for (const QVariant& value : list)
        tokens << value.toString();
    return tokens;
}

void KRTDefaults::setLabelTokens(const QStringList& tokens)
{
    requireDatabase();
    QVariantList list;
    for (const QString& token : tokens)
        list << token;
    m_mcDefs->setArray(list, kLabelTokensKey);
}

qint64 KRTDefaults::prefsViewSelectedTabIndex() const
{
    return QSettings().value(kPrefsTabIndexKey, 0).toLongLong();
}

void KRTDefaults::setPrefsViewSelectedTabIndex(qint64 index)
{
    QSettings().setValue(kPrefsTabIndexKey, index);
}

QString KRTDefaults::phoneRegion() const
{
    const QString stored = m_mcDefs ? m_mcDefs->stringForKey(kPhoneRegionKey) : QString();
    return stored.isEmpty() ? KRTPhoneNumberFormatter::systemRegion() : stored;
}

void KRTDefaults::setPhoneRegion(const QString& region)
{
    requireDatabase();
    // Clearing the region brings back the system fallback of phoneRegion(). Anything else is
    // stored in upper case, so "de" becomes "DE".
    if (region.isEmpty())
        m_mcDefs->removeObjectForKey(kPhoneRegionKey);
    else
        m_mcDefs->setString(region.toUpper(), kPhoneRegionKey);
}

QVariantMap KRTDefaults::pricePerSegment(const QString& service) const
{
    if (!m_mcDefs)
        return {};
    return m_mcDefs->dictionaryForKey(kPricePerSegmentKey).value(service).toMap();
}

void KRTDefaults::setPricePerSegment(const QString& service, const QVariantMap& price)
{
    requireDatabase();
    // All services share one dictionary under this key, so the whole of it is read, changed and
    // written back; writing only the given price would lose those of the other services. An empty
    // price removes the service's entry.
    QVariantMap all = m_mcDefs->dictionaryForKey(kPricePerSegmentKey);
    if (price.isEmpty())
        all.remove(service);
    else
        all.insert(service, price);
    m_mcDefs->setDictionary(all, kPricePerSegmentKey);
}

QVariantMap KRTDefaults::quietHours() const
{
    return m_mcDefs ? m_mcDefs->dictionaryForKey(kQuietHoursKey) : QVariantMap();
}

void KRTDefaults::setQuietHours(const QVariantMap& hours)
{
    requireDatabase();
    if (hours.isEmpty())
        m_mcDefs->removeObjectForKey(kQuietHoursKey);
    else
        m_mcDefs->setDictionary(hours, kQuietHoursKey);
}
