/*
 * Merges the messages received from a contact or number with those sent to it into one list by
 * time, and renders that list as HTML. Received messages come from KRTInboxStore, sent ones
 * straight from the send tables by SQL. Both become the same Item, whose status line holds a
 * keyword's effect for a received message and the delivery state for a sent one. html works from
 * the items alone and needs no database.
 */
#include "KRTConversationThread.h"

#include "KRTDeliveryStatus.h"
#include "KRTInboxStore.h"
#include "KRTReplyKeywords.h"

#include <DLBundle.h>
#include <DLPObjectContext.h>

#include <QLocale>

#include <algorithm>

namespace {

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTConversationsWindowController"), key);
}

QDateTime timeOf(const QVariant& ms)
{
    // A null column gives an invalid time instead of the start of 1970, which a plain conversion
    // to 0 would show.
    return ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC);
}

QString keywordChange(const KRTInboundMessage& message)
{
    // A message without a keyword gets an empty text, and html then shows its time alone.
    switch (KRTReplyKeywords::kindFromName(message.keyword)) {
    case KRTReplyKeywords::OptOut:
        return DLLocalizeString(QStringLiteral("KRTInboxStore"), QStringLiteral("Keyword.OptedOut"))
            .arg(message.keywordWord);
    case KRTReplyKeywords::OptIn:
        return DLLocalizeString(QStringLiteral("KRTInboxStore"), QStringLiteral("Keyword.OptedIn"))
            .arg(message.keywordWord);
    case KRTReplyKeywords::Help:
        return DLLocalizeString(QStringLiteral("KRTInboxStore"), QStringLiteral("Keyword.Help"))
            .arg(message.keywordWord);
    case KRTReplyKeywords::None:
        break;
    }
    return {};
}

} // namespace

QList<KRTConversationThread::Item> KRTConversationThread::items(DLPObjectContext* context, const QString& number,
                                                                qint64 contactId)
{
    QList<Item> out;
    if (!context)
        return out;
    KRTInboxStore store(context);
    // A contact id of 0 means the number has no known contact, so the messages are looked up by
    // sender instead.
    const QList<KRTInboundMessage> received
        = contactId ? store.messagesOfContact(contactId) : store.messagesFrom(number);
    for (const KRTInboundMessage& m : received) {
        QString body = m.body;
        // The media are not shown themselves; a line with their count is added to the text, so a
        // message with only a picture is not blank.
        if (m.numMedia > 0)
            body += QLatin1Char('\n')
                + DLLocalizeString(QStringLiteral("KRTInboxStore"), QStringLiteral("Note.Media")).arg(m.numMedia);
        out << Item{true, m.dateSent, body, keywordChange(m)};
    }
    // With a contact, either match is enough: this finds messages sent to the contact at a former
    // number, and those sent to this number under another contact. The OR keeps a row matching
    // both from appearing twice.
    const QString where
        = contactId ? QStringLiteral("(r.number_sent = ? OR r.contact_id = ?)") : QStringLiteral("r.number_sent = ?");
    QVariantList bound{number};
    if (contactId)
        bound << contactId;
    // The time is the first one known: when the send finished, else when it went in flight, else
    // when its job was created. Recipients in other states are left out.
    const QList<QVariantList> sent = context->executeRawSQLValues(
        QStringLiteral("SELECT r.merged_text, COALESCE(r.finished_at, r.in_flight_at, j.created_at), r.state, "
                       "r.delivery_status, r.error_code, r.error_message FROM dl_send_recipient r JOIN dl_send_job j "
                       "ON j.id = r.job_id WHERE %1 AND r.state IN ('accepted', 'rejected', 'in_flight', "
                       "'uncertain')")
            .arg(where),
        bound);
    for (const QVariantList& row : sent) {
        const QString state = row.at(2).toString();
        QString status;
        // An accepted message without a delivery report reads as sent; once there is a report, its
        // status and error code are described instead.
        if (state == QLatin1String("accepted"))
            status = row.at(3).isNull() || row.at(3).toString().isEmpty()
                ? text(QStringLiteral("Thread.Sent"))
                : KRTDeliveryStatus::describe(row.at(3).toString(), row.at(4).toString());
        else if (state == QLatin1String("rejected"))
            status = text(QStringLiteral("Thread.Rejected")).arg(row.at(5).toString());
        else
            status = text(QStringLiteral("Thread.Sending"));
        out << Item{false, timeOf(row.at(1)), row.at(0).toString(), status};
    }
    // The two lists were appended one after the other, so they are interleaved only here. The sort
    // is stable: at equal times a received message stays before a sent one.
    std::stable_sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    return out;
}

QString KRTConversationThread::html(const QList<Item>& items)
{
    QString page = QStringLiteral("<html><body>");
    if (items.isEmpty())
        page
            += QStringLiteral("<p style='color:gray'>%1</p>").arg(text(QStringLiteral("Thread.Empty")).toHtmlEscaped());
    for (const Item& item : items) {
        const QString when = QLocale().toString(item.at.toLocalTime(), QLocale::ShortFormat);
        // Escaping comes before the line breaks are replaced; the other way round the <br> tags
        // would be escaped and shown as text.
        QString body = item.text.toHtmlEscaped();
        body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        const QString align = item.received ? QStringLiteral("left") : QStringLiteral("right");
        const QString colour = item.received ? QStringLiteral("#eeeeee") : QStringLiteral("#d6ecff");
        // The outer table spans the page and pushes the inner one, the bubble, to the left or
        // right. All values go into a single arg call, so a "%4" typed in a message stays text and
        // is not filled in as a placeholder.
        page += QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2'><tr><td align='%1'>"
                               "<table cellpadding='6' style='background-color:%2'><tr><td>%3</td></tr></table>"
                               "<div align='%1' style='color:gray; font-size:small'>%4%5</div></td></tr></table>")
                    .arg(align, colour, body, when.toHtmlEscaped(),
                         item.status.isEmpty() ? QString() : QStringLiteral(" · ") + item.status.toHtmlEscaped());
    }
    page += QStringLiteral("</body></html>");
    return page;
}
