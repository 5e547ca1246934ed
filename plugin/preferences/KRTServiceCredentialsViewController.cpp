/*
 * Moves a service's credentials between a map and the text fields a subclass lists in fieldsByKey,
 * so the subclasses need no fill and read loops of their own.
 */
#include "KRTServiceCredentialsViewController.h"

#include <DLBundle.h>

#include <QLineEdit>

void KRTServiceCredentialsViewController::setDefaultDicionary(const QVariantMap& values)
{
    m_defaultDicionary = values;
    for (const auto& [key, field] : fieldsByKey()) {
        if (field)
            field->setText(values.value(key).toString());
    }
}

QVariantMap KRTServiceCredentialsViewController::connectionValues() const
{
    // A null field, as before the view is loaded, also gives "", so each listed key is present in
    // the result.
    QVariantMap values;
    for (const auto& [key, field] : fieldsByKey())
        values.insert(key, field ? field->text() : QString(QLatin1String("")));
    return values;
}

DLBundle* KRTServiceCredentialsViewController::pluginBundle()
{
    return DLBundle::bundleForClass(QStringLiteral("KRWrenlo"));
}

QString KRTServiceCredentialsViewController::text(const QString& key) const
{
    return DLLocalizeString(this, key);
}
