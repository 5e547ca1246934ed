#include "KRTPhoneNumberFormatter.h"

#include <DLBundle.h>

#include <QHash>
#include <QLocale>
#include <QMutex>

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <set>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

const QString kSeparators = QStringLiteral(" ()-./\u00A0");
constexpr qsizetype kCacheLimit = 100000;

QMutex& cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, KRTPhoneNumber>& cache()
{
    static QHash<QString, KRTPhoneNumber> numbers;
    return numbers;
}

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

QString KRTPhoneNumber::reason() const
{
    static const char* const keys[] = {"",
                                       "Number.Empty",
                                       "Number.NotANumber",
                                       "Number.NoRegion",
                                       "Number.UnknownCountryCode",
                                       "Number.TooShort",
                                       "Number.TooLong",
                                       "Number.InvalidLength",
                                       "Number.HasExtension",
                                       "Number.OptedOut"};
    if (problem == None)
        return {};
    return DLLocalizeString(QStringLiteral("KRTPhoneNumberFormatter"), QString::fromLatin1(keys[problem]));
}

KRTPhoneNumber KRTPhoneNumberFormatter::e164(const QString& number, const QString& region)
{
    // A preview is refilled after every pause in typing: each number is parsed once.
    const QString key = region + QLatin1Char('|') + number;
    {
        const QMutexLocker lock(&cacheMutex());
        const auto found = cache().constFind(key);
        if (found != cache().constEnd())
            return found.value();
    }
    KRTPhoneNumber result = parse(number, region);
    const QMutexLocker lock(&cacheMutex());
    if (cache().size() >= kCacheLimit)
        cache().clear();
    cache().insert(key, result);
    // The number as it goes out is asked for again when its request is made; E.164 reads
    // back as itself whatever the region.
    if (result.isValid() && result.number != number)
        cache().insert(region + QLatin1Char('|') + result.number, result);
    return result;
}

void KRTPhoneNumberFormatter::clearCache()
{
    const QMutexLocker lock(&cacheMutex());
    cache().clear();
}

KRTPhoneNumber KRTPhoneNumberFormatter::parse(const QString& number, const QString& region)
{
    KRTPhoneNumber result;
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty()) {
        result.problem = KRTPhoneNumber::Empty;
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
        result.problem
            = !international && region.isEmpty() ? KRTPhoneNumber::NoRegion : KRTPhoneNumber::UnknownCountryCode;
        return result;
    case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
    case PhoneNumberUtil::TOO_SHORT_NSN:
        result.problem = KRTPhoneNumber::TooShort;
        return result;
    case PhoneNumberUtil::TOO_LONG_NSN:
        result.problem = KRTPhoneNumber::TooLong;
        return result;
    default:
        result.problem = KRTPhoneNumber::NotANumber;
        return result;
    }
    // A text message cannot reach an extension; dropping it would send somewhere else.
    if (parsed.has_extension()) {
        result.problem = KRTPhoneNumber::HasExtension;
        return result;
    }
    switch (util()->IsPossibleNumberWithReason(parsed)) {
    case PhoneNumberUtil::IS_POSSIBLE:
        break;
    case PhoneNumberUtil::INVALID_COUNTRY_CODE:
        result.problem = KRTPhoneNumber::UnknownCountryCode;
        return result;
    // A local number without its area code would go to some other subscriber.
    case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
    case PhoneNumberUtil::TOO_SHORT:
        result.problem = KRTPhoneNumber::TooShort;
        return result;
    case PhoneNumberUtil::TOO_LONG:
        result.problem = KRTPhoneNumber::TooLong;
        return result;
    default:
        result.problem = KRTPhoneNumber::InvalidLength;
        return result;
    }
    std::string formatted;
    util()->Format(parsed, PhoneNumberUtil::E164, &formatted);
    result.number = QString::fromStdString(formatted);
    return result;
}

QString KRTPhoneNumberFormatter::systemRegion()
{
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory)
        return {};
    const QString code = QLocale::territoryToCode(locale.territory());
    return isSupportedRegion(code) ? code : QString();
}

QStringList KRTPhoneNumberFormatter::supportedRegions()
{
    std::set<std::string> regions;
    util()->GetSupportedRegions(&regions);
    QStringList list;
    for (const std::string& region : regions)
        list << QString::fromStdString(region);
    return list;
}

bool KRTPhoneNumberFormatter::isSupportedRegion(const QString& region)
{
    static const QStringList regions = supportedRegions();
    return regions.contains(region.toUpper());
}
