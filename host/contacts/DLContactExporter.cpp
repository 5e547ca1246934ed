/*
 * Turns contacts into vCard 4.0 or CSV bytes and writes them to a device in batches of up to 500.
 * exportContacts() fetches a batch, recordOf() copies each database object into a plain
 * DLContactRecord, and vCard() or csvLine() formats that record, so the formatting itself needs no
 * database. A batch becomes one chunk with one checked write, and its objects are released before
 * the next batch is fetched, which bounds the memory used. For CSV the number of phone columns is
 * settled before the first line, because header and rows must agree on it.
 */
#include "DLContactExporter.h"

#include <QHash>
#include <QIODevice>

#include "DLException.h"
#include "DLPObject.h"
#include "DLPObjectContext.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWPhone.h"

namespace {

// A backslash, comma or semicolon gets a backslash before it, since each has a meaning in vCard
// values. A line feed becomes the two characters \n and a carriage return is dropped, so CRLF
// leaves a single \n. "Smith, Ann" becomes "Smith\, Ann".
QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

// Lines of at most 75 octets, folded with CRLF and a space, never inside a UTF-8 sequence.
void appendFolded(QByteArray& out, const QByteArray& line)
{
    // The first line holds 75 octets, a continuation 74, because its leading space counts too: 200
    // octets of ASCII are split into 75, 74 and 51.
    qsizetype start = 0;
    qsizetype limit = 75;
    while (line.size() - start > limit) {
        qsizetype end = start + limit;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. Backing up to the character's
        // first byte moves it whole to the next line.
        while (end > start && (uchar(line.at(end)) & 0xC0) == 0x80)
            --end;
        out += line.mid(start, end - start);
        out += "\r\n ";
        start = end;
        limit = 74;
    }
    out += line.mid(start);
    out += "\r\n";
}

// The TEL type that reads back as the label; empty when the label is the user's own.
QString typeForLabel(const QString& label)
{
    // Values with a comma bring their own quotes, as a vCard parameter value needs them there. The
    // look-up is case-sensitive: "Mobile" finds nothing and is written as a label of the user's
    // own.
    static const QHash<QString, QString> types{{"mobile", "cell"},
                                               {"iPhone", "\"cell,iphone\""},
                                               {"work", "work"},
                                               {"home", "home"},
                                               {"fax", "fax"},
                                               {"pager", "pager"},
                                               {"main", "main"},
                                               {"other", "other"},
                                               {"work fax", "\"work,fax\""},
                                               {"home fax", "\"home,fax\""}};
    return types.value(label);
}

QByteArray csvField(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    // A semicolon is quoted as well, for readers that separate fields by it. Quotes inside are
    // doubled: 5" pipe becomes "5"" pipe".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')
        || bytes.contains(';')) {
        bytes.replace("\"", "\"\"");
        bytes = '"' + bytes + '"';
    }
    return bytes;
}

// Follows the contact's organization, phones and their labels, which exportContacts() has
// prefetched for the whole batch.
DLContactRecord recordOf(DLPObject* contact)
{
    DLContactRecord r;
    auto text = [&](const char* key) { return contact->valueForKey(QLatin1String(key)).toString(); };
    r.prefix = text("prefix");
    r.firstName = text("firstName");
    r.middleName = text("middleName");
    r.lastName = text("lastName");
    r.suffix = text("suffix");
    r.nickname = text("nickname");
    r.jobTitle = text("jobTitle");
    r.email = text("email");
    r.birthday = contact->valueForKey(QStringLiteral("birthday")).toDate();
    if (DLPObject* organization = contact->objectForKey(QStringLiteral("organization")))
        r.organization = organization->name();
    for (DLPObject* phone : contact->objectsForKey(QStringLiteral("phones"))) {
        DLPObject* label = phone->objectForKey(QStringLiteral("label"));
        r.phones << DLContactPhone{label ? label->name() : QString(),
                                   phone->valueForKey(QStringLiteral("phoneNumber")).toString()};
    }
    return r;
}

} // namespace

QByteArray DLContactExporter::vCard(const DLContactRecord& r)
{
    QByteArray out = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    // FN and N are written for every record, even when empty; the properties after them only when
    // they have a value.
    QString fn = r.displayName();
    appendFolded(out, "FN:" + escapeText(fn).toUtf8());
    // N has a fixed order, and empty parts keep their semicolons. The five parts go into one arg()
    // call, so a "%2" inside a name is not taken for a placeholder.
    appendFolded(out,
                 QStringLiteral("N:%1;%2;%3;%4;%5")
                     .arg(escapeText(r.lastName), escapeText(r.firstName), escapeText(r.middleName),
                          escapeText(r.prefix), escapeText(r.suffix))
                     .toUtf8());
    if (!r.nickname.isEmpty())
        appendFolded(out, "NICKNAME:" + escapeText(r.nickname).toUtf8());
    if (!r.organization.isEmpty())
        appendFolded(out, "ORG:" + escapeText(r.organization).toUtf8());
    if (!r.jobTitle.isEmpty())
        appendFolded(out, "TITLE:" + escapeText(r.jobTitle).toUtf8());
    if (!r.email.isEmpty())
        appendFolded(out, "EMAIL:" + escapeText(r.email).toUtf8());
    if (r.birthday.isValid())
        appendFolded(out, "BDAY:" + r.birthday.toString(QStringLiteral("yyyyMMdd")).toUtf8());
    // Numbers the item groups within one card; the shared prefix ties a TEL line to its label
    // line.
    int item = 0;
    for (const DLContactPhone& phone : r.phones) {
        const QString type = typeForLabel(phone.label);
        if (!type.isEmpty() || phone.label.isEmpty() || phone.label == QLatin1String("phone")) {
            appendFolded(
                out,
                QStringLiteral("TEL%1:%2")
                    .arg(type.isEmpty() ? QString() : QStringLiteral(";TYPE=") + type, escapeText(phone.number))
                    .toUtf8());
        } else {
            // A label of the user's own travels as Apple's item label; readers that do not know it see a number.
            ++item;
            // "mobile 2" is written as item1.TEL;TYPE=cell with item1.X-ABLABEL:mobile 2, so a
            // reader that skips the label still learns that it is a mobile number.
            const bool mobile = phone.label.contains(QLatin1String("mobile"), Qt::CaseInsensitive);
            appendFolded(out,
                         QStringLiteral("item%1.TEL%2:%3")
                             .arg(item)
                             .arg(mobile ? QStringLiteral(";TYPE=cell") : QString(), escapeText(phone.number))
                             .toUtf8());
            appendFolded(out, QStringLiteral("item%1.X-ABLABEL:%2").arg(item).arg(escapeText(phone.label)).toUtf8());
        }
    }
    out += "END:VCARD\r\n";
    return out;
}

// The headings stand in the order of the fields in csvLine(); change both together. They are also
// ones DLContactFieldMapping::guessColumn() knows: "Title" is read back as the prefix and
// "Company" as the organization.
QByteArray DLContactExporter::csvHeader(int phones)
{
    QByteArray out = "First Name,Middle Name,Last Name,Title,Suffix,Nickname,Company,Job Title,E-mail Address,Birthday";
    for (int i = 1; i <= phones; ++i)
        out += QStringLiteral(",Phone %1 - Type,Phone %1 - Value").arg(i).toUtf8();
    return out + "\r\n";
}

QByteArray DLContactExporter::csvLine(const DLContactRecord& r, int phones)
{
    QList<QByteArray> fields{
        csvField(r.firstName),    csvField(r.middleName),
        csvField(r.lastName),     csvField(r.prefix),
        csvField(r.suffix),       csvField(r.nickname),
        csvField(r.organization), csvField(r.jobTitle),
        csvField(r.email),        csvField(r.birthday.isValid() ? r.birthday.toString(Qt::ISODate) : QString())};
    // Pads a record with fewer numbers with empty pairs so that each line has as many fields as
    // the header. Numbers beyond `phones` are left out.
    for (int i = 0; i < phones; ++i) {
        fields << csvField(i < r.phones.size() ? r.phones[i].label : QString())
               << csvField(i < r.phones.size() ? r.phones[i].number : QString());
    }
    return fields.join(',') + "\r\n";
}

qint64 DLContactExporter::exportContacts(DLPObjectContext& context, QIODevice* out, Format format,
                                         const QString& qualifier, const QList<qint64>& ids)
{
    int phones = 0;
    // The count covers the phones of the whole table, whatever `qualifier` or `ids` select, so a
    // narrow export may have phone columns that stay empty.
    if (format == CSV) {
        // As many phone columns as the contact with the most numbers needs.
        phones = context
                     .executeRawSQLValues(
                         QStringLiteral("SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) AS n FROM dl_phone "
                                        "WHERE trashed = 0 GROUP BY contact_id) counts"))
                     .value(0)
                     .value(0)
                     .toInt();
        out->write(csvHeader(phones));
    }
    qint64 written = 0;
    // Writes one batch. Prefetching here spares recordOf() a separate load for each contact's
    // relations.
    auto writeBatch = [&](const QList<DLPObject*>& contacts) {
        context.prefetchKeyPath(contacts, QStringLiteral("phones.label"));
        context.prefetchKeyPath(contacts, QStringLiteral("organization"));
        QByteArray chunk;
        for (DLPObject* contact : contacts) {
            const DLContactRecord record = recordOf(contact);
            chunk += format == VCard ? vCard(record) : csvLine(record, phones);
            ++written;
        }
        // A short write, as on a full disk, ends the export with an exception; batches written
        // before it stay in the device.
        if (out->write(chunk) != chunk.size())
            throw DLStoreError(QStringLiteral("the file cannot be written: %1").arg(out->errorString()));
    };
    // Given ids take precedence: `qualifier` is not looked at then.
    if (!ids.isEmpty()) {
        for (qsizetype i = 0; i < ids.size(); i += 500) {
            writeBatch(context.objectsWithPrimaryKeys(QStringLiteral("Contact"), ids.mid(i, 500)));
            context.releaseObjects();
        }
        return written;
    }
    context.enumerateObjectsForEntityNamed(QStringLiteral("Contact"), qualifier, {}, 500,
                                           [&](const QList<DLPObject*>& contacts) {
                                               writeBatch(contacts);
                                               context.releaseObjects();
                                               return true;
                                           });
    return written;
}
