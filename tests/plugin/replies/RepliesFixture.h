/*
 * Sets up tests that bring customers' replies into the database. SetUp directs the plug-in to a
 * local HTTP gateway and stores the settings an account needs; receive then puts messages on that
 * gateway, and fetch pulls them in through a fetcher built from those settings. Tests read the
 * outcome back by SQL with count. The test parameter names the backend.
 */
#pragma once

#include "DeliveryFixture.h"

#include <KRTInboxFetcher.h>
#include <KRTInboxStore.h>
#include <KRTOptOutList.h>

#include <TwilioGateway.h>

// A signed-in plug-in on a fresh database of the backend, a Twilio-like gateway holding
// the customers' messages, and the account's sender number +15005550006.
class RepliesFixture : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    static constexpr const char* kSender = "+15005550006";

    QString backend() const override { return QString::fromLatin1(GetParam()); }
    void SetUp() override
    {
        DeliveryFixture::SetUp();
        // A skip or fatal failure in the base returns only from the base's own SetUp, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        sendThroughTwilioGateway(gateway);
        KRTDefaults* defaults = KRTDefaults::sharedDefaults();
        defaults->setPhoneRegion("US");
        defaults->setSelectedService("twilio");
        defaults->setLabelTokens({"mobile"});
    }

    KRTInboxFetcher::Account account() const
    {
        KRTInboxFetcher::Account a;
        QString reason;
        EXPECT_TRUE(KRTInboxFetcher::accountFromSettings(&a, &reason)) << reason.toStdString();
        return a;
    }

    // One fetch on the signed-in database, `pageSize` messages a page.
    KRTInboxFetcher::Result fetch(int pageSize = 1000)
    {
        // Store and fetcher are new on each call, so nothing held in these two objects carries
        // over from one fetch to the next.
        KRTInboxStore store(context.get());
        KRTInboxFetcher fetcher(&store, account());
        fetcher.setPageSize(pageSize);
        return fetcher.fetch();
    }

    // A customer's message to the sender number, `secondsAgo` before now.
    QString receive(const QString& from, const QString& body, int secondsAgo = 60, int media = 0)
    {
        return gateway.addInbound(from, QString::fromLatin1(kSender), body, media,
                                  QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
    }

    GWContact* contact(const QString& firstName, const QString& number, const QString& lastName = {})
    {
        GWPhone* phone = recipient(firstName, number);
        if (!lastName.isEmpty()) {
            phone->contact()->setValueForKey(lastName, QStringLiteral("lastName"));
            context->saveChanges();
        }
        return phone->contact();
    }

    qint64 idOf(GWContact* c) const { return c->primaryKeyValue().toLongLong(); }

    int count(const QString& sql, const QVariantList& bound = {})
    {
        // A query without rows also gives 0, because value(0) of an empty list is a default value.
        return context->executeRawSQLValues(sql, bound).value(0).value(0).toInt();
    }

    TwilioGateway gateway{GatewayServer::Transport::Http};
};
