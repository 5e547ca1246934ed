#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

#include <MCUserDefaults.h>

// Service identifiers stored under "KRTSelectedService" and as keys of the connection values.
inline constexpr const char* kServiceAppleMessages = "appleMessages";
inline constexpr const char* kServiceTwilio = "twilio";
inline constexpr const char* kServiceWhateverMobile = "whateverMobile";

// The plug-in's settings. All but the panel index live in the signed-in database's
// defaults, so they travel with the database; the instance binds to the database open
// when it is made and is dropped at every sign-off.
class KRTDefaults : public QObject
{
    Q_OBJECT
public:
    // The settings of the front database window's database. Without one (before the first
    // sign-in, while a database window is being built) an unbound instance that is not kept:
    // its reads answer the absent values and its writes throw DLException.
    static KRTDefaults* sharedDefaults();
    // Settings bound to the given database defaults, for code that has its own context.
    static std::unique_ptr<KRTDefaults> forDatabase(MCUserDefaults* mcDefs);
    static void invalidate();

    // Service identifier -> {"sid","secret","fromNumber"} or {"user","password","fromNumber"}.
    QVariantMap connectionValues() const;
    void setConnectionValues(const QVariantMap& values);
    // Records {"name", "text"} in the order shown.
    QVariantList templates() const;
    void setTemplates(const QVariantList& templates);
    // A service identifier, or a null string for none.
    QString selectedService() const;
    void setSelectedService(const QString& service);
    // Phone label names that count as mobile numbers, in the order entered.
    QStringList labelTokens() const;
    void setLabelTokens(const QStringList& tokens);
    // The preferences panel shown last; kept on this machine.
    qint64 prefsViewSelectedTabIndex() const;
    void setPrefsViewSelectedTabIndex(qint64 index);

    // Drops the host's cached values of the database keys, so the next reads see what another
    // connection (another machine, the command line) wrote meanwhile.
    void flushCachedKeys();

    // The region for numbers written without a country code (ISO 3166, "DE"); until one is
    // stored, the system locale's region, else empty.
    QString phoneRegion() const;
    void setPhoneRegion(const QString& region);
    // Price of one SMS segment per service identifier, {"price": number, "currency": text};
    // absent when none is set.
    QVariantMap pricePerSegment(const QString& service) const;
    void setPricePerSegment(const QString& service, const QVariantMap& price);

    // Hours in which nobody is texted, {"start": "21:00", "end": "08:00"}; empty: none.
    QVariantMap quietHours() const;
    void setQuietHours(const QVariantMap& hours);

    MCUserDefaults* mcDefs() const { return m_mcDefs.data(); }

private:
    explicit KRTDefaults(MCUserDefaults* mcDefs);
    static void registerDatabaseKeys(MCUserDefaults* mcDefs);
    void requireDatabase() const;

    QPointer<MCUserDefaults> m_mcDefs;
};
