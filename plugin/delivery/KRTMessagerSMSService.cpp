/*
 * Delivers messages one by one through the Messages app, with prepareForJob() fetching the service
 * object that deliverMessage() then uses, so it has to run first.
 */
#include "KRTMessagerSMSService.h"

#include "KRTDefaults.h"

#include <KRTLog.h>

#include <GWContact.h>
#include <GWPhone.h>
#include <TKMessagesBridge.h>

QString KRTMessagerSMSService::handleForNumber(const QString& phoneNumber)
{
    QString handle = phoneNumber;
    // Only plain spaces go: "+1 555 0100" becomes "+15550100", while hyphens and brackets stay.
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
        // Opening the address can make an unknown handle known to Messages, so the buddy is looked
        // up once more.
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
    // A refusal does not stop the remaining messages, and full success shows no alert.
    sendThroughJob(QString::fromLatin1(kServiceAppleMessages), content, numbers, false, false);
}
