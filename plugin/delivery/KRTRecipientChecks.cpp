/*
 * Decides whether a recipient's number can go out: it takes the number in the form the service
 * sends, then looks up its E.164 form among the opted-out numbers. The region and the set are
 * fixed at construction, so an opt-out recorded later is not seen by an existing object.
 */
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

KRTPhoneNumber KRTRecipientChecks::check(const QString& storedNumber, const QString& kept) const
{
    const bool twilio = m_service == QLatin1String(kServiceTwilio);
    KRTPhoneNumber number = twilio && !kept.isEmpty()
        ? KRTPhoneNumberFormatter::kept(kept, m_region)
        : KRTRecipientNumber::forService(m_service, storedNumber, m_region);
    if (!number.isValid() || m_optedOut.isEmpty())
        return number;
    // The list holds E.164, whatever form the service sends.
    KRTPhoneNumber international = number;
    // A service other than Twilio sends its own form, which would miss the list, so the E.164 form
    // is worked out just for the comparison. If that fails there is nothing to match, and the
    // number passes.
    if (!twilio)
        international = kept.isEmpty() ? KRTPhoneNumberFormatter::e164(storedNumber, m_region)
                                       : KRTPhoneNumberFormatter::kept(kept, m_region);
    // Only the problem changes; the number stays filled in.
    if (international.isValid() && m_optedOut.contains(international.number))
        number.problem = KRTPhoneNumber::OptedOut;
    return number;
}

std::optional<KRTPhoneNumber> KRTRecipientChecks::checkKept(const QString& kept) const
{
    if (kept.isEmpty() || m_service != QLatin1String(kServiceTwilio))
        return std::nullopt;
    KRTPhoneNumber number;
    number.number = kept;
    if (m_optedOut.contains(kept))
        number.problem = KRTPhoneNumber::OptedOut;
    return number;
}
