/*
 * Checks which handlers DLNotificationCenter runs for a post, and when a registration ends. A
 * registration joins an observer, a name, a sender and a handler; a post runs those whose name and
 * sender both fit. The handlers write to local variables, and the center comes from
 * defaultCenter(), so the tests remove the observers they leave registered.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>

#include <memory>

#include "DLNotificationCenter.h"

TEST(DLNotificationCenterTest, DeliversByNameAndSender)
{
    auto* center = DLNotificationCenter::defaultCenter();
    QObject observer, senderA, senderB;
    QStringList seen;
    // A null sender in a registration means any sender; an empty name, as in the third
    // registration, means any name.
    center->addObserver(&observer, "A", nullptr, [&](const DLNotification& n) { seen << "any:" + n.name; });
    center->addObserver(&observer, "A", &senderA,
                        [&](const DLNotification& n) { seen << "fromA:" + n.userInfo.value("k").toString(); });
    center->addObserver(&observer, {}, &senderB, [&](const DLNotification& n) { seen << "allFromB:" + n.name; });

    center->postNotificationName("A", &senderA, {{"k", "v"}});
    center->postNotificationName("A", &senderB);
    center->postNotificationName("B", &senderB);
    center->postNotificationName("C");
    // The post of "A" from senderB fits two registrations, which run in the order they were added.
    // "B" reaches only the nameless one, and "C", without a sender, reaches none.
    EXPECT_EQ(seen, (QStringList{"any:A", "fromA:v", "any:A", "allFromB:A", "allFromB:B"}));
    center->removeObserver(&observer);
}

TEST(DLNotificationCenterTest, RemovalExplicitByNameAndByDestruction)
{
    auto* center = DLNotificationCenter::defaultCenter();
    int kept = 0, removed = 0, destroyed = 0;
    QObject observer;
    center->addObserver(&observer, "X", nullptr, [&](const DLNotification&) { ++kept; });
    center->addObserver(&observer, "Y", nullptr, [&](const DLNotification&) { ++removed; });
    auto transient = std::make_unique<QObject>();
    center->addObserver(transient.get(), "X", nullptr, [&](const DLNotification&) { ++destroyed; });

    // Removal by name ends only the "Y" registration; the same observer's "X" handler must still
    // run.
    center->removeObserver(&observer, "Y");
    // No removeObserver call for this one: destroying the observer has to end its registration by
    // itself.
    transient.reset();
    center->postNotificationName("X");
    center->postNotificationName("Y");
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(destroyed, 0);
    center->removeObserver(&observer);
}

TEST(DLNotificationCenterTest, HandlersMayChangeObserversWhileDelivering)
{
    auto* center = DLNotificationCenter::defaultCenter();
    QObject first, second;
    int firstCalls = 0, secondCalls = 0, lateCalls = 0;
    QObject late;
    center->addObserver(&first, "N", nullptr, [&](const DLNotification&) {
        ++firstCalls;
        center->removeObserver(&second); // removed before its turn: not called
        center->addObserver(&late, "N", nullptr, [&](const DLNotification&) { ++lateCalls; });
    });
    center->addObserver(&second, "N", nullptr, [&](const DLNotification&) { ++secondCalls; });

    center->postNotificationName("N");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(lateCalls, 0); // added during delivery: from the next post on
    // Without this, the next post would run the first handler again and register late a second
    // time.
    center->removeObserver(&first);
    center->postNotificationName("N");
    EXPECT_EQ(lateCalls, 1);
    center->removeObserver(&late);
}

TEST(DLNotificationCenterTest, DestroyedSenderMatchesNothing)
{
    auto* center = DLNotificationCenter::defaultCenter();
    QObject observer;
    int calls = 0;
    auto sender = std::make_unique<QObject>();
    center->addObserver(&observer, "S", sender.get(), [&](const DLNotification&) { ++calls; });
    // The registration now has no living sender. It must not turn into one for any sender, though
    // a null sender means just that when registering; hence one post without a sender and one with
    // another.
    sender.reset();
    center->postNotificationName("S");
    center->postNotificationName("S", &observer);
    EXPECT_EQ(calls, 0);
    center->removeObserver(&observer);
}
