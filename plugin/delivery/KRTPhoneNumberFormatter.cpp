/*
 * Turns stored numbers into E.164 through the host's reader and remembers the answers, refusals
 * included, in one process-wide hash. e164() looks there first and calls parse() only on a miss;
 * kept() enters a number that is already in E.164, so that a later e164() call finds it. Entries
 * are keyed by region and number, since the same digits read differently from one region to
 * another. Each use of the hash holds cacheMutex().
 */
#include "KRTPhoneNumberFormatter.h"

#include <DLBundle.h>
#include <DLPhoneNumberReader.h>

#include <QHash>
#include <QMutex>

namespace {

// The problems the host reads a number with come first, in the same order.
#define KRT_SAME_PROBLEM(name) static_assert(int(KRTPhoneNumber::name) == int(DLPhoneNumberReader::name));
// parse() casts the host's problem straight to KRTPhoneNumber::Problem, so the values must agree;
// if they drift apart, the build stops here. OptedOut has no counterpart in the host and stays
// after them.
KRT_SAME_PROBLEM(None)
KRT_SAME_PROBLEM(Empty)
KRT_SAME_PROBLEM(NotANumber)
KRT_SAME_PROBLEM(NoRegion)
KRT_SAME_PROBLEM(UnknownCountryCode)
KRT_SAME_PROBLEM(TooShort)
KRT_SAME_PROBLEM(TooLong)
KRT_SAME_PROBLEM(InvalidLength)
KRT_SAME_PROBLEM(HasExtension)
#undef KRT_SAME_PROBLEM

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

} // namespace

QString KRTPhoneNumber::reason() const
{
    // Indexed by the value of Problem, so a new problem needs its key at the same position. The
    // first entry only fills the place of None, which returns before the lookup.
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
    // Parsed without the lock, so a slow reading does not hold up other threads. Two threads may
    // parse the same new number at once; both get the same answer, and the second insert just
    // replaces the first.
    KRTPhoneNumber result = parse(number, region);
    const QMutexLocker lock(&cacheMutex());
    // A full cache is emptied as a whole; that costs only new parses, since each entry can be made
    // again.
    if (cache().size() >= kCacheLimit)
        cache().clear();
    cache().insert(key, result);
    // The number as it goes out is asked for again when its request is made; E.164 reads
    // back as itself whatever the region.
    if (result.isValid() && result.number != number)
        cache().insert(region + QLatin1Char('|') + result.number, result);
    return result;
}

KRTPhoneNumber KRTPhoneNumberFormatter::kept(const QString& e164, const QString& region)
{
    KRTPhoneNumber result;
    result.number = e164;
    const QString key = region + QLatin1Char('|') + e164;
    const QMutexLocker lock(&cacheMutex());
    // An answer already there is left alone. The number itself is not examined, so the caller must
    // pass a real E.164 number: an empty one would come back as valid.
    if (!cache().contains(key)) {
        if (cache().size() >= kCacheLimit)
            cache().clear();
        cache().insert(key, result);
    }
    return result;
}

void KRTPhoneNumberFormatter::clearCache()
{
    const QMutexLocker lock(&cacheMutex());
    cache().clear();
}

KRTPhoneNumber KRTPhoneNumberFormatter::parse(const QString& number, const QString& region)
{
    // The host's reading, the one its store keeps with every phone.
    const DLPhoneNumberReader::Reading reading = DLPhoneNumberReader::read(number, region);
    KRTPhoneNumber result;
    result.number = reading.e164;
    result.problem = KRTPhoneNumber::Problem(reading.problem);
    return result;
}

QString KRTPhoneNumberFormatter::systemRegion()
{
    return DLPhoneNumberReader::systemRegion();
}

QStringList KRTPhoneNumberFormatter::supportedRegions()
{
    return DLPhoneNumberReader::supportedRegions();
}

bool KRTPhoneNumberFormatter::isSupportedRegion(const QString& region)
{
    return DLPhoneNumberReader::isSupportedRegion(region);
}
