/*
 * Gives key-by-key access to one dictionary held in the database defaults. Reads go through
 * cache(), which loads the dictionary on first need; setObject() changes that cached map and
 * save() writes it back whole. A single-shot timer drops the map periodically, so a later read
 * loads it afresh, until dispose() ends that cycle.
 */
#include "KRTMCUserDefaultsCachedDictionary.h"

#include <DLPObjectContext.h>
#include <MCUserDefaults.h>

#include <QDataStream>
#include <QIODevice>

#include "KRTHelper.h"
#include "KRTLog.h"

KRTMCUserDefaultsCachedDictionary::KRTMCUserDefaultsCachedDictionary(const QString& key, bool serializeObjects,
                                                                     QObject* parent)
    : QObject(parent)
    , m_key(key)
    , m_serializeObjects(serializeObjects)
{
    startTimer();
    KRTPluginSession::sharedPluginSession()->registerSessionObject(this);
}

KRTMCUserDefaultsCachedDictionary::~KRTMCUserDefaultsCachedDictionary() = default;

// The interval runs from construction or the last clearCache(), not from a load: a map loaded 9
// seconds into the 10 is dropped 1 second later.
void KRTMCUserDefaultsCachedDictionary::startTimer()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(kClearCacheInterval);
        connect(m_timer, &QTimer::timeout, this, &KRTMCUserDefaultsCachedDictionary::clearCache);
    }
    m_timer->start();
}

// An empty result signals failure, since even an empty map is written as a 4-byte count. The fixed
// stream version keeps the format the same whatever Qt version runs this.
QByteArray KRTMCUserDefaultsCachedDictionary::archive(const QVariantMap& dictionary)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << dictionary;
    return out.status() == QDataStream::Ok ? data : QByteArray();
}

std::optional<QVariantMap> KRTMCUserDefaultsCachedDictionary::unarchive(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    QVariantMap dictionary;
    in >> dictionary;
    // A damaged stream can leave a partly filled map, so the status decides.
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return dictionary;
}

// The returned reference is valid until clearCache() resets the map. Without defaults, or when the
// data does not unarchive, an empty map is cached and nothing is loaded again before the next
// clear.
QVariantMap& KRTMCUserDefaultsCachedDictionary::cache()
{
    if (!m_cache) {
        QVariantMap loaded;
        if (MCUserDefaults* defaults = KRTHelper::mcUserDefaults()) {
            defaults->flushDefaultsCacheForKey(m_key);
            if (m_serializeObjects) {
                const QByteArray data = defaults->dataForKey(m_key);
                if (!data.isEmpty())
                    loaded = unarchive(data).value_or(QVariantMap());
            } else {
                loaded = defaults->dictionaryForKey(m_key);
            }
        }
        m_cache = loaded;
    }
    return *m_cache;
}

QVariant KRTMCUserDefaultsCachedDictionary::objectForKey(const QString& key)
{
    return cache().value(key);
}

QVariant KRTMCUserDefaultsCachedDictionary::objectForKey(const QString& key, const QVariant& defaultValue)
{
    const QVariant value = objectForKey(key);
    return value.isValid() ? value : defaultValue;
}

QVariantList KRTMCUserDefaultsCachedDictionary::allValues()
{
    return cache().values();
}

void KRTMCUserDefaultsCachedDictionary::setObject(const QVariant& value, const QString& key)
{
    if (value.isValid())
        cache().insert(key, value);
    else
        cache().remove(key);
    save();
}

void KRTMCUserDefaultsCachedDictionary::save()
{
    DLPObjectContext* context = KRTHelper::objectContext();
    if (!context)
        return;
    MCUserDefaults* defaults = context->userDefaults();
    if (m_serializeObjects) {
        const QByteArray data = archive(cache());
        if (!data.isEmpty())
            defaults->setData(data, m_key);
        else
            KRT_LOG(QStringLiteral("The dictionary under %1 cannot be archived; it is not stored.").arg(m_key));
    } else {
        defaults->setDictionary(cache(), m_key);
    }
    // A failed save is logged and not passed on; the cached map keeps the change until the next
    // clear.
    try {
        context->saveChanges();
    } catch (const std::exception& e) {
        KRT_LOG(QStringLiteral("caught exception: %1").arg(QString::fromUtf8(e.what())));
    }
}

void KRTMCUserDefaultsCachedDictionary::clearCache()
{
    m_cache.reset();
    if (m_timer)
        startTimer();
}

// Deleting the timer nulls the QPointer, so a later clearCache() empties the cache without
// starting a new timer.
void KRTMCUserDefaultsCachedDictionary::dispose()
{
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
    }
}
