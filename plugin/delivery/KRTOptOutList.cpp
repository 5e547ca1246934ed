/*
 * Keeps the opted-out numbers in the dl_opt_out table and mirrors them in m_numbers, which the
 * constructor loads once. Membership is answered from that set, while entry() goes on to the table
 * for the details. record() and clear() write the table first and the set second, so a statement
 * that throws leaves the set as it was.
 */
#include "KRTOptOutList.h"

#include "KRTPhoneNumberFormatter.h"

#include <DLPObjectContext.h>
#include <GWEntities.h>

KRTOptOutList::KRTOptOutList(DLPObjectContext* context)
    : m_context(context)
{
    if (!m_context)
        return;
    for (const QVariantMap& row : m_context->executeRawSQL(QStringLiteral("SELECT number FROM dl_opt_out")))
        m_numbers.insert(row.value(QStringLiteral("number")).toString());
}

// With region "DE", a stored "0171 2345678" is looked up as "+491712345678". A number that cannot
// be read counts as not listed.
bool KRTOptOutList::containsStoredNumber(const QString& storedNumber, const QString& region, const QString& kept) const
{
    if (m_numbers.isEmpty())
        return false;
    if (!kept.isEmpty())
        return m_numbers.contains(kept);
    const KRTPhoneNumber number = KRTPhoneNumberFormatter::e164(storedNumber, region);
    return number.isValid() && m_numbers.contains(number.number);
}

std::optional<KRTOptOutList::Entry> KRTOptOutList::entry(const QString& e164) const
{
    if (!m_context || !m_numbers.contains(e164))
        return std::nullopt;
    const QList<QVariantMap> rows = m_context->executeRawSQL(
        QStringLiteral(
            "SELECT number, service, code, message, recorded_at, recorded_by FROM dl_opt_out WHERE number = ?"),
        {e164});
    // The set can be older than the table: a row deleted through another object since the load is
    // still in m_numbers but gives no entry here.
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap& row = rows.first();
    Entry entry;
    entry.number = row.value(QStringLiteral("number")).toString();
    entry.service = row.value(QStringLiteral("service")).toString();
    entry.code = row.value(QStringLiteral("code")).toInt();
    entry.message = row.value(QStringLiteral("message")).toString();
    entry.recordedAt = QDateTime::fromString(row.value(QStringLiteral("recorded_at")).toString(), Qt::ISODate);
    entry.recordedBy = row.value(QStringLiteral("recorded_by")).toString();
    return entry;
}

void KRTOptOutList::record(const QString& e164, const QString& service, int code, const QString& message)
{
    if (!m_context || e164.isEmpty())
        return;
    GWUser* user = m_context->user();
    const QString login = user ? user->login() : QString();
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // The number is the conflict key, so a repeated refusal replaces the other fields of its row
    // instead of adding a second one.
    m_context->executeRawSQL(
        QStringLiteral("INSERT INTO dl_opt_out (number, service, code, message, recorded_at, recorded_by) "
                       "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (number) DO UPDATE SET service = excluded.service, "
                       "code = excluded.code, message = excluded.message, recorded_at = excluded.recorded_at, "
                       "recorded_by = excluded.recorded_by"),
        {e164, service, code, message, now, login});
    m_numbers.insert(e164);
}

void KRTOptOutList::clear(const QString& e164)
{
    if (!m_context)
        return;
    m_context->executeRawSQL(QStringLiteral("DELETE FROM dl_opt_out WHERE number = ?"), {e164});
    m_numbers.remove(e164);
}
