#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class DLPObject;
class DLPObjectContext;

// Running while a sender or the workers work on it, stopped with recipients left (pending
// or uncertain), finished when every recipient has an outcome.
enum class KRTJobState { Running, Stopped, Finished };

// Where one recipient of a send is.
enum class KRTRecipientState {
    Pending,
    Claimed,  // taken by a sender, not yet sent
    InFlight, // committed before its request goes out
    Accepted,
    Rejected,
    Skipped,
    Uncertain, // may or may not have gone out
    LookingUp  // uncertain, being asked about by one process
};

// The one text form of each state, as the database keeps it ("in_flight"), and back; a
// text that names no state reads as the first one, a value that is no state has no text.
QString krtStateText(KRTJobState state);
QString krtStateText(KRTRecipientState state);
KRTJobState krtJobState(const QString& text);
KRTRecipientState krtRecipientState(const QString& text);

// A send as the database keeps it: who started it, when, through which service, the
// message as written, and its state.
struct KRTSendJob
{
    static constexpr KRTJobState Running = KRTJobState::Running;
    static constexpr KRTJobState Stopped = KRTJobState::Stopped;
    static constexpr KRTJobState Finished = KRTJobState::Finished;
    // runner: "local" for the process that created it, "workers" for `wrenlo-send worker`.
    static constexpr const char* Local = "local";
    static constexpr const char* Workers = "workers";

    qint64 id = 0;
    QString createdBy;
    QDateTime createdAt;
    QDateTime startAt; // null: at once
    QString service;   // the service identifier
    QString content;   // the message as written, merge fields still encoded
    KRTJobState state = KRTJobState::Running;
    QString stopReason;
    QString runner = QString::fromLatin1(Local);
    qint64 total = 0;
    QDateTime finishedAt;
    QVariantMap settings;                 // rate, concurrency, sender, ... as the job was started
    QHash<KRTRecipientState, int> counts; // recipients per state (filled by the readers)

    int count(KRTRecipientState recipientState) const { return counts.value(recipientState); }
};

// One recipient of a send.
struct KRTSendRecipient
{
    static constexpr KRTRecipientState Pending = KRTRecipientState::Pending;
    static constexpr KRTRecipientState Claimed = KRTRecipientState::Claimed;
    static constexpr KRTRecipientState InFlight = KRTRecipientState::InFlight;
    static constexpr KRTRecipientState Accepted = KRTRecipientState::Accepted;
    static constexpr KRTRecipientState Rejected = KRTRecipientState::Rejected;
    static constexpr KRTRecipientState Skipped = KRTRecipientState::Skipped;
    static constexpr KRTRecipientState Uncertain = KRTRecipientState::Uncertain;
    static constexpr KRTRecipientState LookingUp = KRTRecipientState::LookingUp;

    qint64 id = 0;
    qint64 jobId = 0;
    int position = 0;
    qint64 contactId = 0;
    QString contactName;
    QString number;     // as stored in the host
    QString numberSent; // as handed to the provider
    QString mergedText;
    KRTRecipientState state = KRTRecipientState::Pending;
    QString providerMessageId;
    QString errorCode;
    QString errorMessage;
    QString skipReason;
    int attempts = 0;
    QDateTime inFlightAt;
    QDateTime finishedAt;
    QString deliveryStatus;
    QDateTime deliveryUpdatedAt;
    QString leaseOwner;
    QDateTime leaseUntil;

    bool isOpen() const; // pending, claimed, in flight, uncertain or being looked up
};

// What became of one request.
struct KRTSendOutcome
{
    qint64 recipientId = 0;
    // The state the row must have now, held by the recording owner; a row another process
    // took over meanwhile keeps what that one wrote.
    KRTRecipientState fromState = KRTRecipientState::InFlight;
    // accepted, rejected, skipped, uncertain or pending (not sent after all)
    KRTRecipientState state = KRTRecipientState::Pending;
    QString numberSent;
    QString messageId;
    QString errorCode;
    QString errorMessage;
    int attempts = 0;
    // An accepted message gets its note in the same transaction.
    qint64 contactId = 0;
    QString mergedText;
};

// The send journal in the host database. Every change is one transaction; an accepted
// outcome and its note are written together, so the notes always equal the accepted messages.
class KRTSendJournal
{
public:
    // Makes the note of an accepted message in the context, unsaved (the journal saves it
    // with the outcome, or drops it when that fails).
    using NoteMaker = std::function<DLPObject*(qint64 contactId, const QString& text)>;

    explicit KRTSendJournal(DLPObjectContext* context);

    DLPObjectContext* context() const { return m_context; }
    void setNoteMaker(NoteMaker maker);
    // Instead, the note of each accepted message written as a row without loading its
    // contact: for a context no one else looks at. `row(text)` answers the note's keys and
    // values but the contact; a contact that is gone or in the trash gets none.
    using NoteRow = std::function<QVariantMap(const QString& text)>;
    void setNoteRows(NoteRow row);

    // The job and all its recipients with their merged texts, in one transaction.
    KRTSendJob createJob(KRTSendJob job, const QList<KRTSendRecipient>& recipients);
    // The same with the `count` recipients made one at a time by `recipientAt` (0 to count - 1,
    // in order), each written as it is made: a long send never holds all of them. Nothing of
    // the job is written when `recipientAt` throws.
    using RecipientMaker = std::function<KRTSendRecipient(qint64 index)>;
    KRTSendJob createJob(KRTSendJob job, qint64 count, const RecipientMaker& recipientAt);
    // The same with the recipients `produce` hands to its sink, however many, in order: the
    // total is what it handed. Nothing of the job is written when `produce` throws.
    using RecipientSink = std::function<void(const KRTSendRecipient&)>;
    KRTSendJob createJob(KRTSendJob job, const std::function<void(const RecipientSink&)>& produce);

    QList<KRTSendJob> jobs(int limit = 50) const; // newest first
    std::optional<KRTSendJob> job(qint64 id) const;
    // The job's state alone, without counting its recipients: cheap to ask often.
    std::optional<KRTJobState> jobState(qint64 id) const;
    // In position order; all states when `states` is empty.
    QList<KRTSendRecipient> recipients(qint64 jobId, const QList<KRTRecipientState>& states = {}) const;

    // Takes up to `limit` pending recipients of the job for `owner` (PostgreSQL: SELECT ...
    // FOR UPDATE SKIP LOCKED, so concurrent senders never take the same row).
    QList<KRTSendRecipient> claim(qint64 jobId, const QString& owner, int limit, const QDateTime& leaseUntil);
    // The oldest running job handed to the workers that has pending recipients and whose
    // start time has come by `now` (null: the current time), or 0.
    qint64 nextWorkerJob(const QDateTime& now = {}) const;
    // A job that waits for its time to start (null: at once).
    void setJobStartAt(qint64 jobId, const QDateTime& startAt);

    // What record() could not write because the rows were no longer the owner's.
    struct Lost
    {
        QList<qint64> outcomes; // recipient ids whose outcome was not written (nor their notes)
        QList<qint64> inFlight; // claimed rows not marked in flight: they must not be sent
        bool isEmpty() const { return outcomes.isEmpty() && inFlight.isEmpty(); }
    };
    // One step of a sender, one transaction: the outcomes (with notes for the accepted),
    // then `inFlight` (claimed by `owner`, or in flight again for a retry) marked in flight (attempts + 1). Every change is
    // made only on a row still in the state it must have, held by `owner`. With
    // `renewLeaseUntil` valid, every row `owner` holds gets that lease.
    Lost record(const QList<KRTSendOutcome>& outcomes, const QList<qint64>& inFlight, const QString& owner,
                const QDateTime& renewLeaseUntil = {});
    // Pending recipients taken straight into flight, for a sender that sends them at once.
    struct Take
    {
        qint64 jobId = 0;
        int limit = 0; // none when 0
        QDateTime leaseUntil;
    };
    // record(), and in the same transaction up to `take.limit` pending recipients of the job
    // (while it runs) taken for `owner` and marked in flight (attempts + 1), in position order.
    Lost record(const QList<KRTSendOutcome>& outcomes, const QList<qint64>& inFlight, const QString& owner,
                const QDateTime& renewLeaseUntil, const Take& take, QList<KRTSendRecipient>* taken);
    // Takes the first uncertain recipient of the job after `afterPosition` for `owner` to look
    // it up (state looking_up), or none. Two processes never take the same row.
    std::optional<KRTSendRecipient> claimUncertain(qint64 jobId, const QString& owner, int afterPosition,
                                                   const QDateTime& leaseUntil);
    // Message ids the provider gave the job's recipients.
    QSet<QString> messageIds(qint64 jobId) const;
    // Pending rows of the job become skipped with `reason` (the user gave up on them).
    void skipPending(qint64 jobId, const QString& reason);
    // Rows `owner` claimed but did not send go back to pending; rows it was looking up stay uncertain.
    void releaseClaims(const QString& owner);
    // Rows whose holder is gone (dead process on this machine, or lease over): claimed
    // ones go back to pending, in-flight and looked-up ones become uncertain. Answers the rows changed.
    int recoverAbandoned(qint64 jobId = 0);

    // Whether a live sender holds rows of the job (claimed, in flight or being looked up).
    bool hasLiveHolders(qint64 jobId) const;

    void setJobState(qint64 jobId, KRTJobState state, const QString& stopReason = {});
    void setJobRunner(qint64 jobId, const QString& runner);
    // "finished" when no recipient is open, else "stopped"; keeps an earlier stop reason.
    void settleJob(qint64 jobId, const QString& stopReason = {});

    // This process as a lease holder: "host:pid:nonce".
    static QString processOwner();
    // A lease holder of its own within this process ("host:pid:nonce-n"), alive until
    // endOwner(): a sender of this process that stopped leaves rows others may recover.
    static QString beginOwner();
    static void endOwner(const QString& owner);
    static bool ownerIsAlive(const QString& owner, const QDateTime& leaseUntil);

private:
    void writeStep(const QList<KRTSendOutcome>& outcomes, const QList<qint64>& inFlight, const QString& owner,
                   const QDateTime& renewLeaseUntil, const Take& take, QList<KRTSendRecipient>* taken);
    // The pending rows of take.jobId marked in flight for `owner`, inside a transaction.
    QList<KRTSendRecipient> takeInFlight(const Take& take, const QString& owner, qint64 now);
    KRTSendJob jobFromRow(const QVariantMap& row) const;
    static KRTSendRecipient recipientFromRow(const QVariantList& row);
    void fillCounts(QList<KRTSendJob>& jobs) const;

    DLPObjectContext* m_context;
    NoteMaker m_noteMaker;
    NoteRow m_noteRow;
};
