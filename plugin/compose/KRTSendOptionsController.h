#pragma once

#include "KRTSharedNumbers.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

class GWContact;
class KRTSendJobRunner;
class KRTSendJournal;
class KRTSendSMSWindowController;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

// The choices of a send in the Send SMS window, in a row under the recipients: texting a
// number that several selected contacts share once (the default) or each contact, sending
// later, a test to the user's own number, and the confirmation before anyone is texted.
class KRTSendOptionsController : public QObject
{
    Q_OBJECT
public:
    explicit KRTSendOptionsController(KRTSendSMSWindowController* window);

    // The contacts the send goes to: the window's, folded by shared number unless each contact is chosen.
    QList<GWContact*> recipients() const;
    const KRTSharedNumbers::Result& sharedNumbers() const;
    bool eachNumberOnce() const;
    // "Robin Reed shares +15550100 with Alex Admin, who is texted", one line per number, or empty.
    QString sharedNumbersText() const;

    // Stops the send at the first recipient the service refuses, instead of going on with the others.
    bool stopAtFirstRefusal() const;
    // Whether the user chose it in this window; else the service's setting counts.
    bool stopAtFirstRefusalChosen() const { return m_stopChosen; }
    QCheckBox* stopAtFirstRefusalBox() const { return m_stopAtFirstRefusal; }
    // When the send is to start; null: at once.
    QDateTime sendLaterAt() const;
    // Asks before anything is written: how many people, messages, segments and the estimated cost.
    bool confirmSend(const QList<GWContact*>& people);
    // Sends the message, merged for the first recipient, to the user's own number (asked once and kept).
    void sendTestToMe();

    QCheckBox* eachNumberOnceBox() const { return m_eachNumberOnce; }
    QCheckBox* sendLaterBox() const { return m_sendLater; }
    QDateTimeEdit* sendLaterTime() const { return m_sendLaterTime; }
    QPushButton* testButton() const { return m_testButton; }

signals:
    void recipientsChanged();

private:
    QString text(const char* key) const;
    // Finds the shared numbers once: at once for contacts in memory, else when the recipients
    // are first asked for, which reads the contacts and checks their numbers.
    void fold() const;

    QPointer<KRTSendSMSWindowController> m_window;
    mutable KRTSharedNumbers::Result m_shared;
    mutable bool m_folded = false;
    QCheckBox* m_eachNumberOnce = nullptr;
    QCheckBox* m_sendLater = nullptr;
    QCheckBox* m_stopAtFirstRefusal = nullptr;
    bool m_stopChosen = false;
    QDateTimeEdit* m_sendLaterTime = nullptr;
    QPushButton* m_testButton = nullptr;
    std::unique_ptr<KRTSendJournal> m_testJournal;
    QPointer<KRTSendJobRunner> m_testRunner;
};
