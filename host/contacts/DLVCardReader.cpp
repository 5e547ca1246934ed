/*
 * Reads vCards from a device one at a time, so a large file is never held whole. next() looks for
 * the start of a card and takes logical lines from readLogicalLine() up to its end; each is split
 * into head and value, and the value is decoded, unescaped and stored in the record. The first
 * problem in a card rejects it, but its lines are still read, so the following call starts at the
 * next card. Phone labels are settled after the last line, since a label may come later than its
 * number.
 */
#include "DLVCardReader.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

namespace {

bool startsWithNoCase(const QByteArray& line, const char* prefix)
{
    const qsizetype n = qsizetype(strlen(prefix));
    return line.size() >= n && qstrnicmp(line.constData(), prefix, size_t(n)) == 0;
}

// The name and parameters before the first ':' outside double quotes.
qsizetype valueStart(const QByteArray& line)
{
    // A parameter in quotes may hold a colon: in TEL;X="a:b":123 the value starts at 123.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

// Works on bytes, before the charset is applied: "=C3=A9" becomes two bytes that only together
// form one UTF-8 character. An '=' without two hex digits after it is kept as text.
QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == in.size() - 1)
            break; // a soft line break left at the end
        out.append(c);
    }
    return out;
}

// Text values: "\n", "\,", "\;" and "\\" unescaped.
QString unescape(const QString& value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash before another character simply goes away; one at the very end is kept.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += c;
        }
    }
    return out;
}

// A structured value's components, split at ';' that are not escaped.
QStringList components(const QString& value)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // The escape is copied whole and resolved only after the split. "Smith\;Jones;Ann"
        // therefore gives "Smith;Jones" and "Ann"; unescaping first would split it in three.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts << unescape(current).trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    parts << unescape(current).trimmed();
    return parts;
}

QDate parseBirthday(const QString& value)
{
    QString v = value.trimmed();
    // A time after the date is cut off: "1985-04-12T00:00:00Z" is read as 1985-04-12. A date
    // without a year matches neither format and gives an invalid QDate.
    const qsizetype t = v.indexOf(QLatin1Char('T'));
    if (t > 0)
        v = v.left(t);
    for (const char* format : {"yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(v, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

struct Property
{
    // The part before the dot in "item1.TEL"; it ties a phone to its X-ABLABEL line.
    QString group;
    QByteArray name;     // upper case
    QStringList types;   // lower case
    QByteArray encoding; // upper case
    QByteArray charset;
    bool uriValue = false;
};

// Takes what stands before the value's colon. "item1.TEL;TYPE=cell,pref" gives group "item1", name
// "TEL" and types "cell" and "pref".
Property parseHead(const QByteArray& head)
{
    Property p;
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : head) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    QByteArray name = parts.takeFirst();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        p.group = QString::fromUtf8(name.left(dot)).toLower();
        name = name.mid(dot + 1);
    }
    p.name = name.trimmed().toUpper();
    for (const QByteArray& param : std::as_const(parts)) {
        const qsizetype eq = param.indexOf('=');
        // A parameter without '=' is taken as a type, so "TEL;CELL" and "TEL;TYPE=CELL" read the
        // same.
        const QByteArray key = (eq < 0 ? QByteArray("TYPE") : param.left(eq).trimmed().toUpper());
        QByteArray value = eq < 0 ? param : param.mid(eq + 1);
        // Quotes go before the split at commas, so TYPE="cell,voice" gives two types.
        value.replace('"', QByteArray());
        if (key == "TYPE") {
            for (const QByteArray& type : value.split(','))
                if (!type.trimmed().isEmpty())
                    p.types << QString::fromUtf8(type.trimmed()).toLower();
        } else if (key == "ENCODING") {
            p.encoding = value.trimmed().toUpper();
        } else if (key == "CHARSET") {
            p.charset = value.trimmed();
        } else if (key == "VALUE") {
            p.uriValue = value.trimmed().toLower() == "uri";
        } else if (key == "PREF") {
            // The number given with PREF is ignored; having it at all equals the older type
            // "pref", the one next() looks for.
            p.types << QStringLiteral("pref");
        }
    }
    // vCard 2.1 writes the encoding as a bare type.
    if (p.types.removeAll(QStringLiteral("quoted-printable")))
        p.encoding = "QUOTED-PRINTABLE";
    if (p.types.removeAll(QStringLiteral("base64")))
        p.encoding = "BASE64";
    return p;
}

// Apple writes custom labels as "_$!<Mobile>!$_" or as the label's own text.
QString appleLabel(const QString& text)
{
    // Four characters are cut from each end, so the example gives "mobile". A marked word that
    // labelForTypes() does not know becomes "phone".
    if (text.startsWith(QLatin1String("_$!<")) && text.endsWith(QLatin1String(">!$_")))
        return DLVCardReader::labelForTypes({text.mid(4, text.size() - 8).toLower()});
    return text;
}

} // namespace

DLVCardReader::DLVCardReader(QIODevice* device)
    : m_in(device)
{
    // With the mark left in, a first line "BEGIN:VCARD" would not be recognised and the first card
    // would be lost.
    m_in.skipByteOrderMark();
}

QString DLVCardReader::labelForTypes(const QStringList& types)
{
    // Expects lower-case types. The order decides when several are present: "work" and "cell" give
    // "mobile", "home" and "fax" give "home fax", and "home" alone gives "home".
    auto has = [&](const char* t) { return types.contains(QLatin1String(t)); };
    if (has("iphone"))
        return QStringLiteral("iPhone");
    if (has("cell") || has("mobile"))
        return QStringLiteral("mobile");
    if (has("fax"))
        return has("home") ? QStringLiteral("home fax")
                           : (has("work") ? QStringLiteral("work fax") : QStringLiteral("fax"));
    if (has("pager"))
        return QStringLiteral("pager");
    if (has("main"))
        return QStringLiteral("main");
    if (has("work"))
        return QStringLiteral("work");
    if (has("home"))
        return QStringLiteral("home");
    if (has("other"))
        return QStringLiteral("other");
    return QStringLiteral("phone");
}

bool DLVCardReader::readLogicalLine(QByteArray& line, bool& overflow)
{
    line.clear();
    overflow = false;
    // Remembered before reading, so a message names the line where the property starts and not its
    // last continuation.
    m_lineStart = m_in.line();
    if (!m_in.readLine(line, maxPropertyBytes, overflow))
        return false;
    const qsizetype colon = valueStart(line);
    // Only the head is searched. The test matters because base64 data may also end in '=', and
    // joining there would swallow the next property.
    const bool quotedPrintable = colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
    for (;;) {
        const int next = m_in.peek();
        if (next == ' ' || next == '\t') {
            // A folded line: the space that starts the next line is not part of the value.
            m_in.get();
            m_in.readLine(line, maxPropertyBytes, overflow);
        } else if (quotedPrintable && line.endsWith('=') && next >= 0) {
            line.chop(1); // a soft line break
            m_in.readLine(line, maxPropertyBytes, overflow);
        } else {
            break;
        }
    }
    return true;
}

// Answers Card with a filled record, Rejected with the reason in the problem, or End when no
// further card starts. After Rejected the record may be partly filled.
DLVCardReader::Result DLVCardReader::next(DLContactRecord& record, DLRecordProblem& problem)
{
    record = DLContactRecord();
    QByteArray line;
    bool overflow = false;
    // Up to the next card.
    for (;;) {
        if (!readLogicalLine(line, overflow))
            return End;
        if (startsWithNoCase(line.trimmed(), "BEGIN:VCARD"))
            break;
    }
    // Kept apart because m_lineStart moves on with each line; a problem's line is that of its
    // card.
    m_cardLine = m_lineStart;
    problem = {m_cardLine, {}};
    QHash<QString, QString> groupLabels;
    // Runs parallel to record.phones: entry i is the group of phone i, empty when it had none.
    QStringList phoneGroups;
    int depth = 1;
    bool ended = false;
    while (readLogicalLine(line, overflow)) {
        const QByteArray trimmed = line.trimmed();
        if (startsWithNoCase(trimmed, "BEGIN:VCARD")) {
            ++depth; // a card inside the card (AGENT of vCard 2.1): passed over
            continue;
        }
        if (startsWithNoCase(trimmed, "END:VCARD")) {
            if (--depth == 0) {
                ended = true;
                break;
            }
            continue;
        }
        // Once there is a reason, the rest is only read past. This keeps the first reason and
        // still finds the card's own end.
        if (depth > 1 || trimmed.isEmpty() || !problem.reason.isEmpty())
            continue;
        const qsizetype colon = valueStart(line);
        if (colon <= 0)
            continue;
        const Property p = parseHead(line.left(colon));
        // Passed over before the overflow test, so a large picture does not cost the contact.
        if (p.name == "PHOTO" || p.name == "LOGO" || p.name == "SOUND" || p.name == "KEY")
            continue;
        if (overflow) {
            problem.reason = QStringLiteral("the %1 property on line %2 is longer than %3 bytes")
                                 .arg(QString::fromLatin1(p.name))
                                 .arg(m_lineStart)
                                 .arg(maxPropertyBytes);
            continue;
        }
        QByteArray raw = line.mid(colon + 1);
        if (p.encoding == "QUOTED-PRINTABLE")
            raw = decodeQuotedPrintable(raw);
        QString value;
        const QByteArray charset = p.charset.toUpper();
        if (charset.isEmpty() || charset == "UTF-8" || charset == "UTF8") {
            // Tested after quoted-printable is decoded, as that may produce the bad bytes. The
            // card is rejected instead of being stored with replacement characters.
            if (!DLByteReader::isValidUtf8(raw)) {
                problem.reason = QStringLiteral("line %1: the %2 value is not valid UTF-8")
                                     .arg(m_lineStart)
                                     .arg(QString::fromLatin1(p.name));
                continue;
            }
            value = QString::fromUtf8(raw);
        } else {
            QStringDecoder decoder(charset.constData());
            // An unknown charset is read as Latin-1, where each byte is a character, so this
            // cannot fail.
            value = decoder.isValid() ? decoder.decode(raw) : QString::fromLatin1(raw);
        }
        if (p.name == "N") {
            // The order is last, first, middle, prefix, suffix: "Miller;Ann;;Dr.;" is Dr. Ann
            // Miller. Components left out come back empty.
            const QStringList n = components(value);
            record.lastName = n.value(0);
            record.firstName = n.value(1);
            record.middleName = n.value(2);
            record.prefix = n.value(3);
            record.suffix = n.value(4);
        } else if (p.name == "FN") {
            record.fullName = unescape(value).trimmed();
        } else if (p.name == "ORG") {
            record.organization = components(value).value(0);
        } else if (p.name == "TITLE") {
            record.jobTitle = unescape(value).trimmed();
        } else if (p.name == "NICKNAME") {
            record.nickname = unescape(value).split(QLatin1Char(',')).value(0).trimmed();
        } else if (p.name == "EMAIL") {
            // The first address stays unless a later one is marked as preferred.
            if (record.email.isEmpty() || p.types.contains(QStringLiteral("pref")))
                record.email = unescape(value).trimmed();
        } else if (p.name == "BDAY") {
            record.birthday = parseBirthday(value);
        } else if (p.name == "UID") {
            record.uid = value.trimmed();
        } else if (p.name == "TEL") {
            if (record.phones.size() >= maxPhones) {
                problem.reason = QStringLiteral("the card has more than %1 phone numbers").arg(maxPhones);
                continue;
            }
            QString number = value.trimmed();
            if (p.uriValue || number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
                // "tel:+49-171-123;ext=5" is reduced to "+49-171-123". Without a colon indexOf()
                // gives -1, and mid(0) keeps the whole text.
                number = number.mid(number.indexOf(QLatin1Char(':')) + 1);
                number = number.section(QLatin1Char(';'), 0, 0);
            }
            if (number.isEmpty())
                continue;
            record.phones << DLContactPhone{labelForTypes(p.types), number};
            phoneGroups << p.group;
        } else if (p.name == "X-ABLABEL" && !p.group.isEmpty()) {
            groupLabels.insert(p.group, appleLabel(unescape(value).trimmed()));
        }
    }
    // The input ran out inside the card. A reason found earlier is not overwritten.
    if (!ended && problem.reason.isEmpty())
        problem.reason = QStringLiteral("the card has no END:VCARD");
    if (!problem.reason.isEmpty())
        return Rejected;
    for (qsizetype i = 0; i < record.phones.size(); ++i) {
        // Phones without a group find nothing here, as labels are stored for named groups only,
        // and keep the label made from their types.
        const QString label = groupLabels.value(phoneGroups.at(i));
        if (!label.isEmpty())
            record.phones[i].label = label;
    }
    // Done last because FN may come before N, and the full name may only be split when N gave no
    // first or last name.
    record.completeNames();
    return Card;
}
