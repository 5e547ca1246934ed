#include "DLNotificationCenter.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

struct Observation
{
    QPointer<QObject> observer;
    QString name;
    const QObject* sender = nullptr; // compared by identity only
    QPointer<QObject> senderGuard;   // a destroyed sender matches nothing any more
    DLNotificationCenter::Handler handler;
    bool removed = false;
};

std::vector<std::shared_ptr<Observation>>& observations()
{
    // Lives as long as the centre (the whole process): observers destroyed during exit
    // still unregister here after static destructors have run.
    static auto* list = new std::vector<std::shared_ptr<Observation>>;
    return *list;
}

void prune()
{
    auto& list = observations();
    std::erase_if(list, [](const std::shared_ptr<Observation>& o) { return o->removed || !o->observer; });
}

} // namespace

DLNotificationCenter* DLNotificationCenter::defaultCenter()
{
    static DLNotificationCenter* center = new DLNotificationCenter;
    return center;
}

void DLNotificationCenter::addObserver(QObject* observer, const QString& name, QObject* object, Handler handler)
{
    if (!observer || !handler)
        return;
    auto o = std::make_shared<Observation>();
    o->observer = observer;
    o->name = name;
    o->sender = object;
    o->senderGuard = object;
    o->handler = std::move(handler);
    observations().push_back(o);
    connect(observer, &QObject::destroyed, this, &DLNotificationCenter::pruneObservers, Qt::UniqueConnection);
}

void DLNotificationCenter::pruneObservers()
{
    prune();
}

void DLNotificationCenter::removeObserver(QObject* observer, const QString& name)
{
    for (const auto& o : observations()) {
        if (o->observer == observer && (name.isEmpty() || o->name == name))
            o->removed = true;
    }
    prune();
}

void DLNotificationCenter::postNotificationName(const QString& name, QObject* object, const QVariantMap& userInfo)
{
    const DLNotification notification{name, object, userInfo};
    // Handlers may add or remove observers while the notification is delivered.
    const auto snapshot = observations();
    for (const auto& o : snapshot) {
        if (o->removed || !o->observer)
            continue;
        if (!o->name.isEmpty() && o->name != name)
            continue;
        if (o->sender && (!o->senderGuard || o->sender != object))
            continue;
        o->handler(notification);
    }
}
