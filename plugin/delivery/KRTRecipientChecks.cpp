#include "KRTRecipientChecks.h"

#include "KRTDefaults.h"
#include "KRTOptOutList.h"
#include "KRTRecipientNumber.h"

KRTRecipientChecks::KRTRecipientChecks(const QString& service, const QString& region, const QSet<QString>& optedOut)
    : m_service(service)
    , m_region(region)
    , m_optedOut(optedOut)
{ }

KRTRecipientChecks KRTRecipientChecks::forDatabase(DLPObjectContext* context, const QString& service)
{
    return KRTRecipientChecks(service, KRTDefaults::sharedDefaults()->phoneRegion(), KRTOptOutList(context).numbers());
}

KRTPhoneNumber KRTRecipientChecks::check(const QString& storedNumber) const
{
    KRTPhoneNumber number = KRTRecipientNumber::forService(m_service, storedNumber, m_region);
    if (!number.isValid() || m_optedOut.isEmpty())
        return number;
    // The list holds E.164, whatever form the service sends.
    const KRTPhoneNumber international
        = m_service == QLatin1String(kServiceTwilio) ? number : KRTPhoneNumberFormatter::e164(storedNumber, m_region);
    if (international.isValid() && m_optedOut.contains(international.number))
        number.problem = KRTPhoneNumber::OptedOut;
    return number;
}
