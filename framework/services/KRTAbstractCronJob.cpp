#include "KRTAbstractCronJob.h"

#include "KRTLog.h"

#include <exception>

KRTAbstractCronJob::~KRTAbstractCronJob() = default;

void KRTAbstractCronJob::start()
{
    if (!isCancelled()) {
        try {
            main();
        } catch (const std::exception& error) {
            // A job's failure is its own business; the launcher schedules the next run anyway.
            KRT_LOG_WARNING(QStringLiteral("A background job failed: %1").arg(QString::fromUtf8(error.what())));
        }
    }
    m_finished.store(true);
    if (m_completion)
        m_completion();
}
