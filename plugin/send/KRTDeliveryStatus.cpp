/*
 * Asks Twilio what became of accepted messages and records each answer on the recipient's journal
 * row and in the contact's note. refresh selects the rows whose status is still open, asks for
 * them one at a time and stores each answer before the next, so rows that reach a final status
 * drop out of later queries. refreshRecent runs the same over all jobs for the last day.
 */
#include "KRTDeliveryStatus.h"

#include "KRTDefaults.h"
#include "KRTSendJournal.h"
#include "KRTTwilioSMSService.h"

#include <KRTLog.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWNote.h>

#include <QLocale>

namespace {

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTDeliveryStatus"), key);
}

QVariant millis(const QDateTime& when)
{
    return when.isValid() ? QVariant(when.toMSecsSinceEpoch()) : QVariant();
}

} // namespace

// The query in refresh lists the same three statuses; the two must stay in step.
bool KRTDeliveryStatus::isFinal(const QString& status)
{
    return status == QLatin1String("delivered") || status == QLatin1String("undelivered")
        || status == QLatin1String("failed");
}

QString KRTDeliveryStatus::describe(const QString& status, const QString& errorCode)
{
    const QString key = QStringLiteral("Delivery.") + status;
    QString word = text(key);
    // Getting the key itself back counts as having no wording for it, so such a status is shown as
    // Twilio names it.
    if (word == key)
        word = status;
    return errorCode.isEmpty() ? word : text(QStringLiteral("Delivery.WithError")).arg(word, errorCode);
}

QString KRTDeliveryStatus::noteText(const QString& message, const QString& status, const QString& errorCode,
                                    const QDateTime& when)
{
    return message + QStringLiteral("\n\n")
        + text(QStringLiteral("Delivery.NoteLine"))
              .arg(describe(status, errorCode), QLocale().toString(when.toLocalTime(), QLocale::ShortFormat));
}

KRTDeliveryStatus::Result KRTDeliveryStatus::refreshRecent(KRTSendJournal* journal)
{
    return refresh(journal, 0, QDateTime::currentDateTimeUtc().addDays(-1));
}

KRTDeliveryStatus::Result KRTDeliveryStatus::refresh(KRTSendJournal* journal, qint64 jobId, const QDateTime& since)
{
    Result result;
    DLPObjectContext* context = journal->context();
    // The separate NULL test is needed because NOT IN yields NULL for a NULL status, which would
    // leave out the rows never asked about.
    QString sql = QStringLiteral(
        "SELECT r.id, r.contact_id, r.provider_message_id, r.merged_text, r.note_id FROM dl_send_recipient r "
        "JOIN dl_send_job j ON j.id = r.job_id WHERE j.service = 'twilio' AND r.state = 'accepted' "
        "AND r.provider_message_id IS NOT NULL AND r.provider_message_id <> '' "
        "AND (r.delivery_status IS NULL OR r.delivery_status NOT IN ('delivered', 'undelivered', 'failed'))");
    QVariantList values;
    // The placeholders are positional, so each value has to be appended in the same order as its
    // condition.
    if (jobId > 0) {
        sql += QStringLiteral(" AND r.job_id = ?");
        values << jobId;
    }
    if (since.isValid()) {
        sql += QStringLiteral(" AND r.finished_at >= ?");
        values << millis(since);
    }
    const QList<QVariantMap> rows = context->executeRawSQL(sql + QStringLiteral(" ORDER BY r.id"), values);
    // With nothing open, the service is not even prepared, so missing account settings are not
    // reported as a failure.
    if (rows.isEmpty())
        return result;

    KRTTwilioSMSService service;
    QString reason;
    if (!service.prepareForJob(&reason)) {
        result.failure = reason;
        return result;
    }
    for (const QVariantMap& row : rows) {
        QString status, errorCode, failure;
        ++result.asked;
        if (!service.messageStatus(row.value(QStringLiteral("provider_message_id")).toString(), &status, &errorCode,
                                   &failure)) {
            // Only the first failure is kept for the caller. The row stays untouched, so it is
            // still open for the next refresh, and the loop goes on with the others.
            if (result.failure.isEmpty())
                result.failure = failure;
            continue;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const qint64 recipientId = row.value(QStringLiteral("id")).toLongLong();
        // The SMS note shows it too; a note found once is kept on the row.
        qint64 noteId = row.value(QStringLiteral("note_id")).toLongLong();
        const QString message = row.value(QStringLiteral("merged_text")).toString();
        // Without a stored id the note is looked up by contact and exact text, taking the newest
        // if several match. That works only while the note holds the bare message; once the status
        // line is added the text differs, which is why the id is kept on the row.
        if (noteId <= 0) {
            const QList<QVariantMap> notes = context->executeRawSQL(
                QStringLiteral("SELECT id FROM dl_note WHERE contact_id = ? AND plain_text_representation = ? "
                               "ORDER BY id DESC"),
                {row.value(QStringLiteral("contact_id")), message});
            noteId = notes.isEmpty() ? 0 : notes.first().value(QStringLiteral("id")).toLongLong();
        }
        context->executeRawSQL(QStringLiteral("UPDATE dl_send_recipient SET delivery_status = ?, delivery_updated_at = ?, "
                                              "error_code = ?, note_id = ? WHERE id = ?"),
                               {status, now.toMSecsSinceEpoch(), errorCode.isEmpty() ? QVariant() : QVariant(errorCode),
                                noteId > 0 ? QVariant(noteId) : QVariant(), recipientId});
        // The note may be missing or gone. The journal row has been updated by then, so only the
        // note's line is left out.
        if (auto* note = noteId > 0 ? qobject_cast<GWNote*>(context->objectForEntityNamed(QStringLiteral("Note"), noteId))
                                    : nullptr) {
            // Built anew from the message rather than added to the present text, so repeated
            // refreshes leave one status line, not a growing list.
            note->setPlainTextRepresentation(noteText(message, status, errorCode, now));
            context->saveChanges();
        }
        // Counts each answer stored, even if the status is the same as before: 5 asked with 1
        // failure gives 4.
        ++result.changed;
    }
    return result;
}
