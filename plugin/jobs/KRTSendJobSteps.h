#pragma once

#include "KRTSendJobRunner.h"
#include "KRTSendJournal.h"

#include <QList>
#include <QString>

class GWContact;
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
    static KRTSendJob createJob(KRTSendJournal* journal, KRTAbstractSMSService* service,
                                const QString& serviceIdentifier, const QString& content,
                                const QList<GWContact*>& contacts, const KRTSendJobRunner::Settings& settings);
    // Notes of accepted messages are made as the service makes them.
    static void fileNotesThrough(KRTSendJournal* journal, KRTAbstractSMSService* service);

    // "Sent 2 of 3." and a line per recipient that did not get the message, with the reason.
    static QString summary(KRTSendJournal* journal, qint64 jobId, int maxLines = 20);
    static bool everyoneAccepted(KRTSendJournal* journal, qint64 jobId);

private:
    static QString text(const QString& key);
};
