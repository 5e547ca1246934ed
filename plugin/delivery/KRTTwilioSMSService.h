#pragma once

#include "KRTAbstractSMSService.h"

// Sends each message as one form POST to the Twilio REST API with the stored account,
// and stops at the first message that is not accepted.
class KRTTwilioSMSService : public KRTAbstractSMSService
{
public:
    void sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers) override;

    // WRENLO_TWILIO_URL, else the machine-local "Delivery/TwilioURL", else https://api.twilio.com.
    static QString serverURL();
    // https anywhere; plain http only to this machine, since the account secret travels with it.
    static bool isAcceptableServerURL(const QString& url);
    // "/2010-04-01/Accounts/{sid}/Messages.json" on the server.
    static QString messagesURL(const QString& serverURL, const QString& accountSid);
};
