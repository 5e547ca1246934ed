#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class KRTReportViewController;

// The object report scripts reach as "reportView" (through the page's web channel, see
// KRTReportBridge.js). Calls arrive on the main thread.
class KRTReportBridge : public QObject
{
    Q_OBJECT
public:
    explicit KRTReportBridge(KRTReportViewController* controller);

    Q_INVOKABLE void async(const QString& url, const QVariantMap& queryAdditions, int callbackId);
    Q_INVOKABLE void showObject(const QString& entityName, double primaryKey, bool editing);
    Q_INVOKABLE void setDefault(const QString& key, const QVariant& value, bool remove);
    Q_INVOKABLE void reportScriptError(const QString& message);

    // Data to script values: texts, booleans, numbers and lists of them. None for what has
    // no script form (dictionaries, dates, null, and lists holding any of them).
    static std::optional<QJsonValue> krtJSValueRefFromObject(const QVariant& value);
    // The snapshot the page's "defaults" reads: {"data": ..., "fallback": ...}.
    static QString defaultsSnapshot(const QVariantMap& data, const QVariantMap& fallback);

signals:
    void asyncFinished(int callbackId, const QVariant& error, const QVariant& result);

private:
    KRTReportViewController* m_controller;
};
