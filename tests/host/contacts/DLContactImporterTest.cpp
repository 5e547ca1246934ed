/*
 * Exercises contact import from file to database and back, on the store backends the suite is run
 * for. The tests write small CSV files or take the stored samples, pass them to the importer
 * directly or through the command line, and check the summary it returns as well as the rows it
 * left. Checks after an import mostly go through a newly opened context, and some count rows with
 * raw SQL, since trashed contacts do not show up in ordinary counts. Undo needs the id from an
 * earlier summary, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

#include "StoreFixture.h"
#include "ContactsFixture.h"
#include "DLContactExporter.h"
#include "DLContactImporter.h"
#include "DLContactsCommandLine.h"

namespace {

class ContactImport : public StoreTest
{
protected:
    // The file is closed when `file` goes out of scope, so its content is complete by the time the
    // caller uses the path.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    // A CSV of `count` customers as a shop's system writes it, one in ten without a mobile.
    QString customers(int count, int firstNumber = 0)
    {
        // The headings are a mix of English and German on purpose, so the columns have to be
        // mapped or guessed.
        QByteArray csv = "Customer No;First;Last;Handy;Mail;Firm\n";
        for (int i = 0; i < count; ++i) {
            const int n = firstNumber + i;
            csv += QByteArray::number(1000 + n) + ";Cust" + QByteArray::number(n) + ";Omer" + QByteArray::number(n)
                + ";" + (n % 10 == 9 ? QByteArray() : "+1 202 555 " + QByteArray::number(1000 + n)) + ";c"
                + QByteArray::number(n) + "@shop.example;Firm " + QByteArray::number(n % 7) + "\n";
        }
        // Both arguments go into the file name, so sets of different size or start do not
        // overwrite each other.
        return write(QStringLiteral("customers-%1-%2.csv").arg(firstNumber).arg(count), csv);
    }

    // Contacts in the trash are not counted: after an undo the number falls back although the rows
    // remain.
    qint64 contacts(DLPObjectContext& c, const QString& where = {})
    {
        return c.resultCountForEntityNamed("Contact", where);
    }

    // Gives back two strings, standard output first and error output second, both trimmed. The
    // tests read them as r[0] and r[1].
    QStringList run(const QStringList& arguments, int* status = nullptr)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        QStringList args = arguments;
        args << "--database" << url;
        const int s = DLRunContactsCommandLine(args, o, e);
        if (status)
            *status = s;
        return {out.trimmed(), err.trimmed()};
    }
};

TEST_P(ContactImport, ImportsWithAMappingFindsDuplicatesAndUndoesAsAWhole)
{
    seed();
    auto c = open();
    const qint64 before = contacts(*c);
    DLImportOptions options;
    options.region = "US";
    // "Customer No" is left out of the map, and the rows are accepted all the same.
    options.map = {{"Handy", "phone:mobile"},
                   {"Mail", "email"},
                   {"Firm", "organization"},
                   {"First", "firstName"},
                   {"Last", "lastName"}};
    const QString file = customers(200);
    const DLImportSummary first = DLContactImporter::importFile(*c, file, options);
    EXPECT_EQ(first.text(), QStringLiteral("import %1: 200 added, 0 updated, 0 skipped, 0 rejected").arg(first.id));
    EXPECT_EQ(contacts(*c), before + 200);
    // The name must match as a whole, so Omer30 and its like are not found here.
    auto* cust = static_cast<GWContact*>(c->objectsForEntityNamed("Contact", "lastName = 'Omer3'").value(0));
    ASSERT_TRUE(cust);
    EXPECT_EQ(cust->valueForKey("email").toString(), "c3@shop.example");
    EXPECT_EQ(cust->valueForKeyPath("organization.name").toString(), "Firm 3");
    ASSERT_EQ(cust->phones().size(), 1);
    EXPECT_EQ(cust->phones()[0]->phoneNumber(), "+1 202 555 1003");
    EXPECT_EQ(cust->phones()[0]->label()->name(), "Mobile"); // the database's own label, whatever its case

    // Again, with a changed e-mail for one and the number written differently for another: all duplicates.
    QByteArray again = "First,Last,Mobile Phone,E-mail\n"
                       "Cust3,Omer3,(202) 555-1003,new3@shop.example\n" // same number, new e-mail
                       "Other,Person,+1 202 555 9999,c5@shop.example\n" // same e-mail as Cust5
                       "Brand,New,+1 202 555 8888,\n";
    DLImportOptions update;
    update.region = "US";
    update.duplicates = DLImportOptions::Update;
    update.duplicatesByLine.insert(3, DLImportOptions::Add); // Other Person is someone else after all
    const DLImportSummary second = DLContactImporter::importFile(*c, write("again.csv", again), update);
    // Added are Other Person, by the choice for that line, and Brand New, who matches nobody. Only
    // Cust3 is updated.
    EXPECT_EQ(second.added, 2);
    EXPECT_EQ(second.updated, 1);
    // Other Person is still listed as a duplicate, though the record was added.
    ASSERT_EQ(second.duplicates.size(), 2);
    EXPECT_EQ(second.duplicates[0].contactName, "Cust3 Omer3");
    // The file says "(202) 555-1003". Read for the US it becomes +12025551003, the same as the
    // stored "+1 202 555 1003", so differences in writing do not hide a match.
    EXPECT_EQ(second.duplicates[0].matchedBy, "+12025551003");
    EXPECT_EQ(second.duplicates[1].matchedBy, "c5@shop.example");
    c = open();
    cust = static_cast<GWContact*>(c->objectsForEntityNamed("Contact", "lastName = 'Omer3'").value(0));
    EXPECT_EQ(cust->valueForKey("email").toString(), "new3@shop.example");
    EXPECT_EQ(cust->phones().size(), 1); // the same number is not added twice

    // Undoing the second import gives Cust3 the old address and trashes the two it added.
    DLContactImporter::undo(*c, second.id);
    c = open();
    // Back to the state after the first import: the two added contacts are gone from the count,
    // and the first 200 are untouched.
    EXPECT_EQ(contacts(*c), before + 200);
    EXPECT_EQ(c->objectsForEntityNamed("Contact", "lastName = 'Omer3'").value(0)->valueForKey("email").toString(),
              "c3@shop.example");
    // An import can be undone once; a second attempt throws and does not trash or restore anything
    // twice.
    EXPECT_THROW(DLContactImporter::undo(*c, second.id), DLImportError);
    // The older import is undone after the newer one, which had changed a contact of the older.
    DLContactImporter::undo(*c, first.id);
    c = open();
    // In the trash are now the 200 contacts of the first import and the two that the second added,
    // 202 in all.
    EXPECT_EQ(contacts(*c), before);
    // The trashed ones are still there (with their notes), and no longer count as duplicates.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE trashed = 1"), 202);
    const DLImportSummary third = DLContactImporter::importFile(*c, file, options);
    EXPECT_EQ(third.added, 200);
}

TEST_P(ContactImport, ACancelledFailedOrDryRunImportStoresNothing)
{
    seed();
    auto c = open();
    const qint64 before = contacts(*c);
    // Labels are counted as well as contacts, because an import that leaves a new label behind has
    // stored something too.
    const QString labelsBefore = QString::number(rawCount("SELECT COUNT(*) FROM dl_label"));

    DLImportOptions dry;
    dry.dryRun = true;
    // Without a map the importer has to guess the columns. The summary reads like that of a real
    // import but carries no id, as there is nothing to undo.
    const DLImportSummary preview = DLContactImporter::importFile(*c, customers(50), dry);
    EXPECT_EQ(preview.text(), "import (dry run): 50 added, 0 updated, 0 skipped, 0 rejected");
    EXPECT_EQ(contacts(*c), before);

    std::atomic<bool> cancel{false};
    DLImportOptions cancelling;
    cancelling.cancel = &cancel;
    // The first progress report sets the flag, so the import is cancelled while it is under way
    // and not before it begins.
    cancelling.progress = [&](qint64, qint64) { cancel = true; };
    // 2000 rows leave room for a progress report before the import is done. The cancelled import
    // ends in an exception, not in a partial summary.
    EXPECT_THROW(DLContactImporter::importFile(*c, customers(2000), cancelling), DLImportError);

    // A missing closing quote after good rows: the whole import is refused, naming the line.
    QByteArray broken = "First,Last,Mobile\nA,B,+1 202 555 0001\nC,\"D,+1 202 555 0002\nE,F,+1 202 555 0003\n";
    try {
        DLContactImporter::importFile(*c, write("broken.csv", broken), {});
        ADD_FAILURE() << "the import went through";
    } catch (const DLImportError& e) {
        EXPECT_EQ(e.reason(), "line 3: the quoted field that starts here is not closed");
    }
    // A 2 GB stream with an unclosed quote ends in a clear error too.
    GeneratedDevice huge("First,Last\nA,B\n\"", "filler filler filler\n", "", 2LL * 1024 * 1024 * 1024);
    // A device has no file name to tell the format from, so it is given here.
    DLImportOptions csv;
    csv.format = "csv";
    EXPECT_THROW(DLContactImporter::importDevice(*c, &huge, huge.bytesAvailable(), csv), DLImportError);

    c = open();
    EXPECT_EQ(contacts(*c), before);
    EXPECT_EQ(QString::number(rawCount("SELECT COUNT(*) FROM dl_label")), labelsBefore);
    // These last checks cover all the attempts above, so not even a record of a failed or dry
    // import may remain.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_import"), 0);
}

TEST_P(ContactImport, RejectsBadRecordsWithTheirLinesAndFlagsUnreadableNumbers)
{
    seed();
    auto c = open();
    QByteArray csv = "Name,Mobile\n"
                     "Good Person,+1 202 555 0100\n"
                     ",\n"
                     "Bad \xC3\x28 Text,+1 202 555 0101\n"
                     "Typo Number,call me maybe\n";
    const DLImportSummary s = DLContactImporter::importFile(*c, write("bad.csv", csv), {});
    // Good Person and Typo Number. A number that can't be read costs a warning, not the record.
    EXPECT_EQ(s.added, 2);
    ASSERT_EQ(s.rejected.size(), 2);
    EXPECT_EQ(s.rejected[0].line, 3);
    EXPECT_EQ(s.rejected[1].line, 4);
    EXPECT_TRUE(s.rejected[1].reason.contains("UTF-8"));
    ASSERT_EQ(s.warnings.size(), 1);
    EXPECT_EQ(s.warnings[0].line, 5);
    c = open();
    auto* typo = static_cast<GWContact*>(c->objectsForEntityNamed("Contact", "lastName = 'Number'").value(0));
    ASSERT_TRUE(typo);
    EXPECT_EQ(typo->phones().value(0)->phoneNumber(), "call me maybe"); // kept as typed
}

TEST_P(ContactImport, NumbersAreKeptWithTheirReadingsForTheDatabasesRegion)
{
    seed();
    auto c = open();
    c->executeRawSQL(
        "INSERT INTO dl_defaults (key, owner, value_type, value) VALUES ('KRTPhoneRegion', 0, 'String', 'CH')");
    // Read for another region to find duplicates; kept as the database's region reads them.
    DLImportOptions options;
    options.region = "DE";
    // Ann's number has no country code, so its reading depends on the region: for CH it is
    // +41790000001, while for DE it would begin with +49. Bea's carries its own code.
    const QByteArray csv = "Name,Mobile,E-mail\n"
                           "Ann Alder,079 000 00 01,ann@example.com\n"
                           "Bea Birch,+49 171 1234567,\n"
                           "Cy Cedar,call me maybe,\n";
    // The region in the options is DE, but the stored readings checked below must still be Swiss.
    ASSERT_EQ(DLContactImporter::importFile(*c, write("ch.csv", csv), options).added, 3);
    // A duplicate by e-mail gains the number it lacks.
    DLImportOptions update;
    update.duplicates = DLImportOptions::Update;
    // The e-mail address finds Ann, and 078 111 22 33 is a second number for her, to be kept as
    // +41781112233.
    const QByteArray more = "Name,Mobile,E-mail\nAnn Alder,078 111 22 33,ann@example.com\n";
    ASSERT_EQ(DLContactImporter::importFile(*c, write("more.csv", more), update).updated, 1);
    EXPECT_EQ(phonesKeptOtherwise(*c, "CH"), QStringList());
    // One number came in with a new contact and the other through an update, so both ways of
    // storing a number are covered.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_phone WHERE e164 IN ('+41790000001', '+41781112233') AND "
                       "e164_region = 'CH'"),
              2);
}

TEST_P(ContactImport, EveryFixtureImportsAndExportedFilesImportBackToTheSameContacts)
{
    auto c = open();
    for (const char* name : {"google.vcf", "icloud.vcf", "outlook.vcf", "android.vcf", "thunderbird.vcf", "google.csv",
                             "outlook.csv", "thunderbird.csv"}) {
        DLImportOptions options;
        // Records that resemble a contact from an earlier file are added too, so each file shows
        // for itself that it can be read.
        options.duplicates = DLImportOptions::Add;
        const DLImportSummary s
            = DLContactImporter::importFile(*c, contactsFixture(QString::fromLatin1(name)), options);
        EXPECT_GT(s.added, 0) << name;
        EXPECT_EQ(s.rejectedCount, 0) << name;
    }
    c = open();
    EXPECT_EQ(contacts(*c, "lastName = 'Ruiz'"), 1);
    auto* ruiz = static_cast<GWContact*>(c->objectsForEntityNamed("Contact", "lastName = 'Ruiz'").value(0));
    EXPECT_EQ(ruiz->phones().size(), 2); // Google's " ::: " between two numbers of one label

    const qint64 total = contacts(*c);
    // Turns every contact into one line of fields joined by "|", sorted so that the two databases
    // can be compared whatever their order. A phone may lack a label here. Phones are not sorted,
    // so their order has to survive the round trip as well.
    auto snapshot = [](DLPObjectContext& context) {
        QStringList out;
        for (DLPObject* o : context.objectsForEntityNamed("Contact")) {
            auto* contact = static_cast<GWContact*>(o);
            QStringList phones;
            for (GWPhone* p : contact->phones())
                phones << (p->label() ? p->label()->name() : QString()) + "=" + p->phoneNumber();
            out << QStringList{contact->valueForKey("prefix").toString(),
                               contact->firstName(),
                               contact->valueForKey("middleName").toString(),
                               contact->lastName(),
                               contact->valueForKeyPath("organization.name").toString(),
                               contact->valueForKey("email").toString(),
                               contact->valueForKey("birthday").toString(),
                               phones.join(",")}
                       .join("|");
        }
        out.sort();
        return out;
    };
    const QStringList original = snapshot(*c);
    for (const auto format : {DLContactExporter::VCard, DLContactExporter::CSV}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(DLContactExporter::exportContacts(*c, &buffer, format), total);
        const QString path = write(format == DLContactExporter::VCard ? "all.vcf" : "all.csv", buffer.data());
        QTemporaryDir other;
        // Each format is read back into an empty database of the same backend, so nothing from the
        // source can make up for a field the export dropped.
        const QString otherUrl = wrenlo::test::freshDatabaseUrl(GetParam(), other);
        auto target = DLPObjectContext::open(otherUrl);
        DLImportOptions options;
        // Two exported contacts may look alike; with Add they both arrive and the totals can be
        // equal.
        options.duplicates = DLImportOptions::Add;
        EXPECT_EQ(DLContactImporter::importFile(*target, path, options).added, total);
        target = DLPObjectContext::open(otherUrl);
        EXPECT_EQ(snapshot(*target), original) << (format == DLContactExporter::VCard ? "vCard" : "CSV");
    }
}

TEST_P(ContactImport, CommandLinePrintsTheSummaryAndUndoes)
{
    seed();
    int status = -1;
    const QString file = customers(20);
    QStringList r = run(
        {"import", file, "--map", "Handy=phone:mobile", "--map", "Mail=email", "--region", "US", "--dry-run"}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r[0], "import (dry run): 20 added, 0 updated, 0 skipped, 0 rejected");
    // The summary begins with "import", the id and a colon. The id is the second word of the part
    // before the colon, and the undo below needs it.
    r = run({"import", file, "--map", "Handy=phone:mobile", "--map", "Mail=email", "--region", "US"}, &status);
    // A dry run may use up a key of the database's own sequence (PostgreSQL), so the id is read back.
    const QString id = r[0].section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), 1);
    EXPECT_EQ(r[0], "import " + id + ": 20 added, 0 updated, 0 skipped, 0 rejected");
    // With no choice given, duplicates are skipped. Customers 9 and 19 have no mobile number to
    // match on, so the other data has to identify them.
    r = run({"import", file, "--region", "US"}, &status);
    // "Handy" and "Mail" are guessed this time; every record is somebody's duplicate.
    EXPECT_TRUE(r[0].endsWith(": 0 added, 0 updated, 20 skipped, 0 rejected")) << r[0].toStdString();
    EXPECT_TRUE(r[1].contains("duplicate line 2: Cust0 Omer0 is Cust0 Omer0 (+12025551000), skipped"))
        << r[1].toStdString();
    r = run({"import", "--undo", id}, &status);
    EXPECT_EQ(status, 0);
    // The import being undone had updated nobody, hence no values to give back.
    EXPECT_EQ(r[0], "import " + id + " undone: 20 contacts moved to the trash, 0 given their values back");
    r = run({"import", "--undo", id}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(r[1], "wrenlo-host: Import " + id + " was undone already.");
    // A value the option does not know is wrong usage and ends with status 2. A well-formed
    // request that can't be carried out, such as mapping a column the file lacks, ends with 1.
    r = run({"import", file, "--duplicates", "sometimes"}, &status);
    EXPECT_EQ(status, 2);
    r = run({"import", file, "--map", "Shoe=email"}, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(r[1].contains("no column Shoe"));

    const QString out = dir.filePath("millers.vcf");
    // Only one contact of the seeded database has this last name. The twenty customers are in the
    // trash by now and are called Omer anyway.
    r = run({"export", "--where", "lastName = 'Miller'", out}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r[0], "exported 1 contacts to " + out);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The check is on bytes, so it also pins down the CRLF line ends and the order of the first
    // three properties.
    EXPECT_TRUE(written.readAll().startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Miller\r\n"));
}

STORE_BACKENDS(ContactImport);

} // namespace
