// The multi client's limit of requests at once: those waiting start in order as others end,
// come back unsent when they waited too long, and can be taken back before they go.
#include "DLCurlSupport.h"
#include "DLHTTPMultiClient.h"
#include "GatewayServer.h"
#include "TwilioGateway.h"

#include <QMap>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

// The client's completion stores responses here by submit id while the test polls. waitFor sleeps
// without running an event loop, so a completion can arrive only from another thread; that is why
// add, size and at take the same mutex.
struct Completions
{
    std::mutex mutex;
    std::map<quint64, DLHTTPMultiResponse> responses;

    void add(quint64 id, const DLHTTPMultiResponse& response)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        responses[id] = response;
    }
    size_t size()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return responses.size();
    }
    DLHTTPMultiResponse at(quint64 id)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // operator[] inserts an empty response for an unknown id, which would raise size(), so ask
        // only for ids that have completed. The copy returned stays valid once the lock is gone.
        return responses[id];
    }
};

// Builds a form POST whose recipient ends in i, so a test can tell the requests apart on the
// server. startWithinMs is how long the request may wait for its turn; the tests pass 0 for those
// that wait until they get one.
DLHTTPRequest message(const GatewayServer& gateway, int i, int startWithinMs = 0)
{
    DLHTTPRequest request;
    request.url = gateway.url() + QStringLiteral("/2010-04-01/Accounts/AC123/Messages.json");
    request.post = true;
    request.body = DLHTTPClient::encodedForm({{QStringLiteral("To"), QStringLiteral("+4179000000%1").arg(i)},
                                              {QStringLiteral("From"), QStringLiteral("+15005550006")},
                                              {QStringLiteral("Body"), QStringLiteral("x")}});
    request.startWithinMs = startWithinMs;
    return request;
}

// Polls at most 1000 times at 5 ms, about 5 seconds, and then looks once more. It asks for at
// least count, so a test that wants an exact number checks size() itself.
bool waitFor(Completions& completions, size_t count)
{
    for (int i = 0; i < 1000 && completions.size() < count; ++i)
        QThread::msleep(5);
    return completions.size() >= count;
}

} // namespace

TEST(DLHTTPMultiClient, WaitingRequestsStartInTurnComeBackUnsentWhenLateAndCanBeTakenBack)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    // The 300 ms settle the order of events: the first request holds the only slot for that long,
    // so the 100 ms of the second run out while it still waits.
    gateway.setReplyDelay(300);
    ASSERT_TRUE(gateway.start());
    Completions completions;
    DLHTTPMultiClient client(4);
    client.setCompletion([&](quint64 id, const DLHTTPMultiResponse& response) { completions.add(id, response); });
    client.setMaxRunning(1);

    // The second waits behind the first, longer than it may: it never reaches the server.
    const quint64 first = client.submit(message(gateway, 0));
    const quint64 late = client.submit(message(gateway, 1, 100));
    const quint64 patient = client.submit(message(gateway, 2));
    ASSERT_TRUE(waitFor(completions, 3));
    EXPECT_EQ(completions.at(first).statusCode, 201);
    EXPECT_FALSE(completions.at(first).notStarted);
    EXPECT_TRUE(completions.at(late).notStarted);
    EXPECT_FALSE(completions.at(late).requestSent);
    EXPECT_EQ(completions.at(patient).statusCode, 201);
    EXPECT_EQ(gateway.requestCount(), 2) << "one at a time, and the late one never went";

    // Taken back while they wait: none of them goes, and no completion runs for them.
    const quint64 running = client.submit(message(gateway, 3));
    // Waits until the server has the request, because takeBackWaiting could otherwise find it
    // still queued and return it with the other two.
    for (int i = 0; i < 1000 && gateway.requestCount() < 3; ++i)
        QThread::msleep(5);
    const quint64 second = client.submit(message(gateway, 4));
    const quint64 third = client.submit(message(gateway, 5));
    EXPECT_EQ(client.takeBackWaiting(), (QList<quint64>{second, third}));
    ASSERT_TRUE(waitFor(completions, 4));
    // Longer than the reply delay of 300 ms, so a request that went out in spite of being taken
    // back would have completed and been counted by now.
    QThread::msleep(400);
    EXPECT_EQ(completions.size(), 4u);
    EXPECT_EQ(completions.at(running).statusCode, 201);
    EXPECT_EQ(gateway.requestCount(), 3);
}

TEST(DLHTTPMultiClient, NetworkThreadsShareTheLimitAndTheConnections)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    gateway.setReplyDelay(300);
    ASSERT_TRUE(gateway.start());
    Completions completions;
    DLHTTPMultiClient client(4, 2);
    client.setCompletion([&](quint64 id, const DLHTTPMultiResponse& response) { completions.add(id, response); });
    client.setMaxRunning(3);
    QList<quint64> ids;
    for (int i = 0; i < 7; ++i)
        ids << client.submit(message(gateway, i));

    // Three at once between both threads, never a fourth while they run.
    for (int i = 0; i < 1000 && gateway.requestCount() < 3; ++i)
        QThread::msleep(5);
    // Still within the 300 ms in which the three requests stay unanswered, so a fourth one started
    // too early would show in the count.
    QThread::msleep(150);
    EXPECT_EQ(gateway.requestCount(), 3);

    ASSERT_TRUE(waitFor(completions, 7));
    QMap<QString, int> sent;
    QSet<int> connections;
    for (const GatewayRequest& request : gateway.requests()) {
        ++sent[request.formValue(QStringLiteral("To"))];
        connections.insert(request.connection);
    }
    EXPECT_EQ(sent.size(), 7);
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_LE(connections.size(), 4) << "the threads' connections together";
    for (quint64 id : ids)
        EXPECT_EQ(completions.at(id).statusCode, 201);
}

TEST(DLHTTPMultiClient, APostOnAKeptAliveConnectionThatDiesComesBackSentNotSentAgain)
{
    TwilioGateway gateway(GatewayServer::Transport::Https);
    gateway.setScript({GatewayReply::accept(), GatewayReply::vanish()});
    ASSERT_TRUE(gateway.start());
    Completions completions;
    // Room for one connection, so the second POST goes out on the one the first reply left open,
    // and the script lets it vanish there.
    DLHTTPMultiClient client(1);
    client.setCAFile(GatewayServer::caCertificateFile());
    client.setCompletion([&](quint64 id, const DLHTTPMultiResponse& response) { completions.add(id, response); });
    const quint64 first = client.submit(message(gateway, 1));
    ASSERT_TRUE(waitFor(completions, 1));
    const quint64 second = client.submit(message(gateway, 2));
    ASSERT_TRUE(waitFor(completions, 2));
    EXPECT_EQ(completions.at(first).statusCode, 201);
    const DLHTTPMultiResponse died = completions.at(second);
    // The failure comes with requestSent set and connectFailed clear, which lets a caller tell
    // this case from a request that never reached the server.
    EXPECT_TRUE(died.failed());
    EXPECT_TRUE(died.requestSent) << "the server may have acted on it";
    EXPECT_FALSE(died.connectFailed);
    EXPECT_EQ(died.errorText, DLCurlResendRefusedText());
    EXPECT_EQ(gateway.requestCount(), 2) << "sent again behind the caller's back";
}
