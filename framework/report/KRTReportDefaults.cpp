/*
 * Keeps one report's defaults as a dictionary in memory and writes it back whole on each change.
 * The constructor registers the key, then reads what is stored; reads afterwards use the copy in
 * memory, so changes made elsewhere under the same key are not seen. Fallback values live beside
 * the stored ones and are never written.
 */
#include "KRTReportDefaults.h"

#include <DLReportWrapper.h>
#include <MCUserDefaults.h>

#include "KRTHelper.h"
#include "MCUserDefaultsKRF.h"

KRTReportDefaults::KRTReportDefaults(DLReportWrapper* reportWrapper, MCUserDefaults* defaults)
    : m_mcUserDefaultsKey(QStringLiteral("KRFReportDefaults_")
                          + (reportWrapper ? reportWrapper->uniqueURLName() : QString()))
    , m_mcDefs(defaults ? defaults : KRTHelper::mcUserDefaults())
{
    // Without a defaults store the object still works, but its values live in memory only.
    if (!m_mcDefs)
        return;
    krtRegisterDatabaseUserDefaultWithKey(m_mcDefs, m_mcUserDefaultsKey, QStringLiteral("Dictionary"), QVariantMap(),
                                          false);
    m_data = m_mcDefs->dictionaryForKey(m_mcUserDefaultsKey);
}

void KRTReportDefaults::registerDefaultValues(const QVariantMap& values)
{
    m_defaultValues = values;
}

QVariant KRTReportDefaults::valueForKey(const QString& key) const
{
    // A key that is present wins over its fallback, whatever value it holds.
    if (const auto it = m_data.constFind(key); it != m_data.constEnd())
        return *it;
    return m_defaultValues.value(key);
}

QVariant KRTReportDefaults::objectForKey(const QString& key, const QVariant& defaultObject) const
{
    const QVariant value = valueForKey(key);
    return value.isValid() ? value : defaultObject;
}

void KRTReportDefaults::setValue(const QVariant& value, const QString& key)
{
    if (value.isValid())
        m_data.insert(key, value);
    else
        m_data.remove(key);
    if (m_mcDefs)
        m_mcDefs->setDictionary(m_data, m_mcUserDefaultsKey);
}

void KRTReportDefaults::clear()
{
    if (m_mcDefs)
        m_mcDefs->removeObjectForKey(m_mcUserDefaultsKey);
}
