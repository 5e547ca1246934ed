#include "DLPhoneNumberReader.h"

#include "DLPObjectContext.h"

#include <QLocale>

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <set>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

const QString kSeparators = QStringLiteral(" ()-./\u00A0");

PhoneNumberUtil* util()
{
    static PhoneNumberUtil* instance = [] {
        PhoneNumberUtil* u = PhoneNumberUtil::GetInstance();
        // The library logs refused input to standard error; the caller reports it instead.
        u->SetLogger(new i18n::phonenumbers::NullLogger);
        return u;
    }();
    return instance;
}

} // namespace

DLPhoneNumberReader::Reading DLPhoneNumberReader::read(const QString& number, const QString& region)
{
    Reading result;
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) {
        result.problem = Empty;
        return result;
    }
    // A number of digits and separators alone is handed over as its digits: libphonenumber
    // drops the separators itself, and its parse is then much quicker. Anything else (letters,
    // an extension) goes as written.
    QString digits;
    bool plain = true;
    for (const QChar c : trimmed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c == QLatin1Char('+') && digits.isEmpty()))
            digits += c;
        else if (!kSeparators.contains(c)) {
            plain = false;
            break;
        }
    }
    const bool international = trimmed.startsWith(QLatin1Char('+'));
    // "ZZ" is libphonenumber's unknown region: only "+" and a country code will do. With
    // "+" the region plays no part.
    const std::string regionCode
        = region.isEmpty() || (plain && international) ? std::string("ZZ") : region.toUpper().toStdString();
    PhoneNumber parsed;
    switch (util()->Parse((plain ? digits : trimmed).toStdString(), regionCode, &parsed)) {
    case PhoneNumberUtil::NO_PARSING_ERROR:
        break;
    case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR:
        // Without "+" the region supplies the country; without a region nothing does.
        result.problem = !international && region.isEmpty() ? NoRegion : UnknownCountryCode;
        return result;
    case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
    case PhoneNumberUtil::TOO_SHORT_NSN:
        result.problem = TooShort;
        return result;
    case PhoneNumberUtil::TOO_LONG_NSN:
        result.problem = TooLong;
        return result;
    default:
        result.problem = NotANumber;
        return result;
    }
    // A text message cannot reach an extension; dropping it would send somewhere else.
    if (parsed.has_extension()) {
        result.problem = HasExtension;
        return result;
    }
    switch (util()->IsPossibleNumberWithReason(parsed)) {
    case PhoneNumberUtil::IS_POSSIBLE:
        break;
    case PhoneNumberUtil::INVALID_COUNTRY_CODE:
        result.problem = UnknownCountryCode;
        return result;
    // A local number without its area code would go to some other subscriber.
    case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
    case PhoneNumberUtil::TOO_SHORT:
        result.problem = TooShort;
        return result;
    case PhoneNumberUtil::TOO_LONG:
        result.problem = TooLong;
        return result;
    default:
        result.problem = InvalidLength;
        return result;
    }
    std::string formatted;
    util()->Format(parsed, PhoneNumberUtil::E164, &formatted);
    result.e164 = QString::fromStdString(formatted);
    return result;
}

QString DLPhoneNumberReader::keptE164(const QString& number, const QString& region)
{
    const QString e164 = read(number, region).e164;
    return e164.isNull() ? QStringLiteral("") : e164;
}

QString DLPhoneNumberReader::regionTag(const QString& number, const QString& region)
{
    if (number.trimmed().startsWith(QLatin1Char('+')))
        return QString::fromLatin1(kAnyRegion);
    return region.toUpper();
}

QString DLPhoneNumberReader::keptFor(const QVariant& e164, const QVariant& regionTag, const QString& region)
{
    QString kept = e164.toString();
    if (kept.isEmpty())
        return {};
    const QString tag = regionTag.toString();
    if (tag == QLatin1String(kAnyRegion) || (!tag.isEmpty() && tag.compare(region, Qt::CaseInsensitive) == 0))
        return kept;
    return {};
}

QString DLPhoneNumberReader::regionFromSetting(const QString& stored)
{
    return stored.isEmpty() ? systemRegion() : stored.toUpper();
}

QString DLPhoneNumberReader::regionOfDatabase(DLPObjectContext& context)
{
    // As MCUserDefaults reads the setting: a database-wide string.
    const QList<QVariantList> rows = context.executeRawSQLValues(QStringLiteral(
        "SELECT value FROM dl_defaults WHERE key = 'KRTPhoneRegion' AND owner = 0 AND value_type = 'String'"));
    return regionFromSetting(rows.value(0).value(0).toString());
}

QString DLPhoneNumberReader::systemRegion()
{
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    const QString code = QLocale::territoryToCode(locale.territory());
    return isSupportedRegion(code) ? code : QString();
}

QStringList DLPhoneNumberReader::supportedRegions()
{
    std::set<std::string> regions;
    util()->GetSupportedRegions(&regions);
    QStringList list;
    for (const std::string& region : regions)
        list << QString::fromStdString(region);
    return list;
}

bool DLPhoneNumberReader::isSupportedRegion(const QString& region)
{
    static const QStringList regions = supportedRegions();
    return regions.contains(region.toUpper());
}
