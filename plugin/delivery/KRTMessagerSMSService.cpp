#include "KRTMessagerSMSService.h"

#include <KRTLog.h>

#include <GWContact.h>
#include <GWPhone.h>
#include <TKMessagesBridge.h>

QString KRTMessagerSMSService::handleForNumber(const QString& phoneNumber)
{
    QString handle = phoneNumber;
    handle.remove(QLatin1Char(' '));
    return handle;
}

bool KRTMessagerSMSService::prepareForJob(QString* reason)
{
    TKMessagesBridge* bridge = TKMessagesBridge::shared();
    if (!bridge->isAvailable()) {
        *reason = localized(QStringLiteral("Messages.Unavailable"));
        return false;
    }
    m_service = bridge->serviceNamed(QStringLiteral("SMS"));
    return true;
}

KRTSMSVerdict KRTMessagerSMSService::deliverMessage(const QString& handle, const QString& text)
{
    TKMessagesBridge* bridge = TKMessagesBridge::shared();
    QString buddy = bridge->buddyWithHandle(m_service, handle);
    if (buddy.isEmpty()) {
        bridge->openURL(QStringLiteral("imessage:") + handle);
        buddy = bridge->buddyWithHandle(m_service, handle);
    }
    KRTSMSVerdict verdict;
    if (bridge->send(text, m_service, buddy)) {
        verdict.kind = KRTSMSVerdict::Accepted;
    } else {
        verdict.kind = KRTSMSVerdict::Rejected;
        verdict.message = localized(QStringLiteral("Messages.NotTaken"));
    }
    return verdict;
}

void KRTMessagerSMSService::sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers)
{
    setAcceptedCount(0);
    TKMessagesBridge* bridge = TKMessagesBridge::shared();
    // Without the app nothing can go out, and no note may claim otherwise.
    if (!bridge->isAvailable()) {
        showErrorAlert(localized(QStringLiteral("Messages.Unavailable")));
        return;
    }
    const QString service = bridge->serviceNamed(QStringLiteral("SMS"));
    if (!databaseTakesNotes(numbers))
        return;

    int accepted = 0;
    int handled = 0;
    for (GWPhone* phone : numbers) {
        GWContact* contact = phone->contact();
        const QString handle = handleForNumber(phone->phoneNumber());
        QString buddy = bridge->buddyWithHandle(service, handle);
        if (buddy.isEmpty()) {
            // Opening the conversation makes the app know the handle.
            bridge->openURL(QStringLiteral("imessage:") + handle);
            buddy = bridge->buddyWithHandle(service, handle);
        }
        const QString merged = mergeSMSContent(content, contact);
        ++handled;
        if (bridge->send(merged, service, buddy)) {
            setAcceptedCount(++accepted);
            if (!saveSMSAsNoteOrAlert(merged, phone)) {
                reportProgress(handled, int(numbers.size()), contact);
                return;
            }
        } else {
            KRT_LOG_WARNING(
                QStringLiteral("The Messages app did not take message %1 of %2.").arg(handled).arg(numbers.size()));
            showErrorAlert(localized(QStringLiteral("Messages.NotSent"))
                               .arg(contact ? contact->name() : QString(), phone->phoneNumber()));
        }
        reportProgress(handled, int(numbers.size()), contact);
    }
}
