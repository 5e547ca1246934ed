/*
 * Picks the form of a stored number by service and words the line for a skipped recipient.
 */
#include "KRTRecipientNumber.h"

#include "KRTDefaults.h"
#include "KRTMessagerSMSService.h"
#include "KRTWhateverMobileSMSService.h"

#include <DLBundle.h>

KRTPhoneNumber KRTRecipientNumber::forService(const QString& service, const QString& storedNumber,
                                              const QString& region)
{
    if (service == QLatin1String(kServiceTwilio))
        return KRTPhoneNumberFormatter::e164(storedNumber, region);
    // Only the Twilio branch can refuse a number. Here the problem stays None, so the result
    // counts as valid even when the text is empty, and an unknown service gets the stored number
    // unchanged.
    KRTPhoneNumber number;
    if (service == QLatin1String(kServiceWhateverMobile))
        number.number = KRTWhateverMobileSMSService::normalizedNumber(storedNumber);
    else if (service == QLatin1String(kServiceAppleMessages))
        number.number = KRTMessagerSMSService::handleForNumber(storedNumber);
    else
        number.number = storedNumber;
    return number;
}

QString KRTRecipientNumber::skippedLine(const QString& name, const QString& storedNumber, const KRTPhoneNumber& number)
{
    // One arg() call fills all three places, so a "%1" inside a name stays as text.
    return DLLocalizeString(QStringLiteral("KRTRecipientNumber"), QStringLiteral("Numbers.SkippedLine"))
        .arg(name, storedNumber, number.reason());
}
