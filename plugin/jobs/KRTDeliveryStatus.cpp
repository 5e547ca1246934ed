/*
 * Asks Twilio about journal rows whose delivery is still open and writes the answers back. The
 * entry points without a service build a Query and pass through prepareAndRefresh(), which reads
 * the account; the refresh() that takes a service then sends one request per row. openRows()
 * selects the rows and, for a spaced query, drops those isDue() holds back. The
 * delivery_updated_at column links the runs: each answer moves it, and the next isDue() measures
 * from it. A row with a final status is no longer selected.
 */
#include "KRTDeliveryStatus.h"

#include "KRTSendJournal.h"
#include "KRTTwilioSMSService.h"

#include <KRTLog.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWNote.h>

#include <QLocale>
#include <QVariantMap>

namespace {

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTDeliveryStatus"), key);
}

// An invalid time becomes NULL in the database, and fromMillis() turns NULL back into an invalid
// time, which isDue() reads as never asked.
QVariant millis(const QDateTime& when)
{
    return when.isValid() ? QVariant(when.toMSecsSinceEpoch()) : QVariant();
}

QDateTime fromMillis(const QVariant& value)
{
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
}

} // namespace

// The SQL in openRows() lists the same three words, so a change here has to be made there too.
bool KRTDeliveryStatus::isFinal(const QString& status)
{
    return status == QLatin1String("delivered") || status == QLatin1String("undelivered")
        || status == QLatin1String("failed");
}

QString KRTDeliveryStatus::describe(const QString& status, const QString& errorCode)
{
    const QString key = QStringLiteral("Delivery.") + status;
    QString word = text(key);
    // Getting the key back is taken to mean that there is no text for it, so an unfamiliar status
    // is shown as the word Twilio sent.
    if (word == key)
        word = status;
    return errorCode.isEmpty() ? word : text(QStringLiteral("Delivery.WithError")).arg(word, errorCode);
}

QString KRTDeliveryStatus::noteText(const QString& message, const QString& status, const QString& errorCode,
                                    const QDateTime& when)
{
    // Built from the message as sent, not from the note's present text, so a later status replaces
    // the earlier status line instead of adding another.
    return message + QStringLiteral("\n\n")
        + text(QStringLiteral("Delivery.NoteLine"))
              .arg(describe(status, errorCode), QLocale().toString(when.toLocalTime(), QLocale::ShortFormat));
}

KRTDeliveryStatus::Result KRTDeliveryStatus::refreshRecent(KRTSendJournal* journal)
{
    Query query;
    query.now = QDateTime::currentDateTimeUtc();
    // The window and the spacing are measured from the same moment.
    query.since = query.now.addSecs(-kRecentSeconds);
    query.spaced = true;
    return prepareAndRefresh(journal, query);
}

KRTDeliveryStatus::Result KRTDeliveryStatus::refresh(KRTSendJournal* journal, qint64 jobId, const QDateTime& since)
{
    // Not spaced and without a stop function: each matching open row is asked about, however
    // recently that was done before.
    Query query;
    query.jobId = jobId;
    query.since = since;
    return prepareAndRefresh(journal, query);
}

KRTDeliveryStatus::Result KRTDeliveryStatus::prepareAndRefresh(KRTSendJournal* journal, const Query& query)
{
    // Nothing open, nothing to ask: the settings are not even read.
    if (openRows(journal->context(), query).isEmpty())
        return {};
    KRTTwilioSMSService service;
    Result result;
    // On failure the result has a reason and an asked count of 0.
    if (!service.prepareForJob(&result.failure))
        return result;
    // The rows are selected again in there; the check above only decides whether the settings are
    // needed.
    return refresh(journal, service, query);
}

bool KRTDeliveryStatus::isDue(const QDateTime& acceptedAt, const QDateTime& lastAsked, const QDateTime& now)
{
    if (!lastAsked.isValid())
        return true;
    // A quarter of the message's age, at most an hour: every run at first, then ever less often.
    const qint64 age = acceptedAt.isValid() ? qMax<qint64>(0, acceptedAt.secsTo(now)) : 0;
    // A message accepted 20 minutes (1200 s) ago is due 300 s after the last question; from an age
    // of four hours the pause stays at 3600 s. Without an acceptance time, or with one in the
    // future, the age counts as 0 and there is no pause.
    return lastAsked.secsTo(now) >= qMin<qint64>(age / 4, 3600);
}

QList<QVariantMap> KRTDeliveryStatus::openRows(DLPObjectContext* context, const Query& query)
{
    // A row without a status is open as well. NULL needs its own test, because NOT IN does not
    // yield true for it.
    QString sql = QStringLiteral(
        "SELECT r.id, r.contact_id, r.provider_message_id, r.merged_text, r.note_id, r.delivery_status, r.error_code, "
        "r.finished_at, r.delivery_updated_at FROM dl_send_recipient r "
        "JOIN dl_send_job j ON j.id = r.job_id WHERE j.service = 'twilio' AND r.state = 'accepted' "
        "AND r.provider_message_id IS NOT NULL AND r.provider_message_id <> '' "
        "AND (r.delivery_status IS NULL OR r.delivery_status NOT IN ('delivered', 'undelivered', 'failed'))");
    // Placeholders are filled by position, so each value must be appended together with its
    // condition, in the same order.
    QVariantList values;
    if (query.jobId > 0) {
        sql += QStringLiteral(" AND r.job_id = ?");
        values << query.jobId;
    }
    // A row whose finished_at is NULL fails this comparison and drops out once `since` is given.
    if (query.since.isValid()) {
        sql += QStringLiteral(" AND r.finished_at >= ?");
        values << millis(query.since);
    }
    QList<QVariantMap> rows = context->executeRawSQL(sql + QStringLiteral(" ORDER BY r.id"), values);
    // Rows that are not due go before the loop in refresh() sees them, so they cost no request and
    // are not counted as asked.
    if (query.spaced) {
        const QDateTime now = query.now.isValid() ? query.now : QDateTime::currentDateTimeUtc();
        rows.removeIf([&now](const QVariantMap& row) {
            return !isDue(fromMillis(row.value(QStringLiteral("finished_at"))),
                          fromMillis(row.value(QStringLiteral("delivery_updated_at"))), now);
        });
    }
    return rows;
}

KRTDeliveryStatus::Result KRTDeliveryStatus::refresh(KRTSendJournal* journal, const KRTTwilioSMSService& service,
                                                     const Query& query)
{
    Result result;
    DLPObjectContext* context = journal->context();
    const QList<QVariantMap> rows = openRows(context, query);
    for (const QVariantMap& row : rows) {
        // Stopping here loses nothing already done, since each row is written before the next is
        // asked about.
        if (query.stopped && query.stopped())
            break;
        QString status, errorCode, failure;
        ++result.asked;
        if (!service.messageStatus(row.value(QStringLiteral("provider_message_id")).toString(), &status, &errorCode,
                                   &failure)) {
            // One failure does not end the run. The row keeps its old delivery_updated_at, so the
            // failed attempt does not lengthen its pause.
            if (result.failure.isEmpty())
                result.failure = failure;
            continue;
        }
        ++result.answered;
        const QDateTime now = query.now.isValid() ? query.now : QDateTime::currentDateTimeUtc();
        const qint64 recipientId = row.value(QStringLiteral("id")).toLongLong();
        // NULL reads as an empty string here, so a row without an error code matches an answer
        // without one. A first "queued" on a row without a status is a change.
        if (status == row.value(QStringLiteral("delivery_status")).toString()
            && errorCode == row.value(QStringLiteral("error_code")).toString()) {
            // Only the time it was last asked, which spaces the next question.
            context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET delivery_updated_at = ? WHERE id = ?"),
                                   {now.toMSecsSinceEpoch(), recipientId});
            continue;
        }
        // The SMS note shows it too; a note found once is kept on the row.
        qint64 noteId = row.value(QStringLiteral("note_id")).toLongLong();
        const QString message = row.value(QStringLiteral("merged_text")).toString();
        // The search needs the exact message text, which the note has only until a status line is
        // put under it. That is why the id is stored on the row below. Of several notes with the
        // same text, the one with the highest id is taken.
        if (noteId <= 0) {
            const QList<QVariantMap> notes = context->executeRawSQL(
                QStringLiteral("SELECT id FROM dl_note WHERE contact_id = ? AND plain_text_representation = ? "
                               "ORDER BY id DESC"),
                {row.value(QStringLiteral("contact_id")), message});
            noteId = notes.isEmpty() ? 0 : notes.first().value(QStringLiteral("id")).toLongLong();
        }
        const QString note = noteText(message, status, errorCode, now);
        // Without a note id, or when the id leads to no note, only the row receives the status.
        if (auto* object = noteId > 0
                ? qobject_cast<GWNote*>(context->objectForEntityNamed(QStringLiteral("Note"), noteId))
                : nullptr)
            object->setPlainTextRepresentation(note);
        // The row and its note change together.
        context->saveChanges([&] {
            // No note is stored as NULL, which reads as 0 next time, so the note is searched for
            // again at the next change.
            context->executeRawSQL(
                QStringLiteral("UPDATE dl_send_recipient SET delivery_status = ?, delivery_updated_at = ?, "
                               "error_code = ?, note_id = ? WHERE id = ?"),
                {status, now.toMSecsSinceEpoch(), errorCode.isEmpty() ? QVariant() : QVariant(errorCode),
                 noteId > 0 ? QVariant(noteId) : QVariant(), recipientId});
        });
        // Reached only when saveChanges() returned, so a save that throws is not counted.
        ++result.changed;
    }
    return result;
}
