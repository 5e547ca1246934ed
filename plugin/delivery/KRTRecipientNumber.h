#pragma once

#include "KRTPhoneNumberFormatter.h"

#include <QString>

// The number a service sends to, made from the number the CRM stores (which never
// changes): Twilio takes E.164 and refuses what cannot be understood; Whatever Mobile
// and the Messages app keep their own forms.
class KRTRecipientNumber
{
public:
    static KRTPhoneNumber forService(const QString& service, const QString& storedNumber, const QString& region);

    // One line per skipped recipient, "Name (stored number): reason", for an alert.
    static QString skippedLine(const QString& name, const QString& storedNumber, const KRTPhoneNumber& number);
};
