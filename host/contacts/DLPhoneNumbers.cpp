/*
 * Reads typed phone numbers with libphonenumber and derives from them the keys by which equal
 * numbers are found.
 */
#include "DLPhoneNumbers.h"

#include <QLocale>

#include <phonenumbers/phonenumberutil.h>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

QString DLPhoneNumbers::e164(const QString& typed, const QString& region)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 64)
        return {};
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ" is the library's unknown region: a number without "+" then fails to parse.
    const std::string regionCode = region.isEmpty() ? std::string("ZZ") : region.toUpper().toStdString();
    if (util->Parse(trimmed.toStdString(), regionCode, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return {};
    // Tests little more than the length, so a number that parses may still be unassigned.
    if (!util->IsPossibleNumber(number))
        return {};
    std::string out;
    util->Format(number, PhoneNumberUtil::E164, &out);
    return QString::fromStdString(out);
}

QString DLPhoneNumbers::duplicateKey(const QString& typed, const QString& region)
{
    return duplicateKeyOf(e164(typed, region), typed);
}

QString DLPhoneNumbers::duplicateKeyOf(const QString& international, const QString& typed)
{
    if (!international.isEmpty())
        return international;
    // An unreadable number is compared by its digits: "0171/123" gives "#0171123". The "#" keeps
    // such keys apart from E.164 ones, which start with "+". Without digits the key is empty.
    QString digits;
    for (const QChar c : typed)
        if (c.isDigit())
            digits += c;
    return digits.isEmpty() ? QString() : QStringLiteral("#") + digits;
}

bool DLPhoneNumbers::isKnownRegion(const QString& region)
{
    // Two-letter codes only; either case is accepted.
    if (region.size() != 2)
        return false;
    std::set<std::string> regions;
    PhoneNumberUtil::GetInstance()->GetSupportedRegions(&regions);
    return regions.count(region.toUpper().toStdString()) > 0;
}

QString DLPhoneNumbers::defaultRegion(const QString& storedRegion)
{
    if (isKnownRegion(storedRegion))
        return storedRegion.toUpper();
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    const QString code = QLocale::territoryToCode(locale.territory());
    // The locale's territory has to pass the same test as the stored region.
    return isKnownRegion(code) ? code : QString();
}
