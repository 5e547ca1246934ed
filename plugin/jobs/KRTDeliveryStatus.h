#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class DLPObjectContext;
class KRTSendJournal;
class KRTTwilioSMSService;

// Posted on the main thread when asking changed a delivery status in the journal.
inline constexpr const char* KRTDeliveryStatusDidChangeNotification = "KRTDeliveryStatusDidChangeNotification";

// Delivery of accepted Twilio messages, asked of the message resource by the journal's
// message ids: queued, sent, delivered, undelivered or failed with its error code. Kept
// on the journal row and as a short line under the text of the contact's SMS note.
class KRTDeliveryStatus
{
public:
    struct Result
    {
        int asked = 0;    // requests made
        int answered = 0; // statuses read
        int changed = 0;  // statuses that differ from what the journal had
        QString failure;  // the first failure to ask, if any
    };

    // Which messages to ask about: accepted, their status still open.
    struct Query
    {
        qint64 jobId = 0; // 0: of every job
        QDateTime since;  // accepted at or after it (null: whenever)
        QDateTime now;    // null: the current time
        // Asks a message again only after a pause that grows with its age (the background's
        // way: a carrier that never reports delivery must not cost a request a minute all day).
        bool spaced = false;
        std::function<bool()> stopped; // asked before each request
    };

    // Reads the Twilio account from the settings, so only on the main thread.
    static Result refresh(KRTSendJournal* journal, qint64 jobId = 0, const QDateTime& since = {});
    // Messages whose status is still open within the background's window (a day), spaced.
    static Result refreshRecent(KRTSendJournal* journal);
    // With a service whose prepareForJob() ran beforehand: touches nothing but the journal's
    // context and the network, so it runs on any thread that owns that context.
    static Result refresh(KRTSendJournal* journal, const KRTTwilioSMSService& service, const Query& query);

    // The background asks about messages of the last day.
    static constexpr qint64 kRecentSeconds = 24 * 3600;
    // Spaced asking: is a message accepted at `acceptedAt` and last asked at `lastAsked` due?
    static bool isDue(const QDateTime& acceptedAt, const QDateTime& lastAsked, const QDateTime& now);

    static bool isFinal(const QString& status);
    // "Delivered", "Undelivered (error 30003)", for the history and the note.
    static QString describe(const QString& status, const QString& errorCode);
    // The note's text: the message, then the status line.
    static QString noteText(const QString& message, const QString& status, const QString& errorCode,
                            const QDateTime& when);

private:
    static Result prepareAndRefresh(KRTSendJournal* journal, const Query& query);
    static QList<QVariantMap> openRows(DLPObjectContext* context, const Query& query);
};
