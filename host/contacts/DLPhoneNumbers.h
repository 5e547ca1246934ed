#pragma once

#include <QString>

// Phone numbers through libphonenumber. A number it cannot read is kept as typed and only
// flagged; nothing here changes what is stored.
class DLPhoneNumbers
{
public:
    // "+4917112345678", or empty when the number cannot be read. `region` ("DE", "US") is for
    // numbers written without a country code; empty: only numbers with "+" are read.
    static QString e164(const QString& typed, const QString& region);
    // The key two numbers share when they are the same: E.164 when readable, else the digits.
    static QString duplicateKey(const QString& typed, const QString& region);
    // The same from e164() already found (empty when the number did not read).
    static QString duplicateKeyOf(const QString& e164, const QString& typed);
    // The region numbers without a country code are read for: the database's phone region
    // when it names one, else the system locale's; empty when neither does.
    static QString defaultRegion(const QString& storedRegion = {});
    static bool isKnownRegion(const QString& region);
};
