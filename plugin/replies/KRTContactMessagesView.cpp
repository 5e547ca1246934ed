/*
 * Shows one contact's conversation in a read-only text view, with a note above it that depends on
 * the chosen messaging service. The host hands over the contact through setModel, and reload then
 * works out the number, gathers the messages and renders them as HTML through
 * KRTConversationThread. The same reload runs whenever the inbox reports a change, so it must cope
 * with having no contact.
 */
#include "KRTContactMessagesView.h"

#include "KRTConversationThread.h"
#include "KRTDefaults.h"
#include "KRTInboxJob.h"
#include "KRTReplySender.h"

#include <KRTLog.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLPObjectContext.h>
#include <GWContact.h>

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

KRTContactMessagesView::KRTContactMessagesView(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(
        DLLocalizeString(QStringLiteral("KRTConversationsWindowController"), QStringLiteral("Tab.Messages")));
    auto* layout = new QVBoxLayout(this);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_thread = new QTextBrowser(this);
    // A click on a link must not make the browser load it in place of the thread.
    m_thread->setOpenLinks(false);
    layout->addWidget(m_note);
    layout->addWidget(m_thread, 1);
    DLNotificationCenter::defaultCenter()->addObserver(this, QString::fromLatin1(KRTInboxDidChangeNotification),
                                                       nullptr, [this](const DLNotification&) { reload(); });
}

void KRTContactMessagesView::setModel(DLPObject* object)
{
    // Held by a QPointer, which turns null if the object is deleted, so a later inbox change does
    // not reach a dead contact.
    m_object = object;
    reload();
}

void KRTContactMessagesView::reload()
{
    auto* contact = qobject_cast<GWContact*>(m_object.data());
    // An object of another class fails the cast and is treated like no contact at all.
    if (!contact || !contact->objectContext()) {
        m_thread->clear();
        return;
    }
    const QString service = KRTDefaults::sharedDefaults()->selectedService();
    m_note->setText(DLLocalizeString(QStringLiteral("KRTConversationsWindowController"),
                                     service == QLatin1String("whateverMobile")
                                         ? QStringLiteral("Service.WhateverMobile")
                                         : QStringLiteral("Service.TwilioOnly")));
    // The text is set for every service, but seen only when the service is not "twilio".
    m_note->setVisible(service != QLatin1String("twilio"));
    try {
        const QString number = KRTReplySender::numberForContact(contact);
        m_thread->setHtml(KRTConversationThread::html(
            KRTConversationThread::items(contact->objectContext(), number, contact->primaryKeyValue().toLongLong())));
        // The items run from oldest to newest, so the end of the text shows the latest message.
        m_thread->moveCursor(QTextCursor::End);
    } catch (const DLException& error) {
        // Caught here because reload also runs from the notification callback, where the caller
        // knows nothing of contacts.
        KRT_LOG_WARNING(QStringLiteral("The contact's messages cannot be shown: %1").arg(error.reason()));
    }
}
