#include <KRTPlugin.h>
#include <KRTPluginSession.h>

#include <DLNotificationCenter.h>

#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Disposable : public QObject, public KRTPluginSessionObject
{
public:
    std::function<void(Disposable*)> onDispose;
    int disposed = 0;
    void dispose() override
    {
        ++disposed;
        if (onDispose)
            onDispose(this);
    }
};

class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override { session()->clear(); }
    void TearDown() override { session()->clear(); }
    static KRTPluginSession* session() { return KRTPluginSession::sharedPluginSession(); }
};

TEST_F(SessionTest, RegistersOnceAndForgetsDestroyedMembers)
{
    auto* plain = new QObject;
    Disposable kept;
    session()->registerSessionObject(plain);
    session()->registerSessionObject(plain);
    session()->registerSessionObject(&kept);
    EXPECT_EQ(session()->sessionObjects().size(), 2);

    // Deleted without being unregistered first, so the session has to drop the pointer by itself.
    delete plain;
    EXPECT_EQ(session()->sessionObjects(), QList<QObject*>{&kept});

    session()->unregisterSessionObject(&kept);
    EXPECT_TRUE(session()->sessionObjects().isEmpty());
}

TEST_F(SessionTest, ClearDisposesOnlyDisposableMembersAndEmptiesTheSet)
{
    session()->clear(); // empty: nothing happens
    QObject plain;
    Disposable a;
    Disposable b;
    for (QObject* o : {static_cast<QObject*>(&plain), static_cast<QObject*>(&a), static_cast<QObject*>(&b)})
        session()->registerSessionObject(o);

    session()->clear();
    EXPECT_EQ(a.disposed, 1);
    EXPECT_EQ(b.disposed, 1);
    EXPECT_TRUE(session()->sessionObjects().isEmpty());
}

TEST_F(SessionTest, DisposeMayUnregisterOrDestroyOtherMembers)
{
    Disposable first;
    Disposable second;
    QPointer<Disposable> third = new Disposable;
    // Whichever is taken first removes the others; none is disposed twice, none left over.
    auto removeOthers = [&](Disposable* self) {
        for (Disposable* d : {&first, &second}) {
            if (d != self)
                session()->unregisterSessionObject(d);
        }
        // The QPointer becomes null once its object is gone, so a second delete, here or at the
        // end of the test, does nothing.
        delete third.data();
    };
    first.onDispose = removeOthers;
    second.onDispose = removeOthers;
    third->onDispose = [&](Disposable* self) {
        session()->unregisterSessionObject(&first);
        session()->unregisterSessionObject(&second);
        // A direct delete would destroy the std::function that is still running, so destruction is
        // put off.
        self->deleteLater();
    };
    session()->registerSessionObject(&first);
    session()->registerSessionObject(&second);
    session()->registerSessionObject(third.data());

    session()->clear();
    // The order of disposal is left open: the sum is 1 if first or second is taken first, and 0 if
    // third is, because it unregisters both.
    EXPECT_LE(first.disposed + second.disposed, 1);
    EXPECT_TRUE(session()->sessionObjects().isEmpty());
    delete third.data();
}

TEST_F(SessionTest, SignOffClearsTheSession)
{
    Disposable member;
    session()->registerSessionObject(&member);
    // No plug-in object exists in this test, so the notification alone must make the session clear
    // itself.
    DLNotificationCenter::defaultCenter()->postNotificationName(QString::fromLatin1(KRTUserSignedOffNotification));
    EXPECT_EQ(member.disposed, 1);
    EXPECT_TRUE(session()->sessionObjects().isEmpty());
}

} // namespace
