#pragma once

#include "KRTAbstractSMSService.h"

#include <DLHTTPMultiClient.h>

#include <QUrlQuery>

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

    bool prepareForJob(QString* reason) override;
    bool sendsOverNetwork() const override { return true; }
    // E.164 through the default region; a number that cannot be understood stays as it is
    // and is refused by requestForMessage().
    QString numberForProvider(const QString& number) const override;
    bool requestForMessage(const QString& numberSent, const QString& text, DLHTTPRequest* request,
                           KRTSMSVerdict* refusal) const override;
    // A checked number in E.164 goes out without being read again; anything else is read.
    bool requestForCheckedNumber(const QString& numberSent, const QString& text, DLHTTPRequest* request,
                                 KRTSMSVerdict* refusal) const override;
    KRTSMSVerdict verdictForReply(const DLHTTPMultiResponse& response) const override;
    // Asks the Messages list resource for messages to the number since `since`, page by page.
    bool canLookUp() const override { return true; }
    bool lookUpRequest(const KRTSendRecipient& recipient, const QDateTime& since,
                       DLHTTPRequest* request) const override;
    KRTSMSVerdict verdictForLookUp(const DLHTTPMultiResponse& response, const KRTSendRecipient& recipient,
                                   const QDateTime& since, const QSet<QString>& knownIds,
                                   DLHTTPRequest* nextPage) const override;
    // The text key of the sentence for a refusal of the account (not of a recipient), or empty.
    static QString accountRefusal(int httpStatus, int code);

    // The Messages list's query for messages to `to` from `from` sent since that day.
    static QUrlQuery listQuery(const QString& to, const QString& from, const QDate& sentSince);

    // The message resource's "status" ("queued", "sent", "delivered", "undelivered", "failed", ...)
    // and "error_code"; false with `failure` when it cannot be read. Needs prepareForJob().
    bool messageStatus(const QString& messageSid, QString* status, QString* errorCode, QString* failure) const;
    // The account prepareForJob() read; empty when none is set up.
    QString accountSid() const { return m_sid; }

private:
    void fillRequest(const QString& e164, const QString& text, DLHTTPRequest* request) const;

    QString region() const;
    DLHTTPRequest listPageRequest(const QString& url) const;

    QString m_sid;
    QString m_secret;
    QString m_fromNumber;
    QString m_url;
    mutable QString m_region;
    mutable bool m_regionRead = false;
};
