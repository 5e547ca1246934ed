#pragma once

#include <TKViewController.h>

#include <QList>
#include <QPair>
#include <QVariantMap>

class DLBundle;
class QLineEdit;

// The common part of the sub-panels that hold a service's credentials: text fields, each
// for one key of the service's connection values.
class KRTServiceCredentialsViewController : public TKViewController
{
    Q_OBJECT
public:
    using TKViewController::TKViewController;

    QVariantMap defaultDicionary() const { return m_defaultDicionary; }
    // Fills every field from its key; a missing key (or no values) leaves the field empty.
    // Call it once the view is loaded.
    void setDefaultDicionary(const QVariantMap& values);
    // The fields' texts under their keys, "" for an empty field.
    QVariantMap connectionValues() const;

    static DLBundle* pluginBundle();

protected:
    // Connection-value key and field, in the panel's order.
    virtual QList<QPair<QString, QLineEdit*>> fieldsByKey() const = 0;
    QString text(const QString& key) const;

private:
    QVariantMap m_defaultDicionary;
};
