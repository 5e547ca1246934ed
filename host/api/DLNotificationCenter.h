#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

struct DLNotification
{
    QString name;
    QPointer<QObject> object;
    QVariantMap userInfo;
};

// The platform's "a window became the main window" notification; object: the window's controller.
inline constexpr const char* DLWindowDidBecomeMainNotification = "NSWindowDidBecomeMainNotification";

// Synchronous notifications on the main thread. Observers are removed when their
// owner object is destroyed, or explicitly.
class DLNotificationCenter : public QObject
{
    Q_OBJECT
public:
    static DLNotificationCenter* defaultCenter();

    using Handler = std::function<void(const DLNotification&)>;
    // `name` empty: every notification; `object` null: from any sender.
    void addObserver(QObject* observer, const QString& name, QObject* object, Handler handler);
    void removeObserver(QObject* observer, const QString& name = {});
    void postNotificationName(const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    void pruneObservers();
};
