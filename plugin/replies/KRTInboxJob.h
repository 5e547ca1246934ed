#pragma once

#include "KRTInboxFetcher.h"

#include <KRTAbstractCronJob.h>

#include <QString>

#include <functional>
#include <memory>

class DLPObjectContext;

// Posted on the main thread when a fetch stored new messages (object: none).
inline constexpr const char* KRTInboxDidChangeNotification = "KRTInboxDidChangeNotification";

// While the host runs and a user is signed in: fetches the replies to the account's numbers
// once a minute. The account and the database are taken on the main thread when the job
// is made; the fetch runs on the launcher's thread with a connection of its own.
class KRTInboxJob : public KRTAbstractCronJob
{
public:
    // WRENLO_INBOX_POLL_SECONDS shortens both delays (demos); else 10 s, then 60 s.
    static double initialExecutionDelay();
    static double executionDelay();

    KRTInboxJob();
    ~KRTInboxJob() override;

    static void install();

    // One fetch on a connection of the caller's thread; what `wrenlo-send inbox` and the
    // worker run. Failures come back in the result.
    static KRTInboxFetcher::Result fetchNow(DLPObjectContext* context, const KRTInboxFetcher::Account& account,
                                            const std::function<bool()>& stopped = {});

protected:
    void main() override;

private:
    QString m_database;
    std::function<std::unique_ptr<DLPObjectContext>()> m_open;
    std::unique_ptr<KRTInboxFetcher::Account> m_account;
};
