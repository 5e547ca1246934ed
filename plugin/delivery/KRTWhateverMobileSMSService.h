#pragma once

#include "KRTAbstractSMSService.h"

// Sends each message as one GET to the Whatever Mobile HTTP interface with the stored
// account; a refused message is reported and the next one is sent.
class KRTWhateverMobileSMSService : public KRTAbstractSMSService
{
public:
    void sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers) override;

    // WRENLO_WHATEVER_MOBILE_URL, else the machine-local "Delivery/WhateverMobileURL",
    // else http://sms.whatevermobile.com:7010.
    static QString serverURL();
    // "+" at the start becomes "00"; spaces, "(", ")", "/" and "-" go.
    static QString normalizedNumber(const QString& phoneNumber);
    // The /sendsms request; the body must be representable in Latin-1.
    static QString requestURL(const QString& serverURL, const QString& user, const QString& password,
                              const QString& fromNumber, const QString& toNumber, const QString& body);
    // The characters of `text` that Latin-1 cannot hold, each once, in order of appearance.
    static QString charactersOutsideLatin1(const QString& text);

    bool prepareForJob(QString* reason) override;
    bool sendsOverNetwork() const override { return true; }
    QString numberForProvider(const QString& number) const override { return normalizedNumber(number); }
    bool requestForMessage(const QString& numberSent, const QString& text, DLHTTPRequest* request,
                           KRTSMSVerdict* refusal) const override;
    KRTSMSVerdict verdictForReply(const DLHTTPMultiResponse& response) const override;

private:
    QString m_user;
    QString m_password;
    QString m_fromNumber;
    QString m_server;
};
