/*
 * Decides which contact field each CSV column fills and turns rows into contact records. guess()
 * makes one column per header with guessColumn() and then pairs numbered phone columns with their
 * label columns; map() and setColumn() change single columns afterwards. The headers and columns
 * are parallel lists, joined by index, and record() uses the same index into a row's fields.
 * Labels can come from a cell of the row or from the column itself, so the pairing has to be
 * current before record() runs.
 */
#include "DLContactFieldMapping.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// "E-mail Address" -> "emailaddress"
QString normalized(const QString& header)
{
    // Keeping letters and digits only makes spelling variants meet in one table key; digits stay,
    // so "E-mail 1 - Value" gives "email1value".
    QString out;
    for (const QChar c : header)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

QDate parseDate(const QString& text)
{
    const QString v = text.trimmed();
    // The first format that yields a valid date wins, so an ambiguous "3/4/2020" is read month
    // first, as 4 March. Text that fits none gives a null date, and the record is kept without a
    // birthday.
    for (const char* format : {"yyyy-MM-dd", "yyyyMMdd", "M/d/yyyy", "d.M.yyyy", "dd.MM.yyyy", "MM/dd/yyyy"}) {
        const QDate date = QDate::fromString(v, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

// A numbered phone group of Google's and Outlook's exports: "Phone 1 - Value", "Phone 1 - Type".
const QRegularExpression& numberedPhone()
{
    // Capture 1 is the group's number, by which pairLabels() joins columns; capture 2 tells the
    // value column from the label column.
    static const QRegularExpression re(QStringLiteral("^phone\\s*(\\d+)\\s*-\\s*(value|type|label)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

// map() accepts exactly these names, case included, and lists them in its error text.
QStringList DLContactFieldMapping::fieldNames()
{
    return {QStringLiteral("ignore"),   QStringLiteral("firstName"), QStringLiteral("middleName"),
            QStringLiteral("lastName"), QStringLiteral("name"),      QStringLiteral("prefix"),
            QStringLiteral("suffix"),   QStringLiteral("nickname"),  QStringLiteral("organization"),
            QStringLiteral("jobTitle"), QStringLiteral("email"),     QStringLiteral("birthday"),
            QStringLiteral("phone"),    QStringLiteral("phoneLabel")};
}

// Tries the exact names first, then numbered phone groups, then words that occur in phone headers.
// What matches nothing is mapped to "ignore", so an odd column does not stop an import.
DLContactFieldMapping::Column DLContactFieldMapping::guessColumn(const QString& header)
{
    const QString h = normalized(header);
    static const QHash<QString, QString> plain{
        {"firstname", "firstName"},
        {"givenname", "firstName"},
        {"given", "firstName"},
        {"first", "firstName"},
        {"vorname", "firstName"},
        {"middlename", "middleName"},
        {"additionalname", "middleName"},
        {"lastname", "lastName"},
        {"familyname", "lastName"},
        {"surname", "lastName"},
        {"last", "lastName"},
        {"nachname", "lastName"},
        {"name", "name"},
        {"fullname", "name"},
        {"displayname", "name"},
        {"title", "prefix"},
        {"prefix", "prefix"},
        {"nameprefix", "prefix"},
        {"suffix", "suffix"},
        {"namesuffix", "suffix"},
        {"nickname", "nickname"},
        {"company", "organization"},
        {"organization", "organization"},
        {"organisation", "organization"},
        {"organizationname", "organization"},
        {"organization1name", "organization"},
        {"firma", "organization"},
        {"jobtitle", "jobTitle"},
        {"organization1title", "jobTitle"},
        {"position", "jobTitle"},
        {"email", "email"},
        {"emailaddress", "email"},
        {"primaryemail", "email"},
        {"email1value", "email"},
        {"email1", "email"},
        {"mail", "email"},
        {"emailadresse", "email"},
        {"birthday", "birthday"},
        {"dateofbirth", "birthday"},
    };
    if (plain.contains(h))
        return {plain.value(h), {}, -1};
    // Matched against the header as written, because normalized() would have dropped the dash the
    // pattern needs.
    const QRegularExpressionMatch numbered = numberedPhone().match(header.trimmed());
    if (numbered.hasMatch())
        return {numbered.captured(2).toLower() == QLatin1String("value") ? QStringLiteral("phone")
                                                                         : QStringLiteral("phoneLabel"),
                QStringLiteral("phone"), -1};
    // "Mobile Phone", "Business Phone", "Home Phone", "Work Phone", "Mobile Number", "Cell", ...
    static const QList<QPair<QString, QString>> phoneWords{
        {"mobil", "mobile"},  {"cell", "mobile"},   {"handy", "mobile"}, {"geschäftlich", "work"}, {"privat", "home"},
        {"iphone", "iPhone"}, {"business", "work"}, {"work", "work"},    {"office", "work"},       {"home", "home"},
        {"private", "home"},  {"fax", "fax"},       {"pager", "pager"},  {"main", "main"},         {"other", "other"},
        {"phone", "phone"},   {"telefon", "phone"}, {"tel", "phone"}};
    // Lets the word list below see only headers that look like phone columns. Without this gate
    // "Home Street" would become a phone number through the word "home".
    const bool phoneLike = h.contains(QLatin1String("phone")) || h.contains(QLatin1String("mobil"))
        || h.contains(QLatin1String("telefon")) || h.contains(QLatin1String("cell"))
        || h.contains(QLatin1String("number")) || h.startsWith(QLatin1String("tel")) || h == QLatin1String("handy")
        || h.contains(QLatin1String("fax")) || h.contains(QLatin1String("pager"));
    if (phoneLike) {
        // The first word found in list order wins, which is why the general "phone" and "tel"
        // stand last: "Home Phone" gives "home". "Customer Number" passes the gate but holds none
        // of the words, and ends as "ignore".
        for (const auto& [word, label] : phoneWords)
            if (h.contains(word)) {
                // A 2 in the header keeps a second number apart: "Mobile Phone 2" is labelled
                // "mobile 2".
                QString full = label;
                if (label == QLatin1String("fax") && h.contains(QLatin1String("home")))
                    full = QStringLiteral("home fax");
                else if (label == QLatin1String("fax")
                         && (h.contains(QLatin1String("business")) || h.contains(QLatin1String("work"))))
                    full = QStringLiteral("work fax");
                else if (h.contains(QLatin1String("2")) && label != QLatin1String("phone"))
                    full = label + QStringLiteral(" 2");
                return {QStringLiteral("phone"), full, -1};
            }
    }
    return {QStringLiteral("ignore"), {}, -1};
}

DLContactFieldMapping DLContactFieldMapping::guess(const QStringList& headers)
{
    DLContactFieldMapping mapping;
    mapping.m_headers = headers;
    for (const QString& header : headers)
        mapping.m_columns << guessColumn(header);
    // Pairing waits until all columns are guessed, since a label column may stand on either side
    // of its value column.
    mapping.pairLabels();
    return mapping;
}

void DLContactFieldMapping::pairLabels()
{
    // "Phone 1 - Value" takes its label from "Phone 1 - Type".
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field != QLatin1String("phone"))
            continue;
        // The header is matched, not the field alone: a phone column without a group number, such
        // as "Mobile Phone", has no partner and keeps its own label.
        const QRegularExpressionMatch value = numberedPhone().match(m_headers.value(i).trimmed());
        if (!value.hasMatch())
            continue;
        for (int j = 0; j < m_columns.size(); ++j) {
            const QRegularExpressionMatch label = numberedPhone().match(m_headers.value(j).trimmed());
            if (j != i && label.hasMatch() && label.captured(1) == value.captured(1)
                && m_columns[j].field == QLatin1String("phoneLabel"))
                m_columns[i].labelColumn = j;
        }
    }
}

bool DLContactFieldMapping::map(const QString& column, const QString& field, QString* error)
{
    // A header that matches goes before a position, so a column actually named "3" is found by
    // name. Where several headers are equal, the last one is taken.
    int index = -1;
    for (int i = 0; i < m_headers.size(); ++i)
        if (m_headers[i].trimmed().compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            index = i;
    bool numeric = false;
    const int number = column.toInt(&numeric);
    // Positions count from 1: "1" is index 0. Zero and numbers beyond the last column are reported
    // as unknown.
    if (index < 0 && numeric && number >= 1 && number <= m_headers.size())
        index = number - 1;
    if (index < 0) {
        if (error)
            *error = QStringLiteral("the file has no column %1 (columns: %2)")
                         .arg(column, m_headers.join(QStringLiteral(", ")));
        return false;
    }
    // The part before the first colon is the field, all after it the label: "phone:work" gives
    // "phone" and "work".
    const QString name = field.section(QLatin1Char(':'), 0, 0);
    if (!fieldNames().contains(name)) {
        if (error)
            *error = QStringLiteral("%1 is not a contact field (fields: %2, phone:LABEL)")
                         .arg(field, fieldNames().join(QStringLiteral(", ")));
        return false;
    }
    Column c{name, field.section(QLatin1Char(':'), 1), -1};
    // Without a label given, a column that was a phone already keeps its guessed label, so mapping
    // "Mobile Phone" to "phone" leaves it "mobile". Another column gets the plain "phone".
    if (name == QLatin1String("phone") && c.label.isEmpty())
        c.label = m_columns.value(index).field == QLatin1String("phone") ? m_columns.value(index).label
                                                                         : QStringLiteral("phone");
    m_columns[index] = c;
    // The new column starts without a label column, and it may itself be half of a numbered group,
    // so the pairs are made again. A label named by the caller then serves rows whose label cell
    // is empty.
    pairLabels();
    return true;
}

// An index out of range is ignored. Nothing is paired here: the caller's labelColumn is taken as
// it is.
void DLContactFieldMapping::setColumn(int index, const Column& column)
{
    if (index >= 0 && index < m_columns.size())
        m_columns[index] = column;
}

QString DLContactFieldMapping::describe() const
{
    QStringList parts;
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        // The label is shown where it says something: "Mobile Phone=phone:mobile", but nothing for
        // the plain "phone" or for a column whose label comes from another.
        parts << m_headers.value(i) + QLatin1Char('=') + c.field
                + (c.field == QLatin1String("phone") && c.labelColumn < 0 && !c.label.isEmpty()
                           && c.label != QLatin1String("phone")
                       ? QLatin1Char(':') + c.label
                       : QString());
    }
    return parts.join(QStringLiteral(", "));
}

DLContactRecord DLContactFieldMapping::record(const QStringList& fields) const
{
    DLContactRecord r;
    // Stops at the shorter of columns and fields, so a short row leaves its last fields unset and
    // surplus cells are dropped.
    for (int i = 0; i < m_columns.size() && i < fields.size(); ++i) {
        const Column& c = m_columns[i];
        const QString value = fields[i].trimmed();
        // Empty cells are skipped, so of two columns for one field an empty one does not erase the
        // other's value. Between two filled ones the later wins, except for e-mail, where the
        // first is kept.
        if (value.isEmpty() || c.field == QLatin1String("ignore"))
            continue;
        const QString& f = c.field;
        if (f == QLatin1String("firstName"))
            r.firstName = value;
        else if (f == QLatin1String("middleName"))
            r.middleName = value;
        else if (f == QLatin1String("lastName"))
            r.lastName = value;
        else if (f == QLatin1String("name"))
            r.fullName = value;
        else if (f == QLatin1String("prefix"))
            r.prefix = value;
        else if (f == QLatin1String("suffix"))
            r.suffix = value;
        else if (f == QLatin1String("nickname"))
            r.nickname = value;
        else if (f == QLatin1String("organization"))
            r.organization = value;
        else if (f == QLatin1String("jobTitle"))
            r.jobTitle = value;
        else if (f == QLatin1String("email"))
            r.email = r.email.isEmpty() ? value : r.email;
        else if (f == QLatin1String("birthday"))
            r.birthday = parseDate(value);
        else if (f == QLatin1String("phone")) {
            // A label cell missing from a short row reads as empty and falls back to the column's
            // label, then to "phone". "* Mobile" loses its star and becomes "mobile".
            QString label = c.labelColumn >= 0 ? fields.value(c.labelColumn).trimmed() : QString();
            // Google writes "* Mobile" for the primary number, and " ::: " between several numbers of one type.
            if (label.startsWith(QLatin1String("* ")))
                label = label.mid(2);
            if (label.isEmpty())
                label = c.label.isEmpty() ? QStringLiteral("phone") : c.label;
            if (label.compare(QLatin1String("mobile"), Qt::CaseInsensitive) == 0
                || label.compare(QLatin1String("cell"), Qt::CaseInsensitive) == 0)
                label = QStringLiteral("mobile");
            // One cell can yield several phones: "123 ::: 456" gives two, both with the same
            // label.
            for (const QString& number : value.split(QStringLiteral(" ::: "), Qt::SkipEmptyParts))
                r.phones << DLContactPhone{label, number.trimmed()};
        }
    }
    // Has to come after the loop: the columns stand in any order, and the whole name and its parts
    // may both be among them.
    r.completeNames();
    return r;
}
