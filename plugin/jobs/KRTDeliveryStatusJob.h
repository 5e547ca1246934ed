#pragma once

#include <KRTAbstractCronJob.h>

#include <QString>

#include <functional>
#include <memory>

class DLPObjectContext;
class KRTTwilioSMSService;

// While the host runs: asks Twilio, once a minute, how the last day's accepted messages
// whose status is still open were delivered. The Twilio account and the database are taken
// on the main thread when the job is made; the asking runs on the launcher's thread with a
// connection of its own (rows and notes change there), and the main thread is told when
// something changed.
class KRTDeliveryStatusJob : public KRTAbstractCronJob
{
public:
    // WRENLO_DELIVERY_POLL_SECONDS shortens both delays (demos); else 15 s, then 60 s.
    static double initialExecutionDelay();
    static double executionDelay();

    KRTDeliveryStatusJob();
    ~KRTDeliveryStatusJob() override;

    // Registers the job with the shared cron launcher, once.
    static void install();

protected:
    void main() override;

private:
    QString m_database;
    std::function<std::unique_ptr<DLPObjectContext>()> m_open;
    std::unique_ptr<KRTTwilioSMSService> m_service;
};
