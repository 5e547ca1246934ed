/*
 * Carries calls from report scripts to the view controller and turns stored values into text a
 * script can read. The calls hold no state of their own: each is passed on through the controller.
 * Merges answer later through the asyncFinished signal, matched to the request by callbackId. The
 * static conversions serve the snapshot that the controller writes into the page's script before a
 * page loads.
 */
#include "KRTReportBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "KRTReportDefaults.h"
#include "KRTReportViewController.h"

KRTReportBridge::KRTReportBridge(KRTReportViewController* controller)
    : QObject(controller)
    , m_controller(controller)
{ }

void KRTReportBridge::async(const QString& url, const QVariantMap& queryAdditions, int callbackId)
{
    // A merge can end after this object is gone, so the callback holds a guarded pointer. A
    // refused URL is answered within this call, before async returns.
    QPointer<KRTReportBridge> self(this);
    m_controller->mergeForScript(url, queryAdditions, [self, callbackId](const QString& error, const QString& result) {
        if (!self)
            return;
        // A null QString becomes a script null; an empty but non-null one stays an empty text.
        emit self->asyncFinished(callbackId, error.isNull() ? QVariant::fromValue(nullptr) : QVariant(error),
                                 result.isNull() ? QVariant::fromValue(nullptr) : QVariant(result));
    });
}

void KRTReportBridge::showObject(const QString& entityName, double primaryKey, bool editing)
{
    m_controller->showObjectForEntityNamed(entityName, qint64(primaryKey), editing);
}

void KRTReportBridge::setDefault(const QString& key, const QVariant& value, bool remove)
{
    // An invalid QVariant is how setValue is told to remove the key. There are no defaults while
    // the bridge is off, and the call then does nothing.
    if (KRTReportDefaults* defaults = m_controller->reportDefaults())
        defaults->setValue(remove ? QVariant() : value, key);
}

void KRTReportBridge::reportScriptError(const QString& message)
{
    m_controller->reportErrorWithMessage(message);
}

std::optional<QJsonValue> KRTReportBridge::krtJSValueRefFromObject(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers become doubles, exact up to 2^53: 9007199254740993 arrives as 9007199254740992.
        return QJsonValue(value.toDouble());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            const std::optional<QJsonValue> converted = krtJSValueRefFromObject(element);
            // One element without a script form drops the whole list, so positions never shift.
            if (!converted)
                return std::nullopt;
            array.append(*converted);
        }
        return QJsonValue(array);
    }
    default:
        return std::nullopt; // dictionaries, dates, null and the rest have no script form
    }
}

QString KRTReportBridge::defaultsSnapshot(const QVariantMap& data, const QVariantMap& fallback)
{
    // An entry that cannot be converted is left out, key and all.
    auto convert = [](const QVariantMap& map) {
        QJsonObject object;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            if (const std::optional<QJsonValue> value = krtJSValueRefFromObject(it.value()))
                object.insert(it.key(), *value);
        return object;
    };
    const QJsonObject snapshot{{QStringLiteral("data"), convert(data)},
                               {QStringLiteral("fallback"), convert(fallback)}};
    QString text = QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact));
    // Inside a script: "</script>" and line separators must not end or break it.
    text.replace(QLatin1String("</"), QLatin1String("<\\/"));
    text.replace(QChar(0x2028), QLatin1String("\\u2028"));
    text.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return text;
}
