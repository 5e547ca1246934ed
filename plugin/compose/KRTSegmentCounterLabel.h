#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

class GWContact;
class KRTToxTextView;

// Under a message editor: characters, encoding and segments of the longest merged text
// among the current recipients (the worst case), updated shortly after each change.
// Without recipients the merge fields count as empty.
class KRTSegmentCounterLabel : public QLabel
{
    Q_OBJECT
public:
    using Recipients = std::function<QList<GWContact*>()>;

    explicit KRTSegmentCounterLabel(QWidget* parent = nullptr);

    void setEditor(KRTToxTextView* editor);
    void setRecipients(Recipients recipients);
    // How many recipients there are, for a message without merge fields, which reads the same
    // for all of them: the recipients themselves are then not asked for.
    void setRecipientCount(std::function<qsizetype()> count);
    // Counts now instead of after the pause.
    void refresh();
    // The longest merged text is past what Twilio takes.
    bool isOverLimit() const { return m_overLimit; }

signals:
    // After each count: whether the message has typographic quotes or dashes to replace.
    void counted(bool hasTypographicPunctuation);

private:
    QPointer<KRTToxTextView> m_editor;
    Recipients m_recipients;
    std::function<qsizetype()> m_recipientCount;
    QTimer m_pause;
    bool m_overLimit = false;
};
