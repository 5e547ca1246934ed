#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <QVariantMap>

// Hours in which recipients are not texted (21:00 to 08:00, say), in the recipient's own time
// zone where the number tells it, else in the user's. A send that reaches a recipient in quiet
// hours waits until the window opens for that recipient.
class KRTQuietHours
{
public:
    KRTQuietHours() = default; // none: every hour is open
    KRTQuietHours(QTime start, QTime end, const QTimeZone& userZone = QTimeZone::systemTimeZone());

    // {"start": "21:00", "end": "08:00"}; an empty or unreadable map is none.
    static KRTQuietHours fromSetting(const QVariantMap& setting,
                                     const QTimeZone& userZone = QTimeZone::systemTimeZone());
    QVariantMap toSetting() const;

    bool isSet() const { return m_start.isValid() && m_end.isValid() && m_start != m_end; }
    QTime start() const { return m_start; }
    QTime end() const { return m_end; }

    // The zone of a number in E.164: the one zone of its country, or the user's where the
    // country has several (the United States, Canada, Australia, ...) or the number none.
    QTimeZone zoneForNumber(const QString& e164) const;
    // Whether `at` falls in quiet hours for that number.
    bool isQuiet(const QString& e164, const QDateTime& at) const;
    // When the number may be texted, at `at` or later (`at` itself when it is open).
    QDateTime nextOpen(const QString& e164, const QDateTime& at) const;

private:
    bool isQuietAt(const QTime& local) const;

    QTime m_start;
    QTime m_end;
    QTimeZone m_userZone;
};
