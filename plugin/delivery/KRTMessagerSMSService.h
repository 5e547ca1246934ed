#pragma once

#include "KRTAbstractSMSService.h"

// Sends each message through the SMS service of the Messages app (TKMessagesBridge).
class KRTMessagerSMSService : public KRTAbstractSMSService
{
public:
    void sendSMSWithContent(const QString& content, const QList<GWPhone*>& numbers) override;

    // The phone number without its spaces; nothing else changes.
    static QString handleForNumber(const QString& phoneNumber);

    bool prepareForJob(QString* reason) override;
    QString numberForProvider(const QString& number) const override { return handleForNumber(number); }
    KRTSMSVerdict deliverMessage(const QString& handle, const QString& text) override;

private:
    QString m_service;
};
