#pragma once

#include <QDateTime>
#include <QString>

class KRTSendJournal;

// Delivery of accepted Twilio messages, asked of the message resource by the journal's
// message ids: queued, sent, delivered, undelivered or failed with its error code. Kept
// on the journal row and as a short line under the text of the contact's SMS note.
class KRTDeliveryStatus
{
public:
    struct Result
    {
        int asked = 0;
        int changed = 0;
        QString failure;   // the first failure to ask, if any
    };

    // Every accepted message of the job (0: of every job) whose status may still change,
    // sent after `since` (null: whenever).
    static Result refresh(KRTSendJournal* journal, qint64 jobId = 0, const QDateTime& since = {});
    // Messages whose status is still open within the background's window (a day).
    static Result refreshRecent(KRTSendJournal* journal);

    static bool isFinal(const QString& status);
    // "Delivered", "Undelivered (error 30003)", for the history and the note.
    static QString describe(const QString& status, const QString& errorCode);
    // The note's text: the message, then the status line.
    static QString noteText(const QString& message, const QString& status, const QString& errorCode,
                            const QDateTime& when);
};
