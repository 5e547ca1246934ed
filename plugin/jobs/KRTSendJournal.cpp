/*
 * Keeps send jobs and their recipients in two tables and moves recipients through their states
 * under leases, so that several senders can share a job. createJob() writes the rows; claim(), or
 * a take inside record(), hands pending ones to an owner, and record() stores outcomes, in-flight
 * marks, notes and renewed leases in one transaction. Outcomes and marks test the row's state and
 * owner, so a sender that lost a row cannot overwrite it. Owners begin with beginOwner() and end
 * with endOwner(); recoverAbandoned() frees what dead owners held, and claimUncertain() hands out
 * recipients whose fate must be looked up.
 */
#include "KRTSendJournal.h"

#include <DLException.h>

#include <DLBundle.h>
#include <DLPObjectContext.h>

#include <QSysInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QUuid>

#include <atomic>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// recipientFromRow() reads these by index, 0 to 19, so a column added or moved here must be added
// or moved there as well.
const QString kRecipientColumns = QStringLiteral(
    "id, job_id, position, contact_id, contact_name, number, number_sent, merged_text, state, "
    "provider_message_id, error_code, error_message, skip_reason, attempts, in_flight_at, finished_at, "
    "delivery_status, delivery_updated_at, lease_owner, lease_until");

const QString kJobColumns = QStringLiteral(
    "id, created_by, created_at, start_at, service, content, state, stop_reason, runner, total, finished_at, settings");

// An invalid time is stored as NULL, and fromMillis() turns NULL back into an invalid time. The
// null variant carries the integer type so that the bound parameter has one.
QVariant millis(const QDateTime& time)
{
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

QDateTime fromMillis(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

// Keeps null and empty apart: a null string becomes SQL NULL, an empty one stays an empty text.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
}

qint64 nowMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Keys 3, 7 and 9 give "3,7,9", which callers put inside IN (), or inside {} for a PostgreSQL
// array and [] for SQLite's json_each. An empty list would leave nothing between the brackets, so
// the callers here test for that first.
QString idList(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

constexpr qsizetype kRecipientsPerInsert = 64;
// Must equal the question marks per row in recipientInsertText() and the values createJob()
// appends per recipient, since flush() divides by it to get the number of rows.
constexpr qsizetype kRecipientInsertColumns = 10;

// The statement writing `rows` new recipients.
QString recipientInsertText(qsizetype rows)
{
    QString sql = QStringLiteral("INSERT INTO dl_send_recipient (job_id, position, contact_id, contact_name, number, "
                                 "number_sent, merged_text, state, skip_reason, finished_at) VALUES ");
    for (qsizetype i = 0; i < rows; ++i)
        sql += i ? QStringLiteral(", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 : QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

QString recipientInsert(qsizetype rows)
{
    // The full-size text is built once and stays the same, so its prepared statement can be used
    // again; a shorter text is built just for a job's last group. 150 recipients take two
    // statements of 64 rows and one of 22.
    static const QString full = recipientInsertText(kRecipientsPerInsert);
    return rows == kRecipientsPerInsert ? full : recipientInsertText(rows);
}

} // namespace

namespace {

// The position in each table is the integer value of the enum, so the order here and in the enum
// must change together. The same words also stand literally in the SQL below, and existing rows
// hold them, so renaming one means changing all three.
const char* const kJobStates[] = {"running", "stopped", "finished"};
const char* const kRecipientStates[]
    = {"pending", "claimed", "in_flight", "accepted", "rejected", "skipped", "uncertain", "looking_up"};

} // namespace

QString krtStateText(KRTJobState state)
{
    const int i = int(state);
    return i >= 0 && i < int(std::size(kJobStates)) ? QString::fromLatin1(kJobStates[i]) : QString();
}

QString krtStateText(KRTRecipientState state)
{
    const int i = int(state);
    return i >= 0 && i < int(std::size(kRecipientStates)) ? QString::fromLatin1(kRecipientStates[i]) : QString();
}

// A text that is not in the table reads as Running, and in krtRecipientState() as Pending. A new
// state therefore needs its word in the table before any row can carry it.
KRTJobState krtJobState(const QString& text)
{
    for (int i = 0; i < int(std::size(kJobStates)); ++i)
        if (text == QLatin1String(kJobStates[i]))
            return KRTJobState(i);
    return KRTJobState::Running;
}

KRTRecipientState krtRecipientState(const QString& text)
{
    for (int i = 0; i < int(std::size(kRecipientStates)); ++i)
        if (text == QLatin1String(kRecipientStates[i]))
            return KRTRecipientState(i);
    return KRTRecipientState::Pending;
}

// Open means that the outcome is not settled yet; accepted, rejected and skipped are final.
// settleJob() counts the same five states, so a new open state belongs in both places.
bool KRTSendRecipient::isOpen() const
{
    return state == Pending || state == Claimed || state == InFlight || state == Uncertain || state == LookingUp;
}

KRTSendJournal::KRTSendJournal(DLPObjectContext* context)
    : m_context(context)
{ }

// Notes are made either as objects (maker) or as plain rows (setNoteRows), and setting one way
// clears the other, because writeStep() would follow both and file two notes for one message.
void KRTSendJournal::setNoteMaker(NoteMaker maker)
{
    m_noteMaker = std::move(maker);
    m_noteRow = {};
}

void KRTSendJournal::setNoteRows(NoteRow row)
{
    m_noteRow = std::move(row);
    m_noteMaker = {};
}

KRTSendJob KRTSendJournal::createJob(KRTSendJob job, const QList<KRTSendRecipient>& recipients)
{
    // The list is captured by reference and not copied, which holds because the recipients are
    // read before this call returns.
    return createJob(std::move(job), recipients.size(), [&recipients](qint64 i) { return recipients.at(i); });
}

KRTSendJob KRTSendJournal::createJob(KRTSendJob job, qint64 count, const RecipientMaker& recipientAt)
{
    return createJob(std::move(job), [count, &recipientAt](const RecipientSink& sink) {
        for (qint64 position = 0; position < count; ++position)
            sink(recipientAt(position));
    });
}

// The other two overloads end here. The producer runs inside the transaction and passes recipients
// to the sink one at a time, so a large job needs memory for one group of rows only. If the
// producer throws, the job row and the groups already written are rolled back with it.
KRTSendJob KRTSendJournal::createJob(KRTSendJob job, const std::function<void(const RecipientSink&)>& produce)
{
    if (!job.createdAt.isValid())
        job.createdAt = QDateTime::currentDateTimeUtc();
    const QString settings
        = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(job.settings)).toJson(QJsonDocument::Compact));
    m_context->saveChanges([&] {
        // The job row comes first because the recipients need its key. Its total starts at 0, as
        // the number of recipients is known only when the producer has finished.
        const QList<QVariantMap> rows = m_context->executeRawSQL(
            QStringLiteral("INSERT INTO dl_send_job (created_by, created_at, start_at, service, content, state, "
                           "runner, total, settings) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
            {text(job.createdBy), millis(job.createdAt), millis(job.startAt), job.service, job.content,
             krtStateText(job.state), job.runner, 0, settings});
        if (rows.isEmpty())
            throw DLStoreError(QStringLiteral("no key came back for a new send job"));
        job.id = rows.first().value(QStringLiteral("id")).toLongLong();
        // The recipients go in a group of rows per statement, each group's statement prepared once.
        QVariantList group;
        group.reserve(kRecipientsPerInsert * kRecipientInsertColumns);
        auto flush = [&] {
            if (group.isEmpty())
                return;
            // The row count follows from the values collected: 220 values are 22 rows.
            m_context->executeRawSQL(recipientInsert(group.size() / kRecipientInsertColumns), group);
            group.clear();
        };
        qint64 position = 0;
        produce([&](const KRTSendRecipient& r) {
            // Ten values in the order of the INSERT's columns. A contact id of 0 means no contact
            // and is stored as NULL. A recipient that is skipped from the start gets its finishing
            // time now, since no later step will touch it.
            group << job.id << int(position)
                  << (r.contactId ? QVariant(r.contactId) : QVariant(QMetaType(QMetaType::LongLong)))
                  << text(r.contactName) << text(r.number) << text(r.numberSent) << r.mergedText
                  << krtStateText(r.state) << text(r.skipReason)
                  << (r.state == KRTSendRecipient::Skipped ? QVariant(nowMillis())
                                                           : QVariant(QMetaType(QMetaType::LongLong)));
            ++position;
            if (group.size() == kRecipientsPerInsert * kRecipientInsertColumns)
                flush();
        });
        flush();
        // Positions count from 0, so after the last recipient the counter is also their number.
        // The returned job carries this total and the new id.
        job.total = position;
        m_context->executeRawSQL(QStringLiteral("UPDATE dl_send_job SET total = ? WHERE id = ?"), {job.total, job.id});
    });
    return job;
}

// Leaves the counts empty; they come from the recipient table through fillCounts().
KRTSendJob KRTSendJournal::jobFromRow(const QVariantMap& row) const
{
    KRTSendJob job;
    job.id = row.value(QStringLiteral("id")).toLongLong();
    job.createdBy = row.value(QStringLiteral("created_by")).toString();
    job.createdAt = fromMillis(row.value(QStringLiteral("created_at")));
    job.startAt = fromMillis(row.value(QStringLiteral("start_at")));
    job.service = row.value(QStringLiteral("service")).toString();
    job.content = row.value(QStringLiteral("content")).toString();
    job.state = krtJobState(row.value(QStringLiteral("state")).toString());
    job.stopReason = row.value(QStringLiteral("stop_reason")).toString();
    job.runner = row.value(QStringLiteral("runner")).toString();
    job.total = row.value(QStringLiteral("total")).toLongLong();
    job.finishedAt = fromMillis(row.value(QStringLiteral("finished_at")));
    // A text that is not a JSON object gives an empty map, not an error.
    job.settings
        = QJsonDocument::fromJson(row.value(QStringLiteral("settings")).toString().toUtf8()).object().toVariantMap();
    return job;
}

KRTSendRecipient KRTSendJournal::recipientFromRow(const QVariantList& row)
{
    // In the order of kRecipientColumns.
    KRTSendRecipient r;
    r.id = row.value(0).toLongLong();
    r.jobId = row.value(1).toLongLong();
    r.position = row.value(2).toInt();
    r.contactId = row.value(3).toLongLong();
    r.contactName = row.value(4).toString();
    r.number = row.value(5).toString();
    r.numberSent = row.value(6).toString();
    r.mergedText = row.value(7).toString();
    r.state = krtRecipientState(row.value(8).toString());
    r.providerMessageId = row.value(9).toString();
    r.errorCode = row.value(10).toString();
    r.errorMessage = row.value(11).toString();
    r.skipReason = row.value(12).toString();
    r.attempts = row.value(13).toInt();
    r.inFlightAt = fromMillis(row.value(14));
    r.finishedAt = fromMillis(row.value(15));
    r.deliveryStatus = row.value(16).toString();
    r.deliveryUpdatedAt = fromMillis(row.value(17));
    r.leaseOwner = row.value(18).toString();
    r.leaseUntil = fromMillis(row.value(19));
    return r;
}

// One grouped query serves the whole list, instead of one per job. A state that no recipient of a
// job is in yields no row, and so no entry in that job's counts.
void KRTSendJournal::fillCounts(QList<KRTSendJob>& jobs) const
{
    if (jobs.isEmpty())
        return;
    QList<qint64> ids;
    for (const KRTSendJob& job : jobs)
        ids << job.id;
    // Only keys read from the database go into the text.
    const QList<QVariantMap> rows = m_context->executeRawSQL(
        QStringLiteral("SELECT job_id, state, COUNT(*) AS n FROM dl_send_recipient WHERE job_id IN (%1) "
                       "GROUP BY job_id, state")
            .arg(idList(ids)));
    for (const QVariantMap& row : rows) {
        const qint64 id = row.value(QStringLiteral("job_id")).toLongLong();
        for (KRTSendJob& job : jobs)
            if (job.id == id)
                job.counts.insert(krtRecipientState(row.value(QStringLiteral("state")).toString()),
                                  row.value(QStringLiteral("n")).toInt());
    }
}

QList<KRTSendJob> KRTSendJournal::jobs(int limit) const
{
    QList<KRTSendJob> list;
    for (const QVariantMap& row : m_context->executeRawSQL(
             QStringLiteral("SELECT %1 FROM dl_send_job ORDER BY id DESC LIMIT ?").arg(kJobColumns), {limit}))
        list << jobFromRow(row);
    fillCounts(list);
    return list;
}

std::optional<KRTSendJob> KRTSendJournal::job(qint64 id) const
{
    const QList<QVariantMap> rows
        = m_context->executeRawSQL(QStringLiteral("SELECT %1 FROM dl_send_job WHERE id = ?").arg(kJobColumns), {id});
    if (rows.isEmpty())
        return std::nullopt;
    QList<KRTSendJob> list{jobFromRow(rows.first())};
    fillCounts(list);
    return list.first();
}

// Leaves out the counting that job() does, so it is the cheaper one to ask repeatedly whether a
// job has been stopped.
std::optional<KRTJobState> KRTSendJournal::jobState(qint64 id) const
{
    const QList<QVariantList> rows
        = m_context->executeRawSQLValues(QStringLiteral("SELECT state FROM dl_send_job WHERE id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return krtJobState(rows.first().value(0).toString());
}

QList<KRTSendRecipient> KRTSendJournal::recipients(qint64 jobId, const QList<KRTRecipientState>& states) const
{
    QString sql = QStringLiteral("SELECT %1 FROM dl_send_recipient WHERE job_id = ?").arg(kRecipientColumns);
    QVariantList values{jobId};
    // An empty list means no filter, not no rows. Two states give "AND state IN (?, ?)", with
    // their words bound after the job's key.
    if (!states.isEmpty()) {
        QStringList marks;
        for (KRTRecipientState state : states) {
            marks << QStringLiteral("?");
            values << krtStateText(state);
        }
        sql += QStringLiteral(" AND state IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral(" ORDER BY position");
    QList<KRTSendRecipient> list;
    for (const QVariantList& row : m_context->executeRawSQLValues(sql, values))
        list << recipientFromRow(row);
    return list;
}

// Moves up to `limit` pending recipients to claimed, in order of position, and returns them as
// stored. Fewer or none come back when the job is not running, nothing is pending or other senders
// are taking the rest. A claim does not count as an attempt; that happens when record() marks the
// row in flight.
QList<KRTSendRecipient> KRTSendJournal::claim(qint64 jobId, const QString& owner, int limit,
                                              const QDateTime& leaseUntil)
{
    QList<KRTSendRecipient> claimed;
    m_context->saveChanges([&] {
        // The job must still be running: a stopped job hands out nothing.
        const QList<QVariantMap> running = m_context->executeRawSQL(
            QStringLiteral("SELECT id FROM dl_send_job WHERE id = ? AND state = 'running'"), {jobId});
        if (running.isEmpty())
            return;
        QString select = QStringLiteral("SELECT id FROM dl_send_recipient WHERE job_id = ? AND state = 'pending' "
                                        "ORDER BY position LIMIT ?");
        // Rows that another sender is just claiming are passed over instead of waited for, so
        // senders working side by side get different recipients.
        if (m_context->isPostgres())
            select += QStringLiteral(" FOR UPDATE SKIP LOCKED");
        QList<qint64> ids;
        for (const QVariantMap& row : m_context->executeRawSQL(select, {jobId, limit}))
            ids << row.value(QStringLiteral("id")).toLongLong();
        if (ids.isEmpty())
            return;
        // SQLite takes the write lock with the UPDATE; the state test keeps a row from being taken twice.
        // The keys are one bound list, so the statement is prepared once per sender.
        const bool postgres = m_context->isPostgres();
        const QString keys
            = postgres ? QStringLiteral("{%1}").arg(idList(ids)) : QStringLiteral("[%1]").arg(idList(ids));
        const QList<QVariantList> rows = m_context->executeRawSQLValues(
            QStringLiteral("UPDATE dl_send_recipient SET state = 'claimed', lease_owner = ?, lease_until = ? "
                           "WHERE %1 AND state = 'pending' RETURNING %2")
                .arg(postgres ? QStringLiteral("id = ANY(CAST(? AS BIGINT[]))")
                              : QStringLiteral("id IN (SELECT value FROM json_each(?))"),
                     kRecipientColumns),
            {owner, millis(leaseUntil), keys});
        for (const QVariantList& row : rows)
            claimed << recipientFromRow(row);
    });
    // RETURNING promises no order, so the order of position is restored here.
    std::sort(claimed.begin(), claimed.end(),
              [](const KRTSendRecipient& a, const KRTSendRecipient& b) { return a.position < b.position; });
    return claimed;
}

// An invalid time clears the start, which nextWorkerJob() treats as due at once.
void KRTSendJournal::setJobStartAt(qint64 jobId, const QDateTime& startAt)
{
    m_context->executeRawSQL(QStringLiteral("UPDATE dl_send_job SET start_at = ? WHERE id = ?"),
                             {millis(startAt), jobId});
}

// The oldest job that is running, meant for workers and due, or 0 if there is none. A start equal
// to `now` is due, and an invalid `now` stands for the current time. Uncertain recipients count as
// work too, so a job with nothing pending is still returned while some have to be looked up; rows
// that a sender holds do not count.
qint64 KRTSendJournal::nextWorkerJob(const QDateTime& now) const
{
    const QList<QVariantMap> rows = m_context->executeRawSQL(
        QStringLiteral("SELECT j.id FROM dl_send_job j WHERE j.state = 'running' AND j.runner = 'workers' "
                       "AND (j.start_at IS NULL OR j.start_at <= ?) AND EXISTS (SELECT 1 FROM dl_send_recipient r "
                       "WHERE r.job_id = j.id AND r.state IN ('pending', 'uncertain')) ORDER BY j.id LIMIT 1"),
        {now.isValid() ? now.toMSecsSinceEpoch() : nowMillis()});
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("id")).toLongLong();
}

namespace {

// Thrown inside a step's transaction when a row is no longer the owner's: the step is
// rolled back and written again without it.
struct LostRows
{
    QList<qint64> outcomes;
    QList<qint64> inFlight;
};

} // namespace

KRTSendJournal::Lost KRTSendJournal::record(const QList<KRTSendOutcome>& outcomes, const QList<qint64>& inFlight,
                                            const QString& owner, const QDateTime& renewLeaseUntil)
{
    // With no list to fill, writeStep() does not take new recipients.
    return record(outcomes, inFlight, owner, renewLeaseUntil, {}, nullptr);
}

// Writes one step of a sender and returns the rows it no longer owned. Suppose outcomes for 11, 12
// and 13 are given and 12 has been recovered by someone else: the first round throws with 12 and
// is rolled back, the second writes 11 and 13, and 12 is returned in lost.outcomes. The caller may
// send to a recipient in `inFlight` only if it is not among the lost.
KRTSendJournal::Lost KRTSendJournal::record(const QList<KRTSendOutcome>& outcomes, const QList<qint64>& inFlight,
                                            const QString& owner, const QDateTime& renewLeaseUntil, const Take& take,
                                            QList<KRTSendRecipient>* taken)
{
    Lost lost;
    QList<KRTSendOutcome> toWrite = outcomes;
    QList<qint64> toMark = inFlight;
    for (int round = 0; round < 3; ++round) {
        try {
            writeStep(toWrite, toMark, owner, renewLeaseUntil, take, taken);
            return lost;
        } catch (const LostRows& rows) {
            lost.outcomes << rows.outcomes;
            lost.inFlight << rows.inFlight;
            // The failed round wrote nothing, so the rows that remain are written from the
            // beginning, their notes included.
            toWrite.removeIf([&](const KRTSendOutcome& o) { return rows.outcomes.contains(o.recipientId); });
            toMark.removeIf([&](qint64 id) { return rows.inFlight.contains(id); });
        }
    }
    writeStep(toWrite, toMark, owner, renewLeaseUntil, take, taken);
    return lost;
}

namespace {

// A text as a JSON string.
void appendJSON(QString& out, const QString& value)
{
    if (value.isNull()) {
        out += QLatin1String("null");
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

// Takes pending recipients straight into flight for `owner`. It must run inside the transaction of
// writeStep(): the caller may send once that commits, and if the step is rolled back the rows are
// pending again.
QList<KRTSendRecipient> KRTSendJournal::takeInFlight(const Take& take, const QString& owner, qint64 now)
{
    QList<KRTSendRecipient> taken;
    // The same test as in claim(): once the job is stopped, a sender still gets its outcomes
    // written but receives no new recipients.
    const QList<QVariantMap> running = m_context->executeRawSQL(
        QStringLiteral("SELECT id FROM dl_send_job WHERE id = ? AND state = 'running'"), {take.jobId});
    if (running.isEmpty())
        return taken;
    const bool postgres = m_context->isPostgres();
    // As claim() does, then straight into flight.
    if (!postgres) {
        // SQLite: the step holds the write lock, so the rows read are the rows changed; an
        // UPDATE without RETURNING costs half as much.
        const QList<QVariantList> rows = m_context->executeRawSQLValues(
            QStringLiteral("SELECT %1 FROM dl_send_recipient WHERE job_id = ? AND state = 'pending' "
                           "ORDER BY position LIMIT ?")
                .arg(kRecipientColumns),
            {take.jobId, take.limit});
        QList<qint64> ids;
        for (const QVariantList& row : rows) {
            // The row was read before the UPDATE, so the copy is given the same changes by hand.
            // Every column that the UPDATE below sets needs its counterpart here, or the sender
            // works with values that differ from the database.
            KRTSendRecipient r = recipientFromRow(row);
            r.state = KRTRecipientState::InFlight;
            ++r.attempts;
            r.inFlightAt = fromMillis(now);
            r.leaseOwner = owner;
            r.leaseUntil = take.leaseUntil;
            ids << r.id;
            taken << r;
        }
        if (ids.isEmpty())
            return taken;
        const qint64 marked = m_context->executeRawSQLCountingChanges(
            QStringLiteral("UPDATE dl_send_recipient SET state = 'in_flight', attempts = attempts + 1, "
                           "in_flight_at = ?, lease_owner = ?, lease_until = ? "
                           "WHERE id IN (SELECT value FROM json_each(?)) AND state = 'pending'"),
            {now, owner, millis(take.leaseUntil), QStringLiteral("[%1]").arg(idList(ids))});
        // Nothing goes out that is not marked: the step is undone rather than sent half marked.
        if (marked != ids.size())
            throw DLStoreError(QStringLiteral("%1 of %2 recipients could not be marked in flight")
                                   .arg(ids.size() - marked)
                                   .arg(ids.size()));
        return taken;
    }
    // PostgreSQL locks the chosen rows first and passes over those another sender has locked; the
    // UPDATE then returns them in their new state, so no copy has to be adjusted here.
    const QString select = QStringLiteral("SELECT id FROM dl_send_recipient WHERE job_id = ? AND state = 'pending' "
                                          "ORDER BY position LIMIT ? FOR UPDATE SKIP LOCKED");
    QList<qint64> ids;
    for (const QVariantList& row : m_context->executeRawSQLValues(select, {take.jobId, take.limit}))
        ids << row.value(0).toLongLong();
    if (ids.isEmpty())
        return taken;
    const QList<QVariantList> rows = m_context->executeRawSQLValues(
        QStringLiteral("UPDATE dl_send_recipient SET state = 'in_flight', attempts = attempts + 1, in_flight_at = ?, "
                       "lease_owner = ?, lease_until = ? WHERE id = ANY(CAST(? AS BIGINT[])) AND state = 'pending' "
                       "RETURNING %1")
            .arg(kRecipientColumns),
        {now, owner, millis(take.leaseUntil), QStringLiteral("{%1}").arg(idList(ids))});
    for (const QVariantList& row : rows)
        taken << recipientFromRow(row);
    std::sort(taken.begin(), taken.end(),
              [](const KRTSendRecipient& a, const KRTSendRecipient& b) { return a.position < b.position; });
    return taken;
}

// One transaction in a fixed order: outcomes, in-flight marks, the test for lost rows, note rows,
// new recipients, leases. Notes are prepared before it, and a lost row undoes the whole of it.
// What was taken and marked in flight is thus on record before the sender acts on it.
void KRTSendJournal::writeStep(const QList<KRTSendOutcome>& outcomes, const QList<qint64>& inFlight,
                               const QString& owner, const QDateTime& renewLeaseUntil, const Take& take,
                               QList<KRTSendRecipient>* taken)
{
    // A round that was rolled back may have filled the list; those recipients are not this
    // sender's and must not be sent to.
    if (taken)
        taken->clear();
    // One time for the whole step, so its finishing and in-flight times agree.
    const qint64 now = nowMillis();
    QList<DLPObject*> notes;
    // Made before the transaction: the first one may make the notes' category, which saves.
    QList<std::pair<qint64, QVariantMap>> noteRows;
    // A note needs an accepted message and a contact; an outcome whose contact id is 0 is stored
    // without one.
    if (m_noteRow)
        for (const KRTSendOutcome& outcome : outcomes)
            if (outcome.state == KRTSendRecipient::Accepted && outcome.contactId)
                noteRows.emplace_back(outcome.contactId, m_noteRow(outcome.mergedText));
    if (m_noteMaker) {
        // The contacts of a group in a few queries, not one each.
        QList<qint64> contacts;
        for (const KRTSendOutcome& outcome : outcomes)
            if (outcome.state == KRTSendRecipient::Accepted && outcome.contactId)
                contacts << outcome.contactId;
        if (contacts.size() > 1)
            m_context->objectsWithPrimaryKeys(QStringLiteral("Contact"), contacts);
        for (const KRTSendOutcome& outcome : outcomes)
            if (outcome.state == KRTSendRecipient::Accepted && outcome.contactId)
                if (DLPObject* note = m_noteMaker(outcome.contactId, outcome.mergedText))
                    notes << note;
    }
    // A step that fails leaves no note behind for a later save to write.
    struct DropNotes
    {
        DLPObjectContext* context;
        QList<DLPObject*>* notes;
        bool committed = false;
        // Runs on every way out, including the throw for lost rows, after which record() calls
        // again and makes the notes anew. Without it the messages accepted in the first round
        // would get two notes.
        ~DropNotes()
        {
            if (!committed)
                for (DLPObject* note : *notes)
                    context->deleteObject(note, true);
        }
    } dropNotes{m_context, &notes};
    m_context->saveChanges([&] {
        LostRows lostRows;
        const bool postgres = m_context->isPostgres();
        if (!outcomes.isEmpty() && !postgres) {
            // SQLite: one prepared statement run per row, cheaper than reading the rows out of
            // JSON; each row it did not change is no longer the owner's.
            const QString update = QStringLiteral(
                "UPDATE dl_send_recipient SET state = ?, number_sent = COALESCE(?, number_sent), "
                "provider_message_id = ?, error_code = ?, error_message = ?, attempts = MAX(attempts, ?), "
                "finished_at = ?, lease_owner = NULL, lease_until = NULL "
                "WHERE id = ? AND state = ? AND lease_owner = ?");
            for (const KRTSendOutcome& o : outcomes) {
                // Pending and uncertain are not final, so these rows get no finishing time.
                const bool open = o.state == KRTSendRecipient::Pending || o.state == KRTSendRecipient::Uncertain;
                const qint64 changed = m_context->executeRawSQLCountingChanges(
                    update,
                    {krtStateText(o.state), o.numberSent, o.messageId, o.errorCode, o.errorMessage, o.attempts,
                     open ? QVariant() : QVariant(now), o.recipientId, krtStateText(o.fromState), owner});
                if (changed == 0)
                    lostRows.outcomes << o.recipientId;
            }
        } else if (!outcomes.isEmpty()) {
            // PostgreSQL: every row of the step in one statement, its values one bound JSON
            // array, so the step costs one round trip whatever its size.
            QString values = QStringLiteral("[");
            // A rough size per outcome, to save reallocations; a longer text still fits, as the
            // string grows.
            values.reserve(qsizetype(outcomes.size()) * 96);
            for (const KRTSendOutcome& o : outcomes) {
                const bool open = o.state == KRTSendRecipient::Pending || o.state == KRTSendRecipient::Uncertain;
                // Longer than the opening bracket means an element is already there, so a comma is
                // due.
                if (values.size() > 1)
                    values += QLatin1Char(',');
                // Just numbers and null go in through arg(); the texts follow through
                // appendJSON(), which escapes them. The names must match the column list of
                // jsonb_to_recordset below, because a name without a partner there reads as NULL
                // without an error.
                values += QStringLiteral("{\"id\":%1,\"attempts\":%2,\"finished_at\":%3,\"state\":")
                              .arg(QString::number(o.recipientId), QString::number(o.attempts),
                                   open ? QStringLiteral("null") : QString::number(now));
                appendJSON(values, krtStateText(o.state));
                values += QLatin1String(",\"from_state\":");
                appendJSON(values, krtStateText(o.fromState));
                values += QLatin1String(",\"number_sent\":");
                appendJSON(values, o.numberSent);
                values += QLatin1String(",\"message_id\":");
                appendJSON(values, o.messageId);
                values += QLatin1String(",\"error_code\":");
                appendJSON(values, o.errorCode);
                values += QLatin1String(",\"error_message\":");
                appendJSON(values, o.errorMessage);
                values += QLatin1Char('}');
            }
            values += QLatin1Char(']');
            // The same conditions and the same rules for number_sent, attempts and the lease as in
            // the SQLite statement; a change to one belongs in both.
            const QList<QVariantList> changed = m_context->executeRawSQLValues(
                QStringLiteral(
                    "UPDATE dl_send_recipient SET state = v.state, "
                    "number_sent = COALESCE(v.number_sent, dl_send_recipient.number_sent), "
                    "provider_message_id = v.message_id, error_code = v.error_code, "
                    "error_message = v.error_message, attempts = GREATEST(dl_send_recipient.attempts, v.attempts), "
                    "finished_at = v.finished_at, lease_owner = NULL, lease_until = NULL FROM "
                    "jsonb_to_recordset(CAST(? AS jsonb)) AS v(id BIGINT, state TEXT, from_state TEXT, "
                    "number_sent TEXT, message_id TEXT, error_code TEXT, error_message TEXT, "
                    "attempts INTEGER, finished_at BIGINT) "
                    "WHERE dl_send_recipient.id = v.id AND dl_send_recipient.state = v.from_state "
                    "AND dl_send_recipient.lease_owner = ? RETURNING dl_send_recipient.id"),
                {values, owner});
            QSet<qint64> written;
            for (const QVariantList& row : changed)
                written.insert(row.value(0).toLongLong());
            // An outcome whose key did not come back failed the test of state or owner.
            for (const KRTSendOutcome& o : outcomes)
                if (!written.contains(o.recipientId))
                    lostRows.outcomes << o.recipientId;
        }
        // Comes after the outcomes, which clear leases: a recipient in both lists would be lost
        // here. A row already in flight is accepted too, so a repeated request counts as another
        // attempt with a new time. The mark has to be committed before the request goes out, since
        // after a crash it is what tells a possibly sent message from an unsent one.
        if (!inFlight.isEmpty()) {
            const QString keys = postgres ? QStringLiteral("{%1}").arg(idList(inFlight))
                                          : QStringLiteral("[%1]").arg(idList(inFlight));
            const QList<QVariantList> changed = m_context->executeRawSQLValues(
                QStringLiteral("UPDATE dl_send_recipient SET state = 'in_flight', attempts = attempts + 1, "
                               "in_flight_at = ? WHERE %1 AND state IN ('claimed', 'in_flight') AND lease_owner = ? "
                               "RETURNING id")
                    .arg(postgres ? QStringLiteral("id = ANY(CAST(? AS BIGINT[]))")
                                  : QStringLiteral("id IN (SELECT value FROM json_each(?))")),
                {now, keys, owner});
            QSet<qint64> marked;
            for (const QVariantList& row : changed)
                marked.insert(row.value(0).toLongLong());
            for (qint64 id : inFlight)
                if (!marked.contains(id))
                    lostRows.inFlight << id;
        }
        // Thrown before notes and new recipients are dealt with, as the step is undone anyway. The
        // exception is what makes the transaction roll back.
        if (!lostRows.outcomes.isEmpty() || !lostRows.inFlight.isEmpty())
            throw lostRows;
        if (!noteRows.isEmpty()) {
            QList<qint64> contacts;
            for (const auto& [contact, row] : std::as_const(noteRows))
                contacts << contact;
            const QString keys = postgres ? QStringLiteral("{%1}").arg(idList(contacts))
                                          : QStringLiteral("[%1]").arg(idList(contacts));
            // Plain rows are inserted without loading the contact, so its existence is tested
            // here, inside the transaction. A contact that is missing or in the trash gets no
            // note, while its outcome stands.
            QSet<qint64> present;
            for (const QVariantList& row : m_context->executeRawSQLValues(
                     QStringLiteral("SELECT id FROM dl_contact WHERE %1 AND trashed = 0")
                         .arg(postgres ? QStringLiteral("id = ANY(CAST(? AS BIGINT[]))")
                                       : QStringLiteral("id IN (SELECT value FROM json_each(?))")),
                     {keys}))
                present.insert(row.value(0).toLongLong());
            for (auto& [contact, row] : noteRows) {
                if (!present.contains(contact))
                    continue;
                // The row was built from the text alone; this ties it to its contact. Two messages
                // to one contact give two notes.
                row.insert(QStringLiteral("contact"), contact);
                m_context->insertRowWithoutObject(QStringLiteral("Note"), row);
            }
        }
        // Runs after the outcomes, so a recipient that this step put back to pending can be taken
        // again at once, with the new attempt counted.
        if (take.limit > 0 && taken)
            *taken = takeInFlight(take, owner, now);
        // Runs last and covers all rows the owner still holds, in other jobs too and including
        // those just taken. Rows with an outcome have lost their owner above and are not touched.
        // An invalid time leaves the leases as they are.
        if (renewLeaseUntil.isValid()) {
            m_context->executeRawSQL(
                QStringLiteral("UPDATE dl_send_recipient SET lease_until = ? WHERE lease_owner = ? "
                               "AND state IN ('claimed', 'in_flight', 'looking_up')"),
                {millis(renewLeaseUntil), owner});
        }
    });
    // Reached only when the transaction went through; from here on the notes stay.
    dropNotes.committed = true;
}

// Hands out one uncertain recipient at a time for looking up. Callers pass the position of the
// last one to move on, so a recipient that stays uncertain is not offered twice in one pass.
// Positions begin at 0, so a pass has to begin below that, with -1. The job's state is not tested
// here, as nothing is sent.
std::optional<KRTSendRecipient> KRTSendJournal::claimUncertain(qint64 jobId, const QString& owner, int afterPosition,
                                                               const QDateTime& leaseUntil)
{
    std::optional<KRTSendRecipient> claimed;
    m_context->saveChanges([&] {
        QString select = QStringLiteral("SELECT id FROM dl_send_recipient WHERE job_id = ? AND state = 'uncertain' "
                                        "AND position > ? ORDER BY position LIMIT 1");
        if (m_context->isPostgres())
            select += QStringLiteral(" FOR UPDATE SKIP LOCKED");
        const QList<QVariantMap> found = m_context->executeRawSQL(select, {jobId, afterPosition});
        if (found.isEmpty())
            return;
        // The state test again: on SQLite the write lock comes with the UPDATE.
        const QList<QVariantList> rows = m_context->executeRawSQLValues(
            QStringLiteral("UPDATE dl_send_recipient SET state = 'looking_up', lease_owner = ?, lease_until = ? "
                           "WHERE id = ? AND state = 'uncertain' RETURNING %1")
                .arg(kRecipientColumns),
            {owner, millis(leaseUntil), found.first().value(QStringLiteral("id"))});
        // No row means that another sender took it between the SELECT and the UPDATE. The caller
        // then gets none, just as when no uncertain recipient is left.
        if (!rows.isEmpty())
            claimed = recipientFromRow(rows.first());
    });
    return claimed;
}

// Recipients without a provider's id are left out, so they do not show up as an empty entry in the
// set.
QSet<QString> KRTSendJournal::messageIds(qint64 jobId) const
{
    QSet<QString> ids;
    for (const QVariantMap& row :
         m_context->executeRawSQL(QStringLiteral("SELECT provider_message_id FROM dl_send_recipient WHERE job_id = ? "
                                                 "AND provider_message_id IS NOT NULL"),
                                  {jobId}))
        ids.insert(row.value(QStringLiteral("provider_message_id")).toString());
    return ids;
}

// Touches pending rows only. Those a sender has claimed or has in flight keep their state and
// still get their own outcome.
void KRTSendJournal::skipPending(qint64 jobId, const QString& reason)
{
    m_context->saveChanges([&] {
        m_context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET state = 'skipped', skip_reason = ?, "
                                                "finished_at = ? WHERE job_id = ? AND state = 'pending'"),
                                 {reason, nowMillis(), jobId});
    });
}

// For a sender that ends in good order. Claimed rows go back to pending, as nothing went out for
// them; rows being looked up become uncertain again, as the question is still open. Rows in flight
// are left alone, because their message may have been sent and pending would send it a second
// time.
void KRTSendJournal::releaseClaims(const QString& owner)
{
    m_context->saveChanges([&] {
        m_context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET state = 'pending', lease_owner = NULL, "
                                                "lease_until = NULL WHERE lease_owner = ? AND state = 'claimed'"),
                                 {owner});
        m_context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET state = 'uncertain', lease_owner = NULL, "
                                                "lease_until = NULL WHERE lease_owner = ? AND state = 'looking_up'"),
                                 {owner});
    });
}

// Does for senders that vanished what releaseClaims() does for those that end properly, and also
// settles their rows in flight. A job id of 0 covers all jobs. The result is the number of rows
// found with a dead holder.
int KRTSendJournal::recoverAbandoned(qint64 jobId)
{
    int changed = 0;
    m_context->saveChanges([&] {
        QString sql = QStringLiteral("SELECT id, state, lease_owner, lease_until FROM dl_send_recipient "
                                     "WHERE state IN ('claimed', 'in_flight', 'looking_up')");
        QVariantList values;
        if (jobId) {
            sql += QStringLiteral(" AND job_id = ?");
            values << jobId;
        }
        QList<qint64> back, uncertain, unresolved;
        for (const QVariantMap& row : m_context->executeRawSQL(sql, values)) {
            // Decided here and not in SQL, because it may depend on whether a process on this
            // machine still runs.
            if (ownerIsAlive(row.value(QStringLiteral("lease_owner")).toString(),
                             fromMillis(row.value(QStringLiteral("lease_until")))))
                continue;
            const qint64 id = row.value(QStringLiteral("id")).toLongLong();
            const KRTRecipientState state = krtRecipientState(row.value(QStringLiteral("state")).toString());
            if (state == KRTSendRecipient::Claimed)
                back << id;
            else if (state == KRTSendRecipient::LookingUp)
                unresolved << id;
            else
                uncertain << id;
        }
        // The state test again: a row its holder finished meanwhile keeps its outcome.
        if (!back.isEmpty())
            m_context->executeRawSQL(
                QStringLiteral("UPDATE dl_send_recipient SET state = 'pending', lease_owner = NULL, "
                               "lease_until = NULL WHERE id IN (%1) AND state = 'claimed'")
                    .arg(idList(back)));
        if (!uncertain.isEmpty())
            m_context->executeRawSQL(
                QStringLiteral("UPDATE dl_send_recipient SET state = 'uncertain', lease_owner = NULL, "
                               "lease_until = NULL, error_message = ? WHERE id IN (%1) "
                               "AND state = 'in_flight'")
                    .arg(idList(uncertain)),
                {DLLocalizeString(QStringLiteral("KRTSendJournal"), QStringLiteral("Journal.SenderStopped"))});
        // No new error message here: the row was uncertain before the lookup and keeps the reason
        // it had then.
        if (!unresolved.isEmpty())
            m_context->executeRawSQL(
                QStringLiteral("UPDATE dl_send_recipient SET state = 'uncertain', lease_owner = NULL, "
                               "lease_until = NULL WHERE id IN (%1) AND state = 'looking_up'")
                    .arg(idList(unresolved)));
        changed = int(back.size() + uncertain.size() + unresolved.size());
    });
    return changed;
}

bool KRTSendJournal::hasLiveHolders(qint64 jobId) const
{
    // One row per owner with its latest lease is enough, since a single live lease makes the owner
    // live.
    for (const QVariantMap& row : m_context->executeRawSQL(
             QStringLiteral(
                 "SELECT lease_owner, MAX(lease_until) AS lease_until FROM dl_send_recipient "
                 "WHERE job_id = ? AND state IN ('claimed', 'in_flight', 'looking_up') GROUP BY lease_owner"),
             {jobId}))
        if (ownerIsAlive(row.value(QStringLiteral("lease_owner")).toString(),
                         fromMillis(row.value(QStringLiteral("lease_until")))))
            return true;
    return false;
}

// Overwrites all three columns. A job that is set running again therefore loses its finishing
// time, and its old stop reason unless that is passed in again.
void KRTSendJournal::setJobState(qint64 jobId, KRTJobState state, const QString& stopReason)
{
    const bool finished = state == KRTSendJob::Finished;
    m_context->saveChanges([&] {
        m_context->executeRawSQL(
            QStringLiteral("UPDATE dl_send_job SET state = ?, stop_reason = ?, finished_at = ? WHERE id = ?"),
            {krtStateText(state), text(stopReason),
             finished ? QVariant(nowMillis()) : QVariant(QMetaType(QMetaType::LongLong)), jobId});
    });
}

// The value 'workers' is the one nextWorkerJob() looks for; a job with another runner is not
// offered to workers.
void KRTSendJournal::setJobRunner(qint64 jobId, const QString& runner)
{
    m_context->saveChanges([&] {
        m_context->executeRawSQL(QStringLiteral("UPDATE dl_send_job SET runner = ? WHERE id = ?"), {runner, jobId});
    });
}

// Called when sending ends, to derive the job's state from its recipients. Three accepted and one
// uncertain leave one open, so the job is stopped and can go on later; with none open it is
// finished, even if some were rejected or skipped. Without a new reason the earlier one is kept.
// An unknown job is ignored.
void KRTSendJournal::settleJob(qint64 jobId, const QString& stopReason)
{
    const std::optional<KRTSendJob> current = job(jobId);
    if (!current)
        return;
    const int open = current->count(KRTSendRecipient::Pending) + current->count(KRTSendRecipient::Claimed)
        + current->count(KRTSendRecipient::InFlight) + current->count(KRTSendRecipient::Uncertain)
        + current->count(KRTSendRecipient::LookingUp);
    if (open == 0)
        setJobState(jobId, KRTSendJob::Finished);
    else
        setJobState(jobId, KRTSendJob::Stopped, stopReason.isEmpty() ? current->stopReason : stopReason);
}

QString KRTSendJournal::processOwner()
{
    // Host, process id and eight random hex digits, such as "desk:4711:1a2b3c4d", made once per
    // process. The random part tells this process from an earlier one that had the same id.
    // ownerIsAlive() takes the text apart at the colons, so the format must stay in step with it.
    static const QString owner = QStringLiteral("%1:%2:%3")
                                     .arg(QSysInfo::machineHostName())
                                     .arg(qint64(::getpid()))
                                     .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    return owner;
}

namespace {

QMutex& ownersMutex()
{
    static QMutex mutex;
    return mutex;
}

// The senders of this process that are at work. Hold ownersMutex() for every access, as senders
// may begin and end on different threads.
QSet<QString>& liveOwners()
{
    static QSet<QString> owners;
    return owners;
}

} // namespace

// Gives each sender in the process its own name, such as "desk:4711:1a2b3c4d-2". The suffix has no
// colon, so the name still splits into three parts. Each call needs its endOwner(): until then,
// rows under this name count as held for as long as the process runs, even with an expired lease.
QString KRTSendJournal::beginOwner()
{
    static std::atomic<int> next{0};
    QString owner = processOwner() + QStringLiteral("-%1").arg(++next);
    const QMutexLocker lock(&ownersMutex());
    liveOwners().insert(owner);
    return owner;
}

// From here on, rows still under this name count as abandoned whatever their lease says, and
// recoverAbandoned() may take them. So the sender must have stopped and written its outcomes
// before this.
void KRTSendJournal::endOwner(const QString& owner)
{
    const QMutexLocker lock(&ownersMutex());
    liveOwners().remove(owner);
}

// Tries the surest evidence first: the list of senders for this process, then the process table
// for this machine. The lease decides for other machines, for names of another form and where the
// process table does not settle it.
bool KRTSendJournal::ownerIsAlive(const QString& owner, const QDateTime& leaseUntil)
{
    const QStringList parts = owner.split(QLatin1Char(':'));
    if (parts.size() == 3 && parts.at(0) == QSysInfo::machineHostName()) {
        // On this machine the process itself answers, whatever its lease says; within this
        // process, the sender that holds the row.
        if (owner == processOwner())
            return true;
        // The random part is in the prefix, so an earlier process with the same id does not match
        // here.
        if (owner.startsWith(processOwner() + QLatin1Char('-'))) {
            const QMutexLocker lock(&ownersMutex());
            return liveOwners().contains(owner);
        }
        bool ok = false;
        const qint64 pid = parts.at(1).toLongLong(&ok);
        // Signal 0 delivers nothing and just tests whether the process exists. ESRCH means it is
        // gone, so its rows are free before the lease runs out. Another error, such as a missing
        // permission, means it exists. An existing process is no proof either, as the id may have
        // been given out again, so the lease decides then. Ids of 0 and below would address
        // process groups.
        if (ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return false;
    }
    // A missing lease counts as expired, and so does one that ends at this very moment.
    return leaseUntil.isValid() && leaseUntil > QDateTime::currentDateTimeUtc();
}
