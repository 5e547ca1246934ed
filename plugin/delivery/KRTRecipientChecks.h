#pragma once

#include "KRTPhoneNumberFormatter.h"

#include <QSet>
#include <QString>

#include <optional>

class DLPObjectContext;

// The checks a recipient's stored number passes before a send: the service can use it
// (Twilio: E.164 through the default region) and its owner has not opted out.
class KRTRecipientChecks
{
public:
    // `optedOut` holds E.164 numbers.
    KRTRecipientChecks(const QString& service, const QString& region, const QSet<QString>& optedOut);
    // The region and the opt-out list of the signed-in database.
    static KRTRecipientChecks forDatabase(DLPObjectContext* context, const QString& service);

    // The number as the service sends it, or the problem (OptedOut for a listed number).
    // `kept`: the number's E.164 as the store keeps it for this region (GWPhone::e164ForRegion),
    // read instead of the stored number; empty: the stored number is read.
    KRTPhoneNumber check(const QString& storedNumber, const QString& kept = {}) const;
    // check() when it needs no reading of the number (Twilio takes the kept E.164 as it is),
    // without keeping the answer for later asks: for many numbers each checked once. None
    // when the number has to be read.
    std::optional<KRTPhoneNumber> checkKept(const QString& kept) const;
    // Why the number is skipped, for a person; empty when it goes out.
    QString problemWith(const QString& storedNumber) const { return check(storedNumber).reason(); }

    QString service() const { return m_service; }
    QString region() const { return m_region; }

private:
    QString m_service;
    QString m_region;
    QSet<QString> m_optedOut;
};
