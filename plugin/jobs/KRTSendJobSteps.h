#pragma once

#include "KRTSendJobRunner.h"
#include "KRTSendJournal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class GWContact;
class GWPhone;
class KRTAbstractSMSService;

// What the Send SMS window and wrenlo-send share around a send job: the checks before the
// first request, the job with its merged texts, the notes and the summary.
class KRTSendJobSteps
{
public:
    // A user text when the message cannot be sent at all (empty or only white space), else empty.
    static QString refusalForMessage(const QString& content);
    // A user text when the stored identifier names no service, else empty.
    static QString refusalForService(const QString& serviceIdentifier);

    // Merges the message for every contact with a mobile number (the principal's rule) and
    // writes the job with all its recipients in one transaction.
    // A dry run's job (`dryRun`) is never sent.
    static KRTSendJob createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                const QString& serviceIdentifier, const QString& content,
                                const QList<GWContact*>& contacts, const KRTSendJobRunner::Settings& settings,
                                bool dryRun = false);
    // The same with each contact's phone given (none: the contact is left out).
    static KRTSendJob createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                const QString& serviceIdentifier, const QString& content,
                                const QList<GWContact*>& contacts, const QList<GWPhone*>& phones,
                                const KRTSendJobRunner::Settings& settings, bool dryRun = false);

    // wrenlo-send's road for the contacts matching a qualifier, read a batch at a time so that
    // memory does not grow with them: the Send SMS command's rules per batch (a mobile number,
    // not opted out), each number once unless `eachContact` (merged for the first of its
    // contacts), each merged text written as it is made, all in one transaction. Those left
    // out are named at the end, and `confirm` decides whether the others get the message;
    // when it declines, nothing of the job is written.
    struct LeftOut
    {
        qsizetype withoutMobile = 0;
        qsizetype optedOut = 0;
        QStringList namesWithoutMobile; // the first few of each, to be shown
        QStringList namesOptedOut;
        bool isEmpty() const { return withoutMobile == 0 && optedOut == 0; }
    };
    static constexpr qsizetype ListedNames = 200;
    using ConfirmLeftOut = std::function<bool(const LeftOut& leftOut, bool othersLeft)>;
    struct StreamedJob
    {
        std::optional<KRTSendJob> job; // none: nothing was written
        qint64 matched = 0;            // contacts the qualifier found
    };
    static StreamedJob createJobForQualifier(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                             const QString& serviceIdentifier, const QString& content,
                                             const QString& qualifier, const KRTSendJobRunner::Settings& settings,
                                             bool eachContact, const ConfirmLeftOut& confirm);

    using ServiceFactory = std::function<std::unique_ptr<KRTAbstractSMSService>(const QString& identifier)>;
    struct ResumeOptions
    {
        // Workers and the scheduled send share a running job with other senders; everyone
        // else continues a job alone and refuses one that a live sender is sending.
        bool shared = false;
        bool worker = false;
        std::optional<double> messagesPerSecond;
        std::optional<int> concurrency;
        std::optional<int> requestTimeoutMs;
        ServiceFactory serviceFactory; // empty: KRTAbstractSMSService::serviceForIdentifier
        bool releaseObjects = false;   // see KRTSendJobRunner::Settings
    };
    // The one way a job goes on, for every road: what a sender that is gone left is
    // recovered, the uncertain are looked up (each claimed first), the job is marked
    // running and a runner starts on it. None with `refusal` when it cannot go on.
    static std::unique_ptr<KRTSendJobRunner> resume(KRTSendJournal* journal, qint64 jobId, const ResumeOptions& options,
                                                    QString* refusal, int* lookedUp = nullptr);
    // Whether Resume can continue the job: something is left to send, it is no dry run, and
    // nobody is sending it (stopped, or its sender is gone).
    static bool isResumable(KRTSendJournal* journal, const KRTSendJob& job);
    static bool isDryRun(const KRTSendJob& job);

    // "Sent 2 of 3." and a line per recipient that did not get the message, with the reason.
    // With a runner whose journal failed, its sentence comes first.
    static QString summary(KRTSendJournal* journal, qint64 jobId, int maxLines = 20,
                           const KRTSendJobRunner* runner = nullptr);
    static bool everyoneAccepted(KRTSendJournal* journal, qint64 jobId);

private:
    static QString text(const QString& key);
};
