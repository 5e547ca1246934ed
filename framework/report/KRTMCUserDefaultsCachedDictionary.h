#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "KRTPluginSession.h"

class MCUserDefaults;
class DLPObjectContext;

// A dictionary in the database defaults, cached in memory for at most about ten seconds
// at a time; every change is written through at once. With serializeObjects the dictionary
// is stored as data (a QDataStream of the map), so any streamable value fits.
// A member of the plug-in session: sign-off stops its timer.
class KRTMCUserDefaultsCachedDictionary : public QObject, public KRTPluginSessionObject
{
    Q_OBJECT
public:
    static constexpr int kClearCacheInterval = 10000; // milliseconds

    explicit KRTMCUserDefaultsCachedDictionary(const QString& key, bool serializeObjects = false,
                                               QObject* parent = nullptr);
    ~KRTMCUserDefaultsCachedDictionary() override;

    const QString& key() const { return m_key; }
    bool serializeObjects() const { return m_serializeObjects; }

    QVariant objectForKey(const QString& key);
    QVariant objectForKey(const QString& key, const QVariant& defaultValue);
    QVariantList allValues();
    void setObject(const QVariant& value, const QString& key); // none removes the key
    void save();
    void clearCache();
    void dispose() override;

    bool isCached() const { return m_cache.has_value(); }
    bool timerIsActive() const { return m_timer && m_timer->isActive(); }

    // The encoding of serialized dictionaries.
    static QByteArray archive(const QVariantMap& dictionary);
    static std::optional<QVariantMap> unarchive(const QByteArray& data);

private:
    QVariantMap& cache();
    void startTimer();

    QString m_key;
    bool m_serializeObjects = false;
    std::optional<QVariantMap> m_cache;
    QPointer<QTimer> m_timer;
};
