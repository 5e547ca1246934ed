#include "KRTDeliveryStatusJob.h"

#include "KRTDeliveryStatus.h"
#include "KRTScheduledSendJob.h"
#include "KRTSendJournal.h"
#include "KRTTwilioSMSService.h"

#include <KRTCronJobLauncher.h>
#include <KRTLog.h>
#include <KRTPlugin.h>

#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>

#include <QCoreApplication>
#include <QMetaObject>

namespace {

double pollSeconds(double standard)
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("WRENLO_DELIVERY_POLL_SECONDS").toDouble(&ok);
    return ok && seconds > 0 ? seconds : standard;
}

// On the main thread, after a run that asked something.
void statusesAsked(const QString& database, const KRTDeliveryStatus::Result& result)
{
    // Said once, not every minute while the server cannot be reached.
    static QString lastFailure;
    if (result.failure != lastFailure && !result.failure.isEmpty())
        KRT_LOG_WARNING(QStringLiteral("The delivery status of sent messages could not be asked: %1. "
                                       "It is asked again later.")
                            .arg(result.failure));
    lastFailure = result.failure;
    // The signed-in context reads the notes afresh with its next fetch. Signed off, or in
    // another database, meanwhile: nobody to tell.
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!result.changed || !context || context->databaseName() != database)
        return;
    DLNotificationCenter::defaultCenter()->postNotificationName(
        QString::fromLatin1(KRTDeliveryStatusDidChangeNotification));
}

} // namespace

double KRTDeliveryStatusJob::initialExecutionDelay()
{
    return pollSeconds(15.0);
}

double KRTDeliveryStatusJob::executionDelay()
{
    return pollSeconds(60.0);
}

KRTDeliveryStatusJob::KRTDeliveryStatusJob()
{
    // Made on the main thread: the settings and the signed-in database are read here only.
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context)
        return;
    auto service = std::make_unique<KRTTwilioSMSService>();
    QString reason;
    // Without an account (or with a server that would get the secret in the clear) nothing is asked.
    if (!service->prepareForJob(&reason) || service->accountSid().isEmpty())
        return;
    m_database = context->databaseName();
    m_open = context->opener();
    m_service = std::move(service);
}

KRTDeliveryStatusJob::~KRTDeliveryStatusJob() = default;

void KRTDeliveryStatusJob::install()
{
    KRTCronJobLauncher::sharedCronJobLauncher()->registerJobWithClass<KRTDeliveryStatusJob>();
}

void KRTDeliveryStatusJob::main()
{
    if (!m_service || isCancelled())
        return;
    KRTDeliveryStatus::Result result;
    try {
        // A connection of this thread: the signed-in one belongs to the main thread.
        const std::unique_ptr<DLPObjectContext> context = m_open();
        KRTSendJournal journal(context.get());
        KRTDeliveryStatus::Query query;
        query.now = KRTScheduledSendJob::now();
        query.since = query.now.addSecs(-KRTDeliveryStatus::kRecentSeconds);
        query.spaced = true;
        query.stopped = [this] { return isCancelled(); };
        result = KRTDeliveryStatus::refresh(&journal, *m_service, query);
    } catch (const DLException& error) {
        KRT_LOG_WARNING(
            QStringLiteral("The delivery status of sent messages could not be kept: %1").arg(error.reason()));
        return;
    }
    if (result.asked == 0)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [database = m_database, result] { statusesAsked(database, result); },
        Qt::QueuedConnection);
}
