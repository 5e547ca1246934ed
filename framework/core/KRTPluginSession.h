#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Objects that have something to release when the user signs off.
class KRTPluginSessionObject
{
public:
    virtual ~KRTPluginSessionObject() = default;
    virtual void dispose() = 0;
};

// The objects that live for one sign-in; cleared at every sign-off. Members are held
// weakly: a destroyed member leaves the set, and keeping a member alive is its own business.
class KRTPluginSession : public QObject
{
    Q_OBJECT
public:
    static KRTPluginSession* sharedPluginSession();

    void registerSessionObject(QObject* object); // a second registration changes nothing
    void unregisterSessionObject(QObject* object);
    QList<QObject*> sessionObjects() const;
    // While not empty: take any member, dispose() it if it is a KRTPluginSessionObject, remove it.
    void clear();

private:
    KRTPluginSession();
    void prune();

    QList<QPointer<QObject>> m_objects;
};
