/*
 * Finds which contacts own given phone numbers, in two stages. First digitForms spells each number
 * in the few ways it may be stored, and the database is asked for those digit strings in batches.
 * Then each phone found is turned back into E.164 and kept only if it equals a number that was
 * asked for, because different numbers can share a form. Where several contacts share a number,
 * ordered decides which of them comes first.
 */
#include "KRTContactMatcher.h"

#include "KRTPhoneNumberFormatter.h"

#include <DLPObjectContext.h>

#include <QMutex>
#include <QSet>

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// The most forms one query asks for: 1000 forms go out as 400, 400 and 200.
constexpr int kBatch = 400;

// The expression of the host's index "dl_phone_number_digits": the number without spaces,
// "-", "(", ")", ".", "/" and "+". Written the same way, so the database uses that index.
QString digitsExpression()
{
    // Each pass wraps the expression once more, starting with REPLACE(phone_number, ' ', '') and
    // ending with the one for "+". The order of the marks is part of the expression the index must
    // match.
    QString expression = QStringLiteral("phone_number");
    for (const char* mark : {" ", "-", "(", ")", ".", "/", "+"})
        expression = QStringLiteral("REPLACE(%1, '%2', '')").arg(expression, QLatin1String(mark));
    return expression;
}

// The number without the separators the digits index leaves out; anything else stays.
QString plainDigits(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('(') && c != QLatin1Char(')')
            && c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('+'))
            out += c;
    return out;
}

// One "?" per value, so a count of 3 gives "?,?,?"; the caller must bind exactly as many values.
QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

KRTContactMatcher::KRTContactMatcher(DLPObjectContext* context, const QString& region)
    : m_context(context)
    , m_region(region)
{ }

QStringList KRTContactMatcher::digitForms(const QString& e164)
{
    // Needs "+" and at least three digits; anything else yields no forms and so matches nobody.
    if (!e164.startsWith(QLatin1Char('+')) || e164.size() < 4)
        return {};
    const QString full = e164.mid(1);
    for (const QChar c : full)
        if (!c.isDigit())
            return {};
    // Country codes are prefix-free: the first one to name a region is the number's. The
    // region's national prefix ("0" in Germany, none in the US) is kept per code.
    static QMutex mutex;
    // Shared by all matchers, hence the mutex. "?" stands for a code that names no region, which
    // differs from an empty string, a region without a national prefix. Both are kept, so a code
    // is looked up once.
    static QHash<QString, QString> prefixes; // country code -> national prefix
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    // For "+491711234567" the code "4" names no region and "49" does, with prefix "0". The forms
    // are then "491711234567", "1711234567" and "01711234567". The length stays below that of the
    // number, so some national digits are left.
    for (int length = 1; length <= 3 && length < full.size(); ++length) {
        const QString code = full.left(length);
        QString prefix;
        {
            QMutexLocker lock(&mutex);
            auto it = prefixes.constFind(code);
            if (it == prefixes.constEnd()) {
                std::string region;
                util->GetRegionCodeForCountryCode(code.toInt(), &region);
                std::string ndd;
                if (region != "ZZ")
                    util->GetNddPrefixForRegion(region, true, &ndd);
                it = prefixes.insert(code, region == "ZZ" ? QStringLiteral("?") : QString::fromStdString(ndd));
            }
            prefix = it.value();
        }
        if (prefix == QLatin1String("?"))
            continue;
        const QString nsn = full.mid(length);
        QStringList forms{full, nsn};
        // Where the national prefix equals the country code, the third form would repeat the
        // first: "1" before "5551230001" is the full number again.
        if (!prefix.isEmpty() && prefix + nsn != full)
            forms << prefix + nsn;
        return forms;
    }
    return {};
}

QString KRTContactMatcher::phoneQuery(qsizetype forms)
{
    // Phones in the trash and phones of contacts in the trash are left out. The column gets its
    // table alias inside the digits expression.
    return QStringLiteral("SELECT p.contact_id, p.phone_number FROM dl_phone p JOIN dl_contact c ON c.id = "
                          "p.contact_id WHERE p.trashed = 0 AND c.trashed = 0 AND %1 IN (%2)")
        .arg(digitsExpression().replace(QLatin1String("phone_number"), QLatin1String("p.phone_number")),
             placeholders(forms));
}

QString KRTContactMatcher::phoneArrayQuery()
{
    // A single placeholder takes the whole batch, so the statement reads the same for any number
    // of forms. The cast makes the database read the bound text as an array.
    return QStringLiteral("SELECT p.contact_id, p.phone_number FROM dl_phone p JOIN dl_contact c ON c.id = "
                          "p.contact_id WHERE p.trashed = 0 AND c.trashed = 0 AND %1 = ANY(CAST(? AS TEXT[]))")
        .arg(digitsExpression().replace(QLatin1String("phone_number"), QLatin1String("p.phone_number")));
}

QHash<QString, KRTContactMatcher::Match> KRTContactMatcher::match(const QStringList& numbers)
{
    QHash<QString, Match> answers;
    QHash<QString, QStringList> numbersByForm;
    // Without a context the result is empty and lacks even the entries for the numbers asked.
    if (!m_context)
        return answers;
    // Numbers written with an international call prefix ("00 49 ...", "011 1 ...") are rare;
    // their forms are asked for only when the database has any digits that begin so.
    if (!m_knowsCallPrefixes) {
        // Asked once per matcher and remembered for its later calls.
        m_knowsCallPrefixes = true;
        // The range compares text, so it also covers national forms such as "01711234567". Such a
        // hit merely adds two more forms per number to the search.
        m_hasCallPrefixes = !m_context
                                 ->executeRawSQLValues(QStringLiteral("SELECT 1 FROM dl_phone WHERE %1 >= '00' AND "
                                                                      "%1 < '02' LIMIT 1")
                                                           .arg(digitsExpression()))
                                 .isEmpty();
    }
    for (const QString& number : numbers) {
        // Each number gets its answer up front, with contact 0, so one that nobody has is still in
        // the result. The keys also serve below as the set of numbers looked for.
        answers.insert(number, Match());
        const QStringList forms = digitForms(number);
        // Keyed by form, so a form that several numbers share is asked for once.
        for (const QString& form : forms)
            numbersByForm[form] << number;
        if (m_hasCallPrefixes && !forms.isEmpty()) {
            // The first form is the one with the country code, the only one that can follow a call
            // prefix.
            numbersByForm[QStringLiteral("00") + forms.first()] << number;
            numbersByForm[QStringLiteral("011") + forms.first()] << number;
        }
    }
    if (numbersByForm.isEmpty())
        return answers;

    QHash<QString, QList<qint64>> contactsByNumber;
    const QStringList forms = numbersByForm.keys();
    for (qsizetype start = 0; start < forms.size(); start += kBatch) {
        const QStringList batch = forms.mid(start, kBatch);
        QVariantList bound;
        bound.reserve(batch.size());
        for (const QString& form : batch)
            bound << form;
        // PostgreSQL takes the batch as one array: hundreds of separate values slow its driver down.
        const QList<QVariantList> rows = m_context->isPostgres()
            ? m_context->executeRawSQLValues(phoneArrayQuery(),
                                             {QLatin1Char('{') + batch.join(QLatin1Char(',')) + QLatin1Char('}')})
            : m_context->executeRawSQLValues(phoneQuery(batch.size()), bound);
        for (const QVariantList& row : rows) {
            const qint64 contactId = row.at(0).toLongLong();
            const QString text = row.at(1).toString();
            // Written with "+" and the same digits: the number itself. Anything else is read as
            // a send reads it, and only the same number in E.164 counts.
            QString number = text.startsWith(QLatin1Char('+')) ? QLatin1Char('+') + plainDigits(text) : QString();
            // "+1 (555) 123-0001" becomes "+15551230001" and is found here without the slower
            // parsing. "0171 1234567" takes the other way and becomes "+491711234567" if the
            // region is Germany.
            if (!answers.contains(number)) {
                const KRTPhoneNumber stored = KRTPhoneNumberFormatter::e164(text, m_region);
                // A phone may share the national digits and still belong to another country; it is
                // dropped here.
                if (!stored.isValid() || !answers.contains(stored.number))
                    continue;
                number = stored.number;
            }
            QList<qint64>& contacts = contactsByNumber[number];
            // A contact can hold the same number in two phone entries, and must not be listed as
            // sharing it with itself.
            if (!contacts.contains(contactId))
                contacts << contactId;
        }
    }
    for (auto it = contactsByNumber.begin(); it != contactsByNumber.end(); ++it) {
        const QList<qint64> order = ordered(it.key(), it.value());
        Match& answer = answers[it.key()];
        answer.contactId = order.first();
        // An order of 7, 3, 9 puts the message on contact 7 and names 3 and 9 as the others.
        answer.othersSharing = order.mid(1);
    }
    return answers;
}

QList<qint64> KRTContactMatcher::ordered(const QString& number, QList<qint64> contacts)
{
    // A single owner needs no ranking, which spares two queries for most numbers that are not
    // shared.
    if (contacts.size() < 2)
        return contacts;
    // The values are bound in the order of the placeholders: the number first, then the contact
    // ids.
    QVariantList bound{number};
    for (qint64 id : contacts)
        bound << id;
    // The one most recently texted at this number first, then by name as the contact list sorts.
    qint64 lastTexted = 0;
    const QList<QVariantList> texted = m_context->executeRawSQLValues(
        QStringLiteral("SELECT contact_id FROM dl_send_recipient WHERE number_sent = ? AND state = 'accepted' "
                       "AND contact_id IN (%1) ORDER BY finished_at DESC, id DESC LIMIT 1")
            .arg(placeholders(contacts.size())),
        bound);
    if (!texted.isEmpty())
        lastTexted = texted.first().at(0).toLongLong();
    // The second query takes only the ids, so the number at the front has to go.
    bound.removeFirst();
    QList<qint64> byName;
    for (const QVariantList& row : m_context->executeRawSQLValues(
             QStringLiteral("SELECT id FROM dl_contact WHERE id IN (%1) ORDER BY sort_name, id")
                 .arg(placeholders(contacts.size())),
             bound))
        byName << row.at(0).toLongLong();
    // With 3, 7, 9 by name and 7 texted last, the order becomes 7, 3, 9. An id of 0 means none of
    // them was texted at this number, and the order by name stands.
    if (lastTexted && byName.removeOne(lastTexted))
        byName.prepend(lastTexted);
    return byName;
}
