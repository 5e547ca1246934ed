/*
 * Serves the reply side of wrenlo-send: it lists received messages, turns an answer into a send
 * job and polls for new replies. The listing and the poll both read the account from the settings
 * and pass it to KRTInboxJob::fetchNow; the listing then reads everything back from KRTInboxStore,
 * so it shows stored messages whether or not the fetch worked. An answer gets only as far as a job
 * id from KRTReplySender::prepare, and nothing is sent here. Diagnostics go to standard error,
 * which leaves standard output to the listing.
 */
#include "KRTRepliesCommand.h"

#include "KRTInboxFetcher.h"
#include "KRTInboxJob.h"
#include "KRTInboxStore.h"
#include "KRTReplyKeywords.h"
#include "KRTReplySender.h"
#include "KRTSendJournal.h"

#include <DLBundle.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <TKTerminalStream.h>

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The stored keyword name is turned back into a kind to choose the sentence. A message without a
// keyword, or with an unfamiliar name, ends with a null key and an empty string, and inbox then
// appends nothing.
QString keywordLine(const KRTInboundMessage& message)
{
    const KRTReplyKeywords::Kind kind = KRTReplyKeywords::kindFromName(message.keyword);
    const char* key = kind == KRTReplyKeywords::OptOut ? "Keyword.OptedOut"
        : kind == KRTReplyKeywords::OptIn              ? "Keyword.OptedIn"
        : kind == KRTReplyKeywords::Help               ? "Keyword.Help"
                                                       : nullptr;
    return key ? DLLocalizeString(QStringLiteral("KRTInboxStore"), QString::fromLatin1(key)).arg(message.keywordWord)
               : QString();
}

// Collects the distinct ids first, so that one lookup serves the whole listing instead of one per
// message. A contact the lookup does not return simply has no entry; inbox relies on that gap to
// show it as deleted.
QHash<qint64, QString> contactNames(DLPObjectContext* context, const QList<KRTInboundMessage>& messages)
{
    QList<qint64> ids;
    for (const KRTInboundMessage& m : messages) {
        // An id of 0 means the message belongs to no contact.
        if (m.contactId && !ids.contains(m.contactId))
            ids << m.contactId;
        for (qint64 id : m.othersSharing)
            if (!ids.contains(id))
                ids << id;
    }
    QHash<qint64, QString> names;
    for (DLPObject* object : context->objectsWithPrimaryKeys(QStringLiteral("Contact"), ids))
        if (auto* contact = qobject_cast<GWContact*>(object))
            names.insert(contact->primaryKeyValue().toLongLong(), contact->name());
    return names;
}

} // namespace

int KRTRepliesCommand::inbox(DLPObjectContext* context, bool unreadOnly, bool json)
{
    TKTerminalStream err(stderr);
    int status = 0;
    KRTInboxFetcher::Account account;
    QString reason;
    if (KRTInboxFetcher::accountFromSettings(&account, &reason)) {
        const KRTInboxFetcher::Result result = KRTInboxJob::fetchNow(context, account);
        if (!result.failure.isEmpty()) {
            err << "wrenlo-send: " << result.failure << "\n";
            status = 1;
        }
        err << DLLocalizePlural(QStringLiteral("KRTRepliesCommand"), QStringLiteral("CLI.Fetched"), result.stored)
            << "\n";
    } else {
        // Without a usable account the stored messages are still listed, and the status stays 0
        // because no fetch was tried.
        err << "wrenlo-send: " << reason << "\n";
    }
    // Written out before the listing starts, so that on a terminal showing both streams these
    // lines do not land in the middle of it.
    err.flush();

    KRTInboxStore store(context);
    GWUser* user = context->user();
    const QString login = user ? user->valueForKey(QStringLiteral("login")).toString() : QString();
    const QList<KRTInboundMessage> messages = store.messages(login, unreadOnly);
    // The unread list is needed even when everything is listed, to mark the unread rows. With
    // unreadOnly the first query already is that list and is not repeated.
    const QList<KRTInboundMessage> unread = unreadOnly ? messages : store.messages(login, true);
    QSet<qint64> unreadIds;
    for (const KRTInboundMessage& m : unread)
        unreadIds.insert(m.id);
    const QHash<qint64, QString> names = contactNames(context, messages);
    const QString deleted = DLLocalizeString(QStringLiteral("KRTRepliesCommand"), QStringLiteral("Contact.Deleted"));
    // Two cases must stay apart: id 0 gives an empty name, while an id without an entry in names
    // gives the deleted-contact text.
    auto nameOf = [&](qint64 id) { return id ? names.value(id, deleted) : QString(); };

    if (json) {
        // Plain stdout: JSON escapes every control character itself.
        QTextStream out(stdout);
        for (const KRTInboundMessage& m : messages) {
            QJsonArray sharing;
            for (qint64 id : m.othersSharing)
                sharing.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), nameOf(id)}});
            // A message without a contact gets null for both contact fields. A deleted contact
            // keeps its id and carries the deleted-contact text, so a reader can tell the two
            // apart.
            QJsonObject object{
                {QStringLiteral("sid"), m.sid},
                {QStringLiteral("from"), m.from},
                {QStringLiteral("to"), m.to},
                {QStringLiteral("body"), m.body},
                {QStringLiteral("num_media"), m.numMedia},
                {QStringLiteral("date_sent"), m.dateSent.toString(Qt::ISODate)},
                {QStringLiteral("contact_id"), m.contactId ? QJsonValue(m.contactId) : QJsonValue()},
                {QStringLiteral("contact"), m.contactId ? QJsonValue(nameOf(m.contactId)) : QJsonValue()},
                {QStringLiteral("shared_with"), sharing},
                {QStringLiteral("keyword"), m.keyword.isEmpty() ? QJsonValue() : QJsonValue(m.keyword)},
                {QStringLiteral("unread"), unreadIds.contains(m.id)}};
            // Compact JSON contains no line breaks, so each message is one object on one line and
            // the output can be read line by line. There is no enclosing array, and an empty inbox
            // prints nothing.
            out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        }
        return status;
    }
    TKTerminalStream out(stdout);
    const QString unknown = DLLocalizeString(QStringLiteral("KRTRepliesCommand"), QStringLiteral("Contact.Unknown"));
    out << "RECEIVED\tFROM\tCONTACT\tMESSAGE\n";
    for (const KRTInboundMessage& m : messages) {
        QString who = m.contactId ? nameOf(m.contactId) : unknown;
        if (!m.othersSharing.isEmpty()) {
            QStringList others;
            for (qint64 id : m.othersSharing)
                others << nameOf(id);
            // A contact A whose number is shared with B and C is shown as "A (+ B, C)".
            who += QStringLiteral(" (+ ") + others.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        QString body = m.body;
        // Line feeds become spaces so that a message stays on one row of the table.
        body.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString change = keywordLine(m);
        if (!change.isEmpty())
            body += QStringLiteral(" [") + change + QLatin1Char(']');
        out << (unreadIds.contains(m.id) ? "* " : "  ")
            << m.dateSent.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << '\t' << m.from << '\t' << who
            << '\t' << body << '\n';
    }
    return status;
}

qint64 KRTRepliesCommand::prepareReply(KRTSendJournal* journal, const QString& contactText, const QString& text,
                                       int* exitCode)
{
    TKTerminalStream err(stderr);
    DLPObjectContext* context = journal->context();
    GWContact* contact = nullptr;
    QString number;
    bool numeric = false;
    const qint64 id = contactText.toLongLong(&numeric);
    // toLongLong also accepts a leading plus, so "+4215" would parse as 4215 and be looked up as a
    // contact id. The plus keeps it a phone number; plain digits such as "42" are taken as an id.
    if (numeric && !contactText.startsWith(QLatin1Char('+'))) {
        contact = qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), id));
        if (!contact) {
            err << "wrenlo-send: "
                << DLLocalizeString(QStringLiteral("KRTRepliesCommand"), QStringLiteral("CLI.NoContact"))
                       .arg(contactText)
                << "\n";
            *exitCode = 2;
            return 0;
        }
        number = KRTReplySender::numberForContact(contact);
    } else {
        // A number someone wrote from: the conversation's contact, when it has one.
        number = contactText;
        const QList<KRTInboundMessage> received = KRTInboxStore(context).messagesFrom(number);
        // The last message from this number decides whose conversation it is. If it has no
        // contact, contact stays null and the answer is prepared for the bare number.
        if (!received.isEmpty() && received.last().contactId)
            contact = qobject_cast<GWContact*>(
                context->objectForEntityNamed(QStringLiteral("Contact"), received.last().contactId));
    }
    const KRTReplySender::Prepared prepared = KRTReplySender::prepare(journal, contact, number, text);
    // A job id of 0 means refused, and the refusal then holds the sentence to show.
    if (!prepared.jobId) {
        err << "wrenlo-send: " << prepared.refusal << "\n";
        *exitCode = 1;
        return 0;
    }
    *exitCode = 0;
    return prepared.jobId;
}

void KRTRepliesCommand::fetchWhenDue(DLPObjectContext* context)
{
    static QElapsedTimer clock;
    // The clock is not valid before the first call, so that call fetches at once. The delay is in
    // seconds and hasExpired takes milliseconds: a delay of 60 becomes 60000.
    if (clock.isValid() && !clock.hasExpired(qint64(KRTInboxJob::executionDelay() * 1000)))
        return;
    // Restarted before the account is read and the fetch is tried, so a missing account or a
    // failing fetch also waits the full interval instead of being retried on each call.
    clock.start();
    KRTInboxFetcher::Account account;
    QString reason;
    if (!KRTInboxFetcher::accountFromSettings(&account, &reason))
        return;
    try {
        const KRTInboxFetcher::Result result = KRTInboxJob::fetchNow(context, account);
        TKTerminalStream err(stderr);
        // A poll that finds nothing new stays silent, unlike inbox, which reports the count each
        // time.
        if (!result.failure.isEmpty())
            err << "wrenlo-send: " << result.failure << "\n";
        else if (result.stored)
            err << DLLocalizePlural(QStringLiteral("KRTRepliesCommand"), QStringLiteral("CLI.Fetched"), result.stored)
                << "\n";
    } catch (const DLException& error) {
        // A DLException ends here as a line on standard error, so that a failed poll does not
        // break off the worker's sending.
        TKTerminalStream(stderr) << "wrenlo-send: "
                                 << DLLocalizeString(QStringLiteral("KRTRepliesCommand"),
                                                     QStringLiteral("CLI.RepliesNotStored"))
                                        .arg(error.reason())
                                 << "\n";
    }
}
