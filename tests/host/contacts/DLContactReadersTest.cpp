/*
 * Feeds the vCard and CSV readers, the vCard writer and the guessing of CSV columns with text in
 * memory, sample files and generated streams, without a database. Small helpers drive a reader to
 * its end and turn the records into strings that are easy to compare. The two loops differ in one
 * point: a bad card is noted and reading goes on, whereas a CSV error ends the file. Several tests
 * are about limits: how much a reader takes in before it gives up, and which line it then names.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "ContactsFixture.h"
#include "DLCSVReader.h"
#include "DLContactExporter.h"
#include "DLContactFieldMapping.h"
#include "DLVCardReader.h"

namespace {

// Any result other than End or Card is a rejected card, and the loop goes on with the next one.
// Without a `problems` list rejected cards are dropped silently, so callers then notice them only
// by the number of cards.
QList<DLContactRecord> readCards(QIODevice* device, QList<DLRecordProblem>* problems = nullptr)
{
    DLVCardReader reader(device);
    QList<DLContactRecord> cards;
    for (;;) {
        // A new record for each round, so that no field of one card can show up in the next.
        DLContactRecord record;
        DLRecordProblem problem;
        const auto result = reader.next(record, problem);
        if (result == DLVCardReader::End)
            break;
        if (result == DLVCardReader::Card)
            cards << record;
        else if (problems)
            *problems << problem;
    }
    return cards;
}

QList<DLContactRecord> readCardFile(const QString& name)
{
    QFile file(contactsFixture(name));
    // A failure here is reported but does not stop the test; the comparison in the caller then
    // fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return readCards(&file);
}

QList<DLContactRecord> readCards(const QByteArray& text, QList<DLRecordProblem>* problems = nullptr)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return readCards(&buffer, problems);
}

QString phonesOf(const DLContactRecord& r)
{
    QStringList out;
    for (const DLContactPhone& p : r.phones)
        out << p.label + QLatin1Char('=') + p.number;
    return out.join(QStringLiteral(", "));
}

// An absent birthday becomes an empty last field, as toString would have no date to write. All six
// values are filled in by one call, so a percent sign within a value is not taken for a place
// marker.
QString summaryOf(const DLContactRecord& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(r.firstName, r.lastName, r.organization, r.email, phonesOf(r),
             r.birthday.isValid() ? r.birthday.toString(Qt::ISODate) : QString());
}

} // namespace

// The exporters' forms: one line per card, "first|last|organization|email|phones|birthday".
TEST(VCardReader, ReadsTheFormsAddressBooksAndPhonesWrite)
{
    // Empty places mean absent fields: "Pizza Roma||||work=..." is a card with a first name and a
    // phone but no last name, organization or e-mail. Labels outside the usual kinds, such as
    // "Shop" or "iPhone", are expected as the card wrote them.
    const QList<std::pair<const char*, QStringList>> cases{
        {"google.vcf",
         {"Ann|Miller|Acme Corp.|ann.miller@example.com|mobile=+1 202-555-0101, work=+1 202-555-0199|1980-04-02",
          QStringLiteral("Jürgen|Groß|||mobile=+49 171 1234567|")}},
        {"icloud.vcf",
         {QStringLiteral("Siobhán|O'Neill|Harbour Café|siobhan@example.ie|mobile=+353 87 123 4567, "
                         "Shop=+353 1 234 5678, iPhone=+353 86 765 4321|")}},
        {"outlook.vcf",
         {QStringLiteral("Björn|Müller|Contoso GmbH|bjoern.mueller@contoso.example|work=+49 30 1234567, "
                         "mobile=+49 160 9876543|")}},
        {"android.vcf",
         {QStringLiteral("Lydia|Šimková|||mobile=+420 601 123 456, home=+420 2 1234 5678|"),
          QStringLiteral("Pizza Roma||||work=+39 06 1234 5678|")}},
        {"thunderbird.vcf",
         {QStringLiteral("Minh|Nguyen||minh@example.net|mobile=+84-90-123-4567, work=+84 28 3822 1234|1991-07-17")}},
    };
    for (const auto& [file, expected] : cases) {
        QStringList got;
        for (const DLContactRecord& r : readCardFile(QString::fromLatin1(file)))
            got << summaryOf(r);
        EXPECT_EQ(got, expected) << file;
    }
    // These fields are not part of the summary line, so they are checked one by one.
    const DLContactRecord tb = readCardFile(QStringLiteral("thunderbird.vcf")).value(0);
    EXPECT_EQ(tb.middleName, "Van");
    EXPECT_EQ(tb.nickname, "Minnie");
    EXPECT_EQ(readCardFile(QStringLiteral("google.vcf")).value(1).prefix, "Dr.");
    EXPECT_EQ(readCardFile(QStringLiteral("outlook.vcf")).value(0).jobTitle, QStringLiteral("Geschäftsführer"));
}

TEST(VCardReader, RejectsOnlyTheBadCardWithItsLine)
{
    QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good One\r\nEND:VCARD\r\n"; // lines 1-4
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bad \xC3\x28 Text\r\nEND:VCARD\r\n";  // 5-8: invalid UTF-8
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Many Phones\r\n";                     // 9-11
    // The numbers run from 1000 to 9999 and then start again, so the last 1000 repeat earlier
    // ones.
    for (int i = 0; i < 10000; ++i)
        text += "TEL;TYPE=CELL:+1 202 555 " + QByteArray::number(1000 + i % 9000) + "\r\n";
    text += "END:VCARD\r\n";
    // This card has no VERSION and must still be accepted. It also shows that reading picks up
    // properly after a card with thousands of lines.
    text += "BEGIN:VCARD\r\nFN:Good Two\r\nEND:VCARD\r\n";
    // The input ends inside this card, which has to be reported and not returned half read.
    text += "BEGIN:VCARD\r\nFN:Never Ended\r\n";
    QList<DLRecordProblem> problems;
    const QList<DLContactRecord> cards = readCards(text, &problems);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].displayName(), "Good One");
    EXPECT_EQ(cards[1].displayName(), "Good Two");
    ASSERT_EQ(problems.size(), 3);
    EXPECT_EQ(problems[0].line, 5);
    EXPECT_TRUE(problems[0].reason.contains("UTF-8")) << problems[0].reason.toStdString();
    EXPECT_EQ(problems[1].line, 9);
    EXPECT_TRUE(problems[1].reason.contains("more than 100 phone numbers"));
    EXPECT_TRUE(problems[2].reason.contains("END:VCARD"));
}

TEST(VCardReader, PassesOverAHugePhotoWithoutKeepingIt)
{
    // 20 MB of photo, folded as phones write it, between two ordinary properties.
    QByteArray head = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big Photo\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
    // Begins with a line end that no space follows, so the folded photo stops here and the phone
    // number is a property of its own.
    QByteArray tail = "\r\nTEL;TYPE=CELL:+1 202 555 0101\r\nEND:VCARD\r\n";
    // Each repeat of the fill ends in a line break and a space, which is how vCard continues a
    // property on the next line. The photo is thus one property of about 20 MB.
    GeneratedDevice device(head, "QUJDRA==\r\n ", tail, 20 * 1024 * 1024);
    const QList<DLContactRecord> cards = readCards(&device);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(phonesOf(cards[0]), "mobile=+1 202 555 0101");
    // Any other property that long rejects its card, and only that card.
    QByteArray longNote = "BEGIN:VCARD\r\nFN:Long Note\r\nNOTE:" + QByteArray(DLVCardReader::maxPropertyBytes + 10, 'x')
        + "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:After\r\nEND:VCARD\r\n";
    QList<DLRecordProblem> problems;
    const QList<DLContactRecord> after = readCards(longNote, &problems);
    ASSERT_EQ(after.size(), 1);
    // The reader has to pass over the rest of the long note and find the next BEGIN.
    EXPECT_EQ(after[0].displayName(), "After");
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].reason.contains("NOTE")) << problems[0].reason.toStdString();
}

TEST(VCardReader, WrittenCardsReadBackTheSame)
{
    DLContactRecord r;
    r.prefix = "Dr.";
    r.firstName = "Anne-Marie";
    r.middleName = "J.";
    // Semicolons separate the parts of a name and commas separate values in a vCard, so this and
    // the organization come back whole only if they are escaped.
    r.lastName = "D'Arcy; Smith";
    r.organization = "Smith, Jones & Co";
    // Long and accented, so it has to be folded, and since some characters take several bytes, a
    // count of characters would give lines that are too long.
    r.jobTitle
        = QStringLiteral("Directrice générale — très longue désignation de poste qui dépasse soixante-quinze octets");
    r.email = "am@example.com";
    r.nickname = "Annie";
    r.birthday = QDate(1975, 12, 31);
    // Usual kinds of phone mixed with labels of the user's own; both have to come back spelled the
    // same.
    r.phones = {{"mobile", "+33 6 12 34 56 78"},
                {"Mobile 2", "+33 7 00 00 00 01"},
                {"iPhone", "+1 202 555 0101"},
                {"work fax", "+33 1 00 00 00 00"},
                {"Ferienhaus", "+49 30 555"}};
    const QByteArray card = DLContactExporter::vCard(r);
    // A line may have 75 octets. Splitting at the line feed leaves the carriage return on each
    // piece, hence 76.
    for (const QByteArray& line : card.split('\n'))
        EXPECT_LE(line.size(), 76) << line.toStdString();
    const QList<DLContactRecord> back = readCards(card);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(summaryOf(back[0]), summaryOf(r));
    EXPECT_EQ(back[0].prefix, r.prefix);
    EXPECT_EQ(back[0].middleName, r.middleName);
    EXPECT_EQ(back[0].jobTitle, r.jobTitle);
    EXPECT_EQ(back[0].nickname, r.nickname);
}

namespace {

// Collects the records up to the end or the first error. Each list is filled only if the caller
// passes one.
QList<QStringList> readCSV(const QByteArray& text, QStringList* errors = nullptr, QList<qint64>* lines = nullptr,
                           char* delimiter = nullptr)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    DLCSVReader reader(&buffer);
    // Asked for before any record is read, so the reader must find the delimiter without help from
    // next().
    if (delimiter)
        *delimiter = reader.delimiter();
    QList<QStringList> records;
    QStringList fields;
    for (;;) {
        const auto result = reader.next(fields);
        if (result == DLCSVReader::End)
            break;
        if (result == DLCSVReader::Error) {
            if (errors)
                *errors << reader.errorString();
            break;
        }
        if (lines)
            *lines << reader.recordLine();
        // Text that is not UTF-8 is noted, but the record is kept and reading continues, unlike
        // after an error.
        if (reader.recordHasInvalidText() && errors)
            *errors << QStringLiteral("invalid at %1").arg(reader.recordLine());
        records << fields;
    }
    return records;
}

} // namespace

TEST(CSVReader, ReadsQuotesLineEndsByteOrderMarksAndSemicolons)
{
    struct Case
    {
        QByteArray text;
        QList<QStringList> records;
        char delimiter;
    };
    // A byte order mark must not end up in the first heading. Inside quotes, delimiters and line
    // breaks are text, and a doubled quote stands for one. A blank line makes no record, but "3,"
    // makes two fields, the second empty. The last line may lack its line end, and quotes in the
    // middle of an unquoted field are ordinary characters.
    const QList<Case> cases{
        {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, ','},
        {"\xEF\xBB\xBFname;phone\n\"Doe; John\";\"+1 \"\"555\"\"\"\n",
         {{"name", "phone"}, {"Doe; John", "+1 \"555\""}},
         ';'},
        {"a,b\n\"line one\nline two\",x\n\n3,\n", {{"a", "b"}, {"line one\nline two", "x"}, {"3", ""}}, ','},
        {"h1\th2\nv1\tv2", {{"h1", "h2"}, {"v1", "v2"}}, '\t'},
        {"a,b\nsay \"hi\",2\n", {{"a", "b"}, {"say \"hi\"", "2"}}, ','},
    };
    for (const Case& c : cases) {
        char delimiter = 0;
        EXPECT_EQ(readCSV(c.text, nullptr, nullptr, &delimiter), c.records) << c.text.toStdString();
        EXPECT_EQ(delimiter, c.delimiter) << c.text.toStdString();
    }
}

TEST(CSVReader, NamesTheLineOfAMissingQuoteAndOfTextThatIsNotUTF8)
{
    QStringList errors;
    QList<qint64> lines;
    readCSV("a,b\n1,2\n\"x\ny\",3\n4,\"open\n5,6\n", &errors, &lines);
    EXPECT_EQ(lines, (QList<qint64>{1, 2, 3}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "line 5: the quoted field that starts here is not closed");

    errors.clear();
    const auto records = readCSV("a,b\n1,\xFF\xFE\n2,ok\n", &errors);
    // The record with the bad bytes is among the three.
    EXPECT_EQ(records.size(), 3);
    EXPECT_EQ(errors, QStringList{"invalid at 2"});

    // A quote opened early in a 2 GB file ends the reading after one record's worth of bytes.
    GeneratedDevice huge("a,b\n\"", "0123456789abcdef\n", "", 2LL * 1024 * 1024 * 1024);
    DLCSVReader reader(&huge);
    QStringList fields;
    // The heading before the quote is read as usual; only the second record fails.
    ASSERT_EQ(reader.next(fields), DLCSVReader::Record);
    EXPECT_EQ(reader.next(fields), DLCSVReader::Error);
    EXPECT_TRUE(reader.errorString().startsWith("line 2: the record is longer than"))
        << reader.errorString().toStdString();
    // The count includes bytes read ahead. Less than 4 MB of the 2 GB were taken, so the reader
    // gave up by its own limit and did not look for the closing quote to the end.
    EXPECT_LT(huge.handedOut(), 4 * 1024 * 1024);
}

TEST(ContactFieldMapping, GuessesTheColumnsOfTheExportersHeaders)
{
    // "Phone 1 - Type" is not a number but the label for the value column beside it. "Title" is
    // taken for the form of address, not the job, and "Notes" is recognized but not imported.
    const QList<std::pair<QStringList, QString>> cases{
        {{"First Name", "Last Name", "Mobile Phone", "Business Phone", "E-mail Address", "Company", "Title", "Notes"},
         "First Name=firstName, Last Name=lastName, Mobile Phone=phone:mobile, Business Phone=phone:work, "
         "E-mail Address=email, Company=organization, Title=prefix, Notes=ignore"},
        {{"Given Name", "Family Name", "Phone 1 - Type", "Phone 1 - Value", "E-mail 1 - Value",
          "Organization 1 - Name"},
         "Given Name=firstName, Family Name=lastName, Phone 1 - Type=phoneLabel, Phone 1 - Value=phone, "
         "E-mail 1 - Value=email, Organization 1 - Name=organization"},
        {{"Display Name", "Primary Email", "Work Phone", "Home Phone", "Mobile Number", "Fax Number"},
         "Display Name=name, Primary Email=email, Work Phone=phone:work, Home Phone=phone:home, "
         "Mobile Number=phone:mobile, Fax Number=phone:fax"},
        {{"Vorname", "Nachname", QStringLiteral("Mobiltelefon"), QStringLiteral("Telefon geschäftlich")},
         QStringLiteral("Vorname=firstName, Nachname=lastName, Mobiltelefon=phone:mobile, "
                        "Telefon geschäftlich=phone:work")},
    };
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(DLContactFieldMapping::guess(headers).describe(), expected);

    // A column can be named by its heading, whatever the case, or by its number counted from 1, so
    // "2" is Cell. A later choice replaces the guess for that column.
    DLContactFieldMapping mapping = DLContactFieldMapping::guess({"Name", "Cell", "Notes"});
    QString error;
    EXPECT_TRUE(mapping.map("notes", "phone:home", &error));
    EXPECT_TRUE(mapping.map("2", "ignore", &error));
    EXPECT_EQ(mapping.describe(), "Name=name, Cell=ignore, Notes=phone:home");
    // An unknown column and an unknown field are both refused, with a message that repeats the
    // word that was not understood.
    EXPECT_FALSE(mapping.map("Fax", "phone", &error));
    EXPECT_TRUE(error.contains("no column Fax"));
    EXPECT_FALSE(mapping.map("Name", "shoeSize", &error));
    EXPECT_TRUE(error.contains("shoeSize is not a contact field"));
}
