/*
 * Shows how long the message gets once it is merged, and turns red when it passes the limit. An
 * edit restarts a single-shot timer; refresh() runs when that fires, or directly when the editor
 * or the recipients are set. It pulls text and recipients through the stored pointer and
 * callbacks, lets KRTSendPreview find the longest merged text and emits counted() at the end.
 * setRecipientCount() only stores its callback, which takes effect at the next refresh.
 */
#include "KRTSegmentCounterLabel.h"

#include "KRTSendPreview.h"

#include <KRTToxTextView.h>

#include <DLBundle.h>
#include <DLException.h>

#include <QLocale>

namespace {

// Typing stays smooth with many recipients: the merge waits for a short pause.
constexpr int kPauseMs = 150;

} // namespace

KRTSegmentCounterLabel::KRTSegmentCounterLabel(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("segmentCounter"));
    setTextFormat(Qt::PlainText);
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &KRTSegmentCounterLabel::refresh);
}

void KRTSegmentCounterLabel::setEditor(KRTToxTextView* editor)
{
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    // Starting a running timer begins its interval again, so a burst of typing leads to one count
    // after the last change.
    if (editor)
        connect(editor, &KRTToxTextView::encodedStringChanged, this, [this] { m_pause.start(); });
    refresh();
}

void KRTSegmentCounterLabel::setRecipients(Recipients recipients)
{
    m_recipients = std::move(recipients);
    refresh();
}

void KRTSegmentCounterLabel::setRecipientCount(std::function<qsizetype()> count)
{
    m_recipientCount = std::move(count);
}

void KRTSegmentCounterLabel::refresh()
{
    // A direct call makes a waiting one pointless; without this the same text would be counted
    // twice.
    m_pause.stop();
    const QString content = m_editor ? m_editor->string() : QString();
    // The "<$" opens a merge field. Without one the text is the same for everybody, and the number
    // of recipients is enough.
    const bool sameForAll = m_recipientCount && !content.contains(QLatin1String("<$"));
    const QList<GWContact*> recipients = m_recipients && !sameForAll ? m_recipients() : QList<GWContact*>();
    const qsizetype recipientCount = sameForAll ? m_recipientCount() : recipients.size();
    KRTSMSSegmentCount count;
    try {
        count = KRTSendPreview(QString(), QString()).longest(content, recipients);
    } catch (const DLException&) {
        // A field still being typed ("<$contact.fi") does not parse yet.
        setText(DLLocalizeString(this, QStringLiteral("Counter.Unfinished")));
        return;
    }
    QString line
        = DLLocalizeString(this, QStringLiteral("Counter.Line"))
              .arg(DLLocalizePlural(this, QStringLiteral("Counter.Characters"), count.units), count.encodingName(),
                   DLLocalizePlural(this, QStringLiteral("Preview.Segments"), count.segments));
    if (recipientCount > 1)
        line = DLLocalizeString(this, QStringLiteral("Counter.Longest")).arg(line);
    else if (recipientCount == 0 && content.contains(QLatin1String("<$")))
        line = DLLocalizeString(this, QStringLiteral("Counter.WithoutFields")).arg(line);
    // What makes it UCS-2, of the characters typed (merged fields may add more).
    const QString special = KRTSMSSegmentCounter::nonGsmCharacters(content);
    if (count.encoding == KRTSMSSegmentCount::UCS2 && !special.isEmpty())
        line += DLLocalizeString(this, QStringLiteral("Counter.Ucs2Because")).arg(special.left(12));
    // Compares characters, not units: '€' costs two septets but counts once towards this limit.
    m_overLimit = count.characters > KRTSMSSegmentCount::kTwilioLimit;
    if (m_overLimit)
        line += DLLocalizeString(this, QStringLiteral("Counter.OverLimit"))
                    .arg(QLocale().toString(KRTSMSSegmentCount::kTwilioLimit));
    setStyleSheet(m_overLimit ? QStringLiteral("color: #b00000;") : QString());
    setText(line);
    emit counted(KRTSMSSegmentCounter::hasTypographicPunctuation(content));
}
