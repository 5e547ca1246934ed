/*
 * Polls for received messages as a cron job and reports the outcome on the main thread. The
 * constructor takes the account from the settings and the database name and connection opener from
 * the signed-in context; main() opens its own connection, runs one fetch through fetchNow() and
 * queues the result to fetched(). There a changed failure is logged and, if messages were stored,
 * the notification goes out. A job made without a context or an account does nothing when run.
 */
#include "KRTInboxJob.h"

#include "KRTInboxStore.h"

#include <DLBundle.h>

#include <KRTCronJobLauncher.h>
#include <KRTLog.h>
#include <KRTPlugin.h>

#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// An unset, non-numeric, zero or negative variable gives `standard`; "2.5" gives 2.5 seconds for
// both delays.
double pollSeconds(double standard)
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("WRENLO_INBOX_POLL_SECONDS").toDouble(&ok);
    return ok && seconds > 0 ? seconds : standard;
}

// On the main thread, after a fetch.
void fetched(const QString& database, const KRTInboxFetcher::Result& result)
{
    // Said once, not every minute while the server cannot be reached.
    static QString lastFailure;
    if (result.failure != lastFailure && !result.failure.isEmpty())
        KRT_LOG_WARNING(result.failure);
    // Success clears it, so a failure that returns after a good fetch is logged again.
    lastFailure = result.failure;
    DLPObjectContext* context = KRTPlugin::objectContext();
    // The user may have signed out or into another database since the fetch began.
    if (result.stored == 0 || !context || context->databaseName() != database)
        return;
    DLNotificationCenter::defaultCenter()->postNotificationName(QString::fromLatin1(KRTInboxDidChangeNotification));
}

} // namespace

double KRTInboxJob::initialExecutionDelay()
{
    return pollSeconds(10.0);
}

double KRTInboxJob::executionDelay()
{
    return pollSeconds(60.0);
}

KRTInboxJob::KRTInboxJob()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context)
        return;
    auto account = std::make_unique<KRTInboxFetcher::Account>();
    QString reason;
    // Without a Twilio account (or with a server that would get the secret in the clear) nothing is fetched.
    if (!KRTInboxFetcher::accountFromSettings(account.get(), &reason))
        return;
    m_database = context->databaseName();
    m_open = context->opener();
    // Set last: main() takes a null m_account to mean that the constructor returned early.
    m_account = std::move(account);
}

KRTInboxJob::~KRTInboxJob() = default;

void KRTInboxJob::install()
{
    KRTCronJobLauncher::sharedCronJobLauncher()->registerJobWithClass<KRTInboxJob>();
}

KRTInboxFetcher::Result KRTInboxJob::fetchNow(DLPObjectContext* context, const KRTInboxFetcher::Account& account,
                                              const std::function<bool()>& stopped)
{
    KRTInboxStore store(context);
    KRTInboxFetcher fetcher(&store, account);
    return fetcher.fetch(stopped);
}

void KRTInboxJob::main()
{
    if (!m_account || isCancelled())
        return;
    KRTInboxFetcher::Result result;
    try {
        // A connection of this thread: the signed-in one belongs to the main thread.
        const std::unique_ptr<DLPObjectContext> context = m_open();
        result = fetchNow(context.get(), *m_account, [this] { return isCancelled(); });
    } catch (const DLException& error) {
        result.failure
            = DLLocalizeString(QStringLiteral("KRTInboxJob"), QStringLiteral("Inbox.NotStored")).arg(error.reason());
    }
    // The lambda holds copies instead of `this`, so it does not need the job to outlive the fetch.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [database = m_database, result] { fetched(database, result); },
        Qt::QueuedConnection);
}
