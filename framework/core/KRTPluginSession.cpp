#include "KRTPluginSession.h"

#include "KRTPlugin.h"

#include <DLNotificationCenter.h>

KRTPluginSession* KRTPluginSession::sharedPluginSession()
{
    static KRTPluginSession* session = new KRTPluginSession;
    return session;
}

KRTPluginSession::KRTPluginSession()
{
    DLNotificationCenter::defaultCenter()->addObserver(this, QString::fromLatin1(KRTUserSignedOffNotification), nullptr,
                                                       [this](const DLNotification&) { clear(); });
}

void KRTPluginSession::prune()
{
    m_objects.removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
}

void KRTPluginSession::registerSessionObject(QObject* object)
{
    if (!object)
        return;
    prune();
    // Compared by address, so registering an object twice cannot lead to a second dispose().
    for (const QPointer<QObject>& p : std::as_const(m_objects)) {
        if (p.data() == object)
            return;
    }
    m_objects.append(QPointer<QObject>(object));
}

void KRTPluginSession::unregisterSessionObject(QObject* object)
{
    m_objects.removeIf([object](const QPointer<QObject>& p) { return p.isNull() || p.data() == object; });
}

QList<QObject*> KRTPluginSession::sessionObjects() const
{
    QList<QObject*> result;
    for (const QPointer<QObject>& p : m_objects) {
        if (p)
            result.append(p.data());
    }
    return result;
}

void KRTPluginSession::clear()
{
    // dispose() may unregister this member or others, or destroy them: re-read the set each turn.
    for (;;) {
        prune();
        if (m_objects.isEmpty())
            return;
        // A weak copy, not a reference into the list: dispose() may change m_objects or delete the
        // member, and the copy then turns null instead of dangling.
        QPointer<QObject> member = m_objects.first();
        // The interface does not derive from QObject, so this is a cross-cast; members without the
        // interface are just removed.
        if (auto* disposable = dynamic_cast<KRTPluginSessionObject*>(member.data()))
            disposable->dispose();
        // A member destroyed by its dispose() is pruned on the next turn.
        m_objects.removeIf([&member](const QPointer<QObject>& p) { return !member.isNull() && p == member; });
    }
}
