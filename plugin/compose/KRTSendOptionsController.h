#pragma once

#include "KRTSharedNumbers.h"

#include <QList>
#include <QObject>
#include <QPointer>

class GWContact;
class KRTSendSMSWindowController;
class QCheckBox;
class QLabel;

// The choices of a send in the Send SMS window, in a row under the recipients: texting a
// number that several selected contacts share once (the default) or each contact.
class KRTSendOptionsController : public QObject
{
    Q_OBJECT
public:
    explicit KRTSendOptionsController(KRTSendSMSWindowController* window);

    // The contacts the send goes to: the window's, folded by shared number unless each contact is chosen.
    QList<GWContact*> recipients() const;
    const KRTSharedNumbers::Result& sharedNumbers() const { return m_shared; }
    bool eachNumberOnce() const;
    // "Robin Reed shares +15550100 with Alex Admin", one line per number, or empty.
    QString sharedNumbersText() const;

    QCheckBox* eachNumberOnceBox() const { return m_eachNumberOnce; }

signals:
    void recipientsChanged();

private:
    QPointer<KRTSendSMSWindowController> m_window;
    KRTSharedNumbers::Result m_shared;
    QCheckBox* m_eachNumberOnce = nullptr;
};
