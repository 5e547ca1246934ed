#pragma once

#include <QPointer>
#include <QWidget>

class DLPObject;
class QLabel;
class QTextBrowser;

// The contact detail's "Messages" tab: the contact's conversation, sent and received, as
// the Conversations window shows it.
class KRTContactMessagesView : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KRTContactMessagesView(QWidget* parent = nullptr);

    Q_INVOKABLE void setModel(DLPObject* object);
    void reload();

    QTextBrowser* threadView() const { return m_thread; }

private:
    QPointer<DLPObject> m_object;
    QLabel* m_note = nullptr;
    QTextBrowser* m_thread = nullptr;
};

Q_DECLARE_METATYPE(KRTContactMessagesView*)
