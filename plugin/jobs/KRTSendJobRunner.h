#pragma once

#include "KRTQuietHours.h"
#include "KRTSendJournal.h"

#include <DLHTTPMultiClient.h>

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class DLHTTPMultiClient;
struct DLHTTPRequest;
struct KRTSMSVerdict;
class KRTAbstractSMSService;
class QTimer;

// Sends the pending recipients of one journal job through a service, off the caller's
// thread for the network: several requests in flight (bounded by a concurrency and a
// messages-per-second setting), each marked in flight and committed before it goes out,
// its outcome and note committed together after. Runs on the thread that owns the
// journal's context, from its event loop.
//
// Where the service can look a message up afterwards (Twilio), no rate is set, several
// requests may be on their way at once and a refusal does not stop the send, the
// journal is written in groups: a group of recipients is marked in flight in one
// transaction and handed to the network at once (no more than the concurrency on their way),
// and outcomes with their notes are committed a group at a time, every few milliseconds.
// A crash then leaves an accepted message in flight at worst, which a resume looks up; one
// marked but not yet started goes back unsent when it waits too long, and is marked again.
class KRTSendJobRunner : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        double messagesPerSecond = 0; // 0: no limit
        int concurrency = 1;
        int maxAttempts = 5;     // per recipient, for 429, 5xx and failed connects
        int backoffBaseMs = 500; // doubles per attempt; Retry-After when longer
        int requestTimeoutMs = 30000;
        int claimBatch = 200;
        int leaseSeconds = 120;
        KRTQuietHours quietHours; // recipients in their quiet hours wait for the hours to end
        bool worker = false;      // one of several workers: leaves the job running for the others
                                  // (and claims smaller batches, so the others get their share)
        // A refused recipient stops the rest of the send (else it is recorded and the send goes on).
        bool stopAtFirstRefusal = false;
        int lookUpGraceMs = -1; // -1: lookUpGraceMs(requestTimeoutMs)
        // Lets go of the context's objects (the notes written, their contacts) every few hundred
        // outcomes, so a long send keeps only what it uses. Only where nothing else holds
        // objects of the context while the job runs (wrenlo-send).
        bool releaseObjects = false;
    };

    // The service and message settings a job runs with: stored per service, then `overrides`.
    static Settings settingsForService(const QString& serviceIdentifier);
    // Those of a job as it was started: the service's, then what the job row keeps.
    static Settings settingsForJob(const KRTSendJob& job);
    // What the job row keeps of the settings, so that a resume sends the same way.
    static QVariantMap storedSettings(const Settings& settings);

    KRTSendJobRunner(KRTSendJournal* journal, std::unique_ptr<KRTAbstractSMSService> service, qint64 jobId,
                     const Settings& settings, QObject* parent = nullptr);
    ~KRTSendJobRunner() override;

    // Starts sending; false (with a reason in stopReason()) when the service cannot start.
    bool start();
    // No new requests; those in flight finish and are recorded, then finished() follows.
    void cancel();
    // A worker told to stop: no new requests, those in flight finish and are recorded, the
    // claimed recipients go back to pending, and the job goes on for the other workers.
    void leave();
    // Stops at once (the database is going away): what is on its way becomes uncertain.
    void abandon();
    bool isRunning() const { return m_running; }

    qint64 jobId() const { return m_jobId; }
    const KRTAbstractSMSService* service() const { return m_service.get(); }
    int handled() const { return m_handled; } // recipients with an outcome, of this job
    int total() const { return m_total; }
    int acceptedThisRun() const { return m_acceptedThisRun; }
    QString stopReason() const { return m_stopReason; }
    // The journal could not be written: messages that went out are not recorded yet.
    bool journalFailed() const { return m_journalFailed; }
    int unrecordedCount() const { return m_unrecorded; }

    // Asks the service about every uncertain recipient of the job (Twilio: its Messages
    // list), each claimed first so no other process asks about it at once: one found becomes
    // accepted with its note, one that provably never arrived goes back to pending, the rest
    // stay uncertain. Answers the number resolved; `stillRecent`, when given, the uncertain
    // ones too recent to count as never arrived.
    static int resolveUncertain(KRTSendJournal* journal, KRTAbstractSMSService* service, qint64 jobId,
                                int* stillRecent = nullptr);
    // Accepted messages are filed as notes through the service, with their outcome.
    // `asRows`: written as rows, their contacts not loaded (KRTSendJournal::setNoteRows).
    static void fileNotesThrough(KRTSendJournal* journal, KRTAbstractSMSService* service, bool asRows = false);
    // How old an unlisted message must be before it counts as never arrived.
    static qint64 lookUpGraceMs(int requestTimeoutMs);

signals:
    void progress(int handled, int total);
    void finished();

private:
    struct Active
    {
        KRTSendRecipient recipient;
        int attempts = 0;
        QDateTime sentAt;    // when its last request went out
        bool lookUp = false; // the server failed after taking it: look it up before sending again
        // Its number sent came from the journal, as the job checked it when it was made.
        bool numberChecked = false;
    };

    void pump();
    // Whether the journal is written a group at a time (see above).
    bool writesInGroups() const;
    // Requests handed to the network and still waiting to start come back unsent.
    void takeBackWaiting();
    // The recipients waiting to be sent again go back to pending.
    void takeBackReady();
    // An outcome putting `active` back to pending: nothing of it went out this time.
    void addBackToPending(const Active& active, int attempts);
    void addOutcome(const KRTSendOutcome& outcome);
    // A claimed recipient whose quiet hours it is: not sent in this run (see m_quietUntil).
    bool holdForQuietHours(KRTSendRecipient& recipient);
    void schedulePump(int delayMs);
    void send(const Active& active);
    void completed(quint64 requestId, const DLHTTPMultiResponse& response);
    void startLookUp(const Active& active, const DLHTTPRequest& request);
    void lookedUp(const Active& active, const KRTSMSVerdict& verdict);
    void retryLater(const Active& active, int waitMs);
    void journalFailure(const QString& reason);
    void settle();
    void deliverWithoutNetwork(quint64 key);
    void conclude(const Active& active, const KRTSMSVerdict& verdict);
    void stop(const QString& reason);
    // Records what is due and marks `starting` in flight; answers those not marked (not ours).
    // With `takeLimit`, up to that many pending recipients go straight into flight as well (`taken`).
    QList<qint64> flush(const QList<qint64>& starting, int takeLimit = 0, QList<KRTSendRecipient>* taken = nullptr);
    void finishIfDone();
    bool jobStillRunning();
    // The recipient replied STOP: the number goes on the database's opt-out list.
    void recordOptOut(const QString& numberSent, const KRTSMSVerdict& verdict);
    void readOptOuts();

    KRTSendJournal* m_journal;
    std::unique_ptr<KRTAbstractSMSService> m_service;
    qint64 m_jobId;
    Settings m_settings;
    QString m_owner;
    // Replies the network thread hands over, taken a batch at a time.
    struct Completions
    {
        std::mutex mutex;
        std::vector<std::pair<quint64, DLHTTPMultiResponse>> ended;
    };
    std::shared_ptr<Completions> m_completions = std::make_shared<Completions>();
    std::unique_ptr<DLHTTPMultiClient> m_client;
    QList<KRTSendRecipient> m_queue;       // claimed, not yet sent
    QList<Active> m_ready;                 // retries whose wait is over
    QHash<quint64, Active> m_inFlight;     // by request id
    QHash<quint64, Active> m_lookUps;      // look-ups after a server failure, by request id
    int m_waiting = 0;                     // retries still waiting
    quint64 m_localKey = quint64(1) << 62; // keys of deliveries without the network
    QList<KRTSendOutcome> m_outcomes;      // not yet committed
    qint64 m_firstOutcomeMs = -1;          // when the oldest of them came
    int m_ahead = 0;                       // requests handed to the network beyond the concurrency
    qint64 m_rateWindowMs = 0;             // completions counted since then, to size m_ahead
    int m_rateWindowCount = 0;
    bool m_running = false;
    bool m_stopping = false;
    bool m_claimedAll = false;
    bool m_pumpScheduled = false;
    int m_handled = 0;
    int m_total = 0;
    int m_acceptedThisRun = 0;
    bool m_journalFailed = false;
    int m_unrecorded = 0; // accepted or uncertain outcomes the journal did not take
    int m_recordedSinceRelease = 0;
    QString m_stopReason;
    QElapsedTimer m_clock;
    qint64 m_nextSlotMs = 0;
    qint64 m_lastLeaseRenewMs = 0;
    qint64 m_lastJobCheckMs = 0;
    // Numbers that replied STOP, also after the job was made; read again while it runs.
    QSet<QString> m_optedOut;
    qint64 m_lastOptOutReadMs = 0;
    QTimer* m_pumpTimer = nullptr;
    QDateTime m_quietUntil; // the earliest end of the quiet hours of a recipient held back
};
