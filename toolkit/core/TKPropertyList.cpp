/*
 * Converts XML property lists to QVariant trees and back. On reading, PlistReader checks the root
 * element, picks a reader by element name and recurses through readValue for arrays and
 * dictionaries. Its methods share one stream position: a successful value reader stops on its own
 * end element, so the next token belongs to the parent. Errors are recorded as text instead of
 * thrown, so callers test failed() after a nested read before using the result. Writing recurses
 * through writeValue, with hasPlistForm deciding beforehand which values can be written at all.
 */
#include "TKPropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Nesting beyond this is treated as malformed, so a hostile file cannot exhaust the stack.
constexpr int kMaximumDepth = 512;

// An instance reads one document once: both the stream position and the recorded error carry over
// from call to call and are not reset.
class PlistReader
{
public:
    explicit PlistReader(const QByteArray& xml)
        : m_xml(xml)
    { }

    // Success and failure are told apart by m_error, not by the result, which may be partly built.
    // A successful read gives a valid QVariant, so a caller passing a null error pointer can still
    // test isValid().
    QVariant read(QString* error)
    {
        QVariant result = readDocument();
        if (!m_error.isEmpty()) {
            if (error)
                *error = m_error;
            return {};
        }
        if (error)
            error->clear();
        return result;
    }

private:
    void fail(const QString& message)
    {
        // Keep the first message and its position; later calls made while the recursion unwinds
        // must not replace the cause with a consequence.
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1, column %2: %3")
                          .arg(m_xml.lineNumber())
                          .arg(m_xml.columnNumber())
                          .arg(message);
        // Putting the stream itself into its error state makes atEnd() true, so the reading loops
        // stop instead of going on past the fault.
        m_xml.raiseError(message);
    }

    bool failed() const { return !m_error.isEmpty(); }

    // The next start or end element, skipping whitespace, comments and processing instructions.
    QXmlStreamReader::TokenType nextElementToken()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            switch (token) {
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                return token;
            case QXmlStreamReader::Characters:
                // Indentation between elements arrives as character tokens and is dropped here;
                // other text at this level has no value to belong to.
                if (!m_xml.isWhitespace()) {
                    fail(QStringLiteral("unexpected text outside a value"));
                    return QXmlStreamReader::Invalid;
                }
                break;
            case QXmlStreamReader::Invalid:
                fail(m_xml.errorString());
                return token;
            default:
                break;
            }
        }
        // A stream that was already in error skips the loop and arrives here, where fail() leaves
        // the earlier message in place.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        else
            fail(QStringLiteral("unexpected end of document"));
        return QXmlStreamReader::Invalid;
    }

    QVariant readDocument()
    {
        if (nextElementToken() != QXmlStreamReader::StartElement)
            return failed() ? QVariant() : (fail(QStringLiteral("no plist element")), QVariant());
        // Only the element name is checked; the version attribute is not looked at.
        if (m_xml.name() != QLatin1String("plist")) {
            fail(QStringLiteral("the root element is <%1>, not <plist>").arg(m_xml.name()));
            return {};
        }
        QVariant value;
        const auto token = nextElementToken();
        if (token == QXmlStreamReader::StartElement) {
            value = readValue(0);
            if (failed())
                return {};
            // readValue stopped on the value's own end element, so the next end element must be
            // </plist>. A start element here is a second value.
            if (nextElementToken() != QXmlStreamReader::EndElement) {
                if (!failed())
                    fail(QStringLiteral("more than one value in <plist>"));
                return {};
            }
        } else if (token != QXmlStreamReader::EndElement) {
            // Neither a start nor an end element means nextElementToken has already recorded the
            // error.
            return {};
        } else {
            fail(QStringLiteral("empty <plist>"));
            return {};
        }
        // Anything after </plist> other than whitespace or comments is malformed.
        while (!m_xml.atEnd()) {
            // Reading on to the end also brings out XML errors that follow the root element, which
            // the check after the loop reports.
            const auto t = m_xml.readNext();
            if (t == QXmlStreamReader::StartElement || (t == QXmlStreamReader::Characters && !m_xml.isWhitespace())) {
                fail(QStringLiteral("content after </plist>"));
                return {};
            }
        }
        if (m_xml.hasError()) {
            fail(m_xml.errorString());
            return {};
        }
        return value;
    }

    // Reads a value whose start element is current; leaves the reader on its end element.
    QVariant readValue(int depth)
    {
        // The outermost value has depth 0 and each array or dictionary adds 1, so 513 levels are
        // accepted and the 514th fails. Checking on entry stops the recursion before it goes
        // deeper.
        if (depth > kMaximumDepth) {
            fail(QStringLiteral("values nested too deeply"));
            return {};
        }
        // Copied because name() is a view into the reader that does not outlast the next token,
        // and the <true>/<false> branch still needs the name after reading on.
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("dict"))
            return readDict(depth);
        if (name == QLatin1String("array"))
            return readArray(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            // Accepts both <true/> and <true></true>, since the stream reports a start and an end
            // element for either, and moves to that end element as callers expect.
            if (nextElementToken() != QXmlStreamReader::EndElement) {
                if (!failed())
                    fail(QStringLiteral("<%1> must be empty").arg(name));
                return {};
            }
            return QVariant(name == QLatin1String("true"));
        }
        // A <key> gets here only as the direct child of <plist>; readArray rejects it and readDict
        // consumes its keys itself.
        if (name == QLatin1String("string") || name == QLatin1String("key"))
            return readText();
        if (name == QLatin1String("integer"))
            return readInteger();
        if (name == QLatin1String("real"))
            return readReal();
        if (name == QLatin1String("data"))
            return readDataValue();
        if (name == QLatin1String("date"))
            return readDate();
        fail(QStringLiteral("unknown element <%1>").arg(name));
        return {};
    }

    // Moves to the end element, and a child element inside the text is an error. The text is
    // returned even after a failure, so callers must check failed().
    QString readText()
    {
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return text;
    }

    // Accepts decimal and 0x-prefixed hexadecimal: "0x1F" gives 31 and "-0x10" gives -16, the sign
    // being applied after the digits are parsed. Empty text or a number outside the signed 64-bit
    // range fails. The result is a qint64 however small the number is.
    QVariant readInteger()
    {
        const QString text = readText().trimmed();
        if (failed())
            return {};
        bool ok = false;
        qint64 value = 0;
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            value = text.mid(2).toLongLong(&ok, 16);
        else if (text.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive))
            value = -text.mid(3).toLongLong(&ok, 16);
        else
            value = text.toLongLong(&ok, 10);
        if (!ok) {
            fail(QStringLiteral("\"%1\" is not an integer").arg(text));
            return {};
        }
        return QVariant::fromValue<qint64>(value);
    }

    QVariant readReal()
    {
        const QString text = readText().trimmed();
        if (failed())
            return {};
        // Only the comparisons with the special names use the lowercase copy; error messages quote
        // the text as it was written.
        const QString lower = text.toLower();
        if (lower == QLatin1String("nan"))
            return QVariant(std::nan(""));
        if (lower == QLatin1String("inf") || lower == QLatin1String("+inf") || lower == QLatin1String("infinity"))
            return QVariant(HUGE_VAL);
        if (lower == QLatin1String("-inf") || lower == QLatin1String("-infinity"))
            return QVariant(-HUGE_VAL);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("\"%1\" is not a real number").arg(text));
            return {};
        }
        return QVariant(value);
    }

    QVariant readDataValue()
    {
        const QString text = readText();
        if (failed())
            return {};
        // Base64 in a property list is usually wrapped and indented, and the strict decoding below
        // stops at whitespace, so it is removed first. For example "SGVs bG8=" becomes "SGVsbG8="
        // and decodes to "Hello". Empty text gives an empty byte array, not an error.
        QByteArray compact;
        compact.reserve(text.size());
        for (QChar c : text)
            if (!c.isSpace())
                compact.append(c.toLatin1());
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            fail(QStringLiteral("<data> is not base64"));
            return {};
        }
        return QVariant(*decoded);
    }

    QVariant readDate()
    {
        const QString text = readText().trimmed();
        if (failed())
            return {};
        QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        if (!date.isValid()) {
            fail(QStringLiteral("\"%1\" is not a date").arg(text));
            return {};
        }
        // Results are in UTC whatever offset the text had: 2024-01-01T02:00:00+02:00 becomes
        // midnight UTC. Text without an offset is taken as local time before the conversion.
        return QVariant(date.toUTC());
    }

    QVariant readArray(int depth)
    {
        QVariantList list;
        for (;;) {
            const auto token = nextElementToken();
            // Each item has consumed its own end element, so this one closes the array. An empty
            // <array> returns an empty list.
            if (token == QXmlStreamReader::EndElement)
                return list;
            if (token != QXmlStreamReader::StartElement)
                return {};
            if (m_xml.name() == QLatin1String("key")) {
                fail(QStringLiteral("<key> inside <array>"));
                return {};
            }
            QVariant item = readValue(depth + 1);
            if (failed())
                return {};
            list.append(item);
        }
    }

    // Reads strict pairs of <key> and value until the closing tag. The result is ordered by key,
    // so the order in the file is not kept.
    QVariant readDict(int depth)
    {
        QVariantMap map;
        for (;;) {
            auto token = nextElementToken();
            if (token == QXmlStreamReader::EndElement)
                return map;
            if (token != QXmlStreamReader::StartElement)
                return {};
            if (m_xml.name() != QLatin1String("key")) {
                fail(QStringLiteral("<%1> where a <key> belongs").arg(m_xml.name()));
                return {};
            }
            // Unlike numbers and dates, keys are not trimmed, so spaces around a key are part of
            // it.
            const QString key = readText();
            if (failed())
                return {};
            token = nextElementToken();
            if (token != QXmlStreamReader::StartElement) {
                // An end element is a valid token to nextElementToken, so the missing value has to
                // be reported here; in other cases the error is already recorded.
                if (!failed())
                    fail(QStringLiteral("key \"%1\" has no value").arg(key));
                return {};
            }
            // Without this check readValue would accept the second <key> as a string value, and
            // the pairs after it would be out of step.
            if (m_xml.name() == QLatin1String("key")) {
                fail(QStringLiteral("key \"%1\" has no value").arg(key));
                return {};
            }
            QVariant value = readValue(depth + 1);
            if (failed())
                return {};
            // A repeated key replaces the earlier entry, so the last value wins.
            map.insert(key, value);
        }
    }

    QXmlStreamReader m_xml;
    // Empty means no failure so far; failed() and read() rely on that.
    QString m_error;
};

bool writeValue(QXmlStreamWriter& xml, const QVariant& value);

// Looks only at the type of the value itself, not at what a container holds. Keep it in step with
// the switch in writeValue: a type accepted here without a case there is written as a string
// through toString().
bool hasPlistForm(const QVariant& value)
{
    if (!value.isValid())
        return false;
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QUrl:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QChar:
        return true;
    default:
        return false;
    }
}

QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    // Seventeen significant digits are enough to recover the same finite double; 0.1 is written as
    // 0.10000000000000001.
    return QString::number(value, 'g', 17);
}

// Writes one value and its children, or answers false having written nothing when the value has no
// plist form.
bool writeValue(QXmlStreamWriter& xml, const QVariant& value)
{
    if (!hasPlistForm(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        xml.writeStartElement(QStringLiteral("dict"));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // Checked before the key is written, because a key without a value would make the
            // dictionary unreadable to readDict.
            if (!hasPlistForm(it.value()))
                continue;
            xml.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(xml, it.value());
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantHash: {
        // Sorted, so the same hash always writes the same file.
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return writeValue(xml, map);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        xml.writeStartElement(QStringLiteral("array"));
        // Items without a plist form are left out with no placeholder, so a list of 1, an invalid
        // value and 3 is written as the two items 1 and 3.
        for (const QVariant& item : list)
            writeValue(xml, item);
        xml.writeEndElement();
        return true;
    }
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    // A float is widened to double first, so 0.1f is written as 0.10000000149011612.
    case QMetaType::Double:
    case QMetaType::Float:
        xml.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
        return true;
    // Kept apart from the signed types because toLongLong() would turn values above
    // 9223372036854775807 negative.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toULongLong()));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    // The char types are written as numbers, so 'A' becomes 65, whereas a QChar falls to the
    // default case and is written as text.
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        xml.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // The format below appends a literal Z, which is true only because of toUTC() here.
        // Fractions of a second are not written.
        const QDateTime date = value.toDateTime().toUTC();
        xml.writeTextElement(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
        return true;
    }
    // Reached by QString, QUrl and QChar; hasPlistForm has already turned away the unsupported
    // types.
    default:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    }
}

} // namespace

// An open failure is reported with the path in front, while parse errors from readData carry only
// line and column.
QVariant TKPropertyList::readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    return readData(file.readAll(), error);
}

QVariant TKPropertyList::readData(const QByteArray& xml, QString* error)
{
    return PlistReader(xml).read(error);
}

QByteArray TKPropertyList::writeData(const QVariant& value)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // The added line breaks and indentation fall between elements, where nextElementToken skips
    // them; the text inside strings and keys is unaffected.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // tabs, as property list files are usually written
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(xml, value);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
