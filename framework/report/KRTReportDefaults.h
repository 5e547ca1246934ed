#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class DLReportWrapper;
class MCUserDefaults;

// The stored defaults of one report, kept in the database defaults under
// "KRFReportDefaults_<unique URL name>" so that they follow the database. Scripts of the
// report reach them as "defaults"; code may register fallback values.
class KRTReportDefaults
{
public:
    // Registers the key, takes the signed-in database's defaults (or `defaults` when given)
    // and loads what is stored.
    explicit KRTReportDefaults(DLReportWrapper* reportWrapper, MCUserDefaults* defaults = nullptr);

    const QString& mcUserDefaultsKey() const { return m_mcUserDefaultsKey; }
    const QVariantMap& data() const { return m_data; }
    const QVariantMap& defaultValues() const { return m_defaultValues; }

    void registerDefaultValues(const QVariantMap& values);

    // The stored value, else the fallback, else none.
    QVariant valueForKey(const QString& key) const;
    QVariant objectForKey(const QString& key) const { return valueForKey(key); }
    QVariant objectForKey(const QString& key, const QVariant& defaultObject) const;

    // None removes the key; the whole dictionary is stored at once.
    void setValue(const QVariant& value, const QString& key);
    void setObject(const QVariant& value, const QString& key) { setValue(value, key); }

    // Removes the stored dictionary; the loaded values stay readable, and a later write stores them again.
    void clear();

private:
    QString m_mcUserDefaultsKey;
    QPointer<MCUserDefaults> m_mcDefs;
    QVariantMap m_data;
    QVariantMap m_defaultValues;
};
