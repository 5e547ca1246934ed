/*
 * Tells from a phone number and a moment whether texting has to wait, and until when. isQuiet()
 * and nextOpen() both move the moment into the zone that zoneForNumber() finds and let isQuietAt()
 * compare the clock time. Zones per region are worked out on demand and kept in a table shared by
 * all objects. Without set hours nothing is quiet, and nextOpen() returns the moment it was given.
 */
#include "KRTQuietHours.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QSet>

#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// The IANA zone of a country with one, else invalid; kept per country code.
QTimeZone zoneOfRegion(const QString& region)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> zones;
    // Held until the return, because `found` points into the shared table.
    QMutexLocker lock(&mutex);
    auto found = zones.constFind(region);
    if (found == zones.constEnd()) {
        QByteArray zone;
        // One time for the whole country when all its zones are one Windows zone (Germany's
        // Berlin and Büsingen); several (the United States) leave it to the user's zone.
        const QLocale::Territory territory = QLocale::codeToTerritory(region);
        if (territory != QLocale::AnyTerritory) {
            // An id without a Windows counterpart adds an empty entry. Alone it gives no zone;
            // beside a real one it makes the size 2, so the country counts as having several.
            QSet<QByteArray> windowsIds;
            for (const QByteArray& id : QTimeZone::availableTimeZoneIds(territory))
                windowsIds << QTimeZone::ianaIdToWindowsId(id);
            if (windowsIds.size() == 1 && !windowsIds.begin()->isEmpty())
                zone = QTimeZone::windowsIdToDefaultIanaId(*windowsIds.begin(), territory);
        }
        // An empty result is kept too, so a region without a single zone is worked out only once.
        found = zones.insert(region, zone);
    }
    return found->isEmpty() ? QTimeZone() : QTimeZone(*found);
}

} // namespace

KRTQuietHours::KRTQuietHours(QTime start, QTime end, const QTimeZone& userZone)
    : m_start(start)
    , m_end(end)
    , m_userZone(userZone.isValid() ? userZone : QTimeZone::systemTimeZone())
{ }

KRTQuietHours KRTQuietHours::fromSetting(const QVariantMap& setting, const QTimeZone& userZone)
{
    const QTime start = QTime::fromString(setting.value(QStringLiteral("start")).toString(), QStringLiteral("H:mm"));
    const QTime end = QTime::fromString(setting.value(QStringLiteral("end")).toString(), QStringLiteral("H:mm"));
    // One readable time is not enough: without both there are no quiet hours. "H:mm" reads "8:00"
    // as well as "08:00".
    if (!start.isValid() || !end.isValid())
        return {};
    return KRTQuietHours(start, end, userZone);
}

QVariantMap KRTQuietHours::toSetting() const
{
    // Equal times count as not set, so they are written as an empty map.
    if (!isSet())
        return {};
    return {{QStringLiteral("start"), m_start.toString(QStringLiteral("HH:mm"))},
            {QStringLiteral("end"), m_end.toString(QStringLiteral("HH:mm"))}};
}

QTimeZone KRTQuietHours::zoneForNumber(const QString& e164) const
{
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    // With "ZZ" as default region only a number with its country code can be parsed; a national
    // one falls through to the user's zone.
    if (!e164.isEmpty() && util->Parse(e164.toStdString(), "ZZ", &parsed) == PhoneNumberUtil::NO_PARSING_ERROR) {
        std::string region;
        util->GetRegionCodeForNumber(parsed, &region);
        const QTimeZone zone = zoneOfRegion(QString::fromStdString(region));
        if (zone.isValid())
            return zone;
    }
    // A default-constructed object has no valid user zone, so the system's stands in.
    return m_userZone.isValid() ? m_userZone : QTimeZone::systemTimeZone();
}

// The start is quiet and the end is open: with 21:00 to 08:00, 21:00 waits and 08:00 does not.
bool KRTQuietHours::isQuietAt(const QTime& local) const
{
    if (!isSet())
        return false;
    // 21:00 to 08:00 wraps past midnight; 12:00 to 14:00 does not.
    return m_start < m_end ? (local >= m_start && local < m_end) : (local >= m_start || local < m_end);
}

bool KRTQuietHours::isQuiet(const QString& e164, const QDateTime& at) const
{
    return isQuietAt(at.toTimeZone(zoneForNumber(e164)).time());
}

QDateTime KRTQuietHours::nextOpen(const QString& e164, const QDateTime& at) const
{
    const QDateTime local = at.toTimeZone(zoneForNumber(e164));
    if (!isQuietAt(local.time()))
        return at;
    // The quiet hours end at `end` today, or tomorrow when they started today before midnight.
    QDate day = local.date();
    // At 22:30 on the 5th, 21:00 to 08:00 ends on the 6th; at 03:00 on the 6th the day stays the
    // 6th.
    if (m_start > m_end && local.time() >= m_start)
        day = day.addDays(1);
    // `end` is a clock time in the recipient's zone, so the moment is built there and only then
    // converted to the zone of `at`.
    QDateTime open(day, m_end, local.timeZone());
    return open.toTimeZone(at.timeZone());
}
