#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "DLDemoDatabase.h"
#include "DLException.h"
#include "DLHostCommandLine.h"
#include "DLSchemaSteps.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

struct CommandRun
{
    int status;
    QString out;
    QString err;
};

CommandRun run(const QStringList& arguments, const QByteArray& input = {})
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    const int status = DLRunHostCommandLine(QStringList{"wrenlo-host"} + arguments, outStream, errStream, &in);
    return {status, out, err};
}

} // namespace

using CommandLineTest = StoreTest;
STORE_BACKENDS(CommandLineTest);

TEST_P(CommandLineTest, InitDatabaseThenQuery)
{
    EXPECT_TRUE(DLIsHostCommand({"wrenlo-host", "query", "Contact"}));
    EXPECT_TRUE(DLIsHostCommand({"wrenlo-host", "--database", "x.sqlite", "init-db"}));
    EXPECT_FALSE(DLIsHostCommand({"wrenlo-host"}));
    EXPECT_FALSE(DLIsHostCommand({"wrenlo-host", "--database", "query"}));

    const CommandRun init = run({"init-db", "--database", url});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_EQ(run({"init-db", "--database", url}).status, 1); // a filled database stays as it is

    const CommandRun query = run(
        {"query", "Contact", "--database", url, "--where", "lastName LIKE 'M*'", "--keys", "name,organization.name"});
    ASSERT_EQ(query.status, 0) << query.err.toStdString();
    const QStringList lines = query.out.split('\n', Qt::SkipEmptyParts);
    auto c = open();
    EXPECT_EQ(lines.size(), c->resultCountForEntityNamed("Contact", "lastName LIKE 'M*'"));
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        EXPECT_EQ(object.keys(), QStringList({"name", "organization.name"})) << line.toStdString();
        EXPECT_TRUE(object.value("name").toString().contains(" M")) << line.toStdString();
    }
    EXPECT_TRUE(query.out.startsWith("{\"name\":"));

    // The demo data the other parts rely on.
    EXPECT_GE(c->resultCountForEntityNamed("Contact"), 50);
    EXPECT_GT(c->resultCountForEntityNamed("Contact", "lastName != nil"), 0);
    EXPECT_EQ(c->resultCountForEntityNamed("Category", "name = 'SMS'"), 0);
    EXPECT_EQ(c->optionsCache()->contactExtraFieldsNames().value("extra1").toString(), "Birthday place");
    auto admin = open("admin");
    EXPECT_EQ(admin->user()->contact()->name(), "Alex Admin");
    for (const char* label : {"mobile", "iPhone", "home", "work", "Mobile 2"})
        EXPECT_EQ(c->resultCountForEntityNamed("Label", "typeCode = 0 AND name = $n", {{"n", label}}), 1) << label;

    const CommandRun bad = run({"query", "Contact", "--database", url, "--where", "lastName = "});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains("does not parse"));
    EXPECT_EQ(run({"query", "Nope", "--database", url}).status, 2);
}

TEST_P(CommandLineTest, InitDatabaseMakesAMissingPostgresDatabase)
{
    if (GetParam() != QLatin1String("postgres"))
        GTEST_SKIP() << "a SQLite file is made by opening it";
    QUrl missing(url);
    missing.setPath(missing.path() + QStringLiteral("_New \"Name\""));
    const CommandRun init = run({"init-db", "--database", missing.toString()});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_GE(DLPObjectContext::open(missing.toString())->resultCountForEntityNamed("Contact"), 50);
}

TEST_P(CommandLineTest, DefaultsReadWriteDelete)
{
    seed();
    const CommandRun write = run({"defaults", "write", "KRTSelectedService", "\"twilio\"", "--database", url});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_FALSE(write.out.contains("twilio")); // written values (credentials among them) are not echoed
    const CommandRun read = run({"defaults", "read", "KRTSelectedService", "--database", url});
    EXPECT_EQ(read.out, "\"twilio\"\n");

    ASSERT_EQ(run({"defaults", "write", "KRTLabelTokens", "[\"mobile\",\"iPhone\"]", "--database", url}).status, 0);
    EXPECT_EQ(run({"defaults", "read", "KRTLabelTokens", "--database", url}).out, "[\"mobile\",\"iPhone\"]\n");
    // What the command line wrote is what the store reads.
    auto c = open();
    c->userDefaults()->registerUserDefaultFromConfig(
        {{"Key", "KRTLabelTokens"}, {"StorageType", "Database"}, {"Scope", "Global"}, {"ValueType", "Array"}});
    EXPECT_EQ(c->userDefaults()->arrayForKey("KRTLabelTokens"), QVariantList({"mobile", "iPhone"}));

    EXPECT_EQ(run({"defaults", "write", "Mine", "7", "--scope", "Host", "--user", "sam", "--database", url}).status, 0);
    EXPECT_EQ(run({"defaults", "read", "Mine", "--scope", "Host", "--user", "sam", "--database", url}).out, "7\n");
    EXPECT_EQ(run({"defaults", "read", "Mine", "--scope", "Host", "--user", "admin", "--database", url}).status, 1);

    EXPECT_EQ(run({"defaults", "delete", "KRTSelectedService", "--database", url}).status, 0);
    EXPECT_EQ(run({"defaults", "read", "KRTSelectedService", "--database", url}).status, 1);
    const CommandRun bad = run({"defaults", "write", "K", "{\"secret\": oops", "--database", url});
    EXPECT_EQ(bad.status, 2);
    EXPECT_FALSE(bad.err.contains("oops"));
    EXPECT_EQ(run({"defaults", "read", "K", "--database", url, "--user", "nobody"}).status, 1);
}

TEST_P(CommandLineTest, ASecretValueComesFromStandardInput)
{
    seed();
    const QByteArray secret = R"({"twilio": {"sid": "AC1", "secret": "from-stdin"}})";
    const CommandRun write = run({"defaults", "write", "KRWrenloValues", "-", "--database", url}, secret + "\n");
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_EQ(run({"defaults", "read", "KRWrenloValues", "--database", url}).out,
              "{\"twilio\":{\"secret\":\"from-stdin\",\"sid\":\"AC1\"}}\n");
    const CommandRun empty = run({"defaults", "write", "KRWrenloValues", "-", "--database", url});
    EXPECT_EQ(empty.status, 2);
    EXPECT_TRUE(empty.err.contains("standard input"));
    EXPECT_TRUE(DLHostCommandLineHelp("defaults").contains("write KEY -"));
}

TEST_P(CommandLineTest, DefaultsRefusedByTheDatabaseAreReportedAsFailures)
{
    seed();
    ASSERT_EQ(run({"defaults", "write", "Kept", "\"old\"", "--database", url}).status, 0);
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        if (GetParam() == QLatin1String("postgres")) {
            ASSERT_TRUE(
                q.exec("ALTER TABLE dl_defaults ADD CONSTRAINT refused CHECK (key <> 'Refused' AND value <> 'new')"));
            ASSERT_TRUE(q.exec("CREATE RULE keep AS ON DELETE TO dl_defaults DO INSTEAD NOTHING"));
        } else {
            ASSERT_TRUE(q.exec("CREATE TRIGGER refused BEFORE INSERT ON dl_defaults WHEN NEW.key = 'Refused' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            ASSERT_TRUE(q.exec("CREATE TRIGGER refusedUpdate BEFORE UPDATE ON dl_defaults WHEN NEW.value = 'new' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            ASSERT_TRUE(
                q.exec("CREATE TRIGGER keep BEFORE DELETE ON dl_defaults BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        }
    }
    const struct
    {
        QStringList arguments;
        const char* readBack; // what the key reads afterwards; empty: nothing stored
    } cases[] = {
        {{"defaults", "write", "Refused", "\"secret\""}, ""},
        {{"defaults", "write", "Kept", "\"new\""}, "\"old\"\n"},
        {{"defaults", "delete", "Kept"}, "\"old\"\n"},
    };
    for (const auto& c : cases) {
        const CommandRun refused = run(c.arguments + QStringList{"--database", url});
        EXPECT_EQ(refused.status, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains("refused")) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains("wrote")) << refused.out.toStdString();
        EXPECT_FALSE(refused.err.contains("secret"));
        const CommandRun read = run({"defaults", "read", c.arguments.value(2), "--database", url});
        EXPECT_EQ(read.out, QString::fromLatin1(c.readBack)) << c.arguments.join(' ').toStdString();
    }
}

TEST_P(CommandLineTest, InitDatabaseWithGeneratedContacts)
{
    EXPECT_EQ(run({"init-db", "--database", url, "--contacts", "many"}).status, 2);
    EXPECT_EQ(run({"init-db", "--database", url, "--contacts", "-3"}).status, 2);

    const CommandRun init = run({"init-db", "--database", url, "--contacts", "3000"});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_TRUE(init.err.contains("generated 3000 of 3000 contacts")) << init.err.toStdString();
    EXPECT_EQ(run({"init-db", "--database", url, "--contacts", "10"}).status, 1); // filled already

    auto c = open("sam"); // the demo users are there to sign in with
    ASSERT_TRUE(c->user());
    const qint64 demoContacts = 54;
    EXPECT_EQ(c->resultCountForEntityNamed("Contact"), demoContacts + 3000);
    EXPECT_GE(c->resultCountForEntityNamed("Organization"), 3000 / 25);
    EXPECT_EQ(c->resultCountForEntityNamed("Note", "title = 'Call notes'"), 3000 / 5);

    // Per generated contact: how many phones, and where the first mobile-labelled one is.
    const QList<QVariantMap> rows = c->executeRawSQL(
        "SELECT p.contact_id AS contact, COUNT(*) AS phones, "
        "MIN(CASE WHEN l.name IN ('mobile', 'iPhone', 'Mobile 2') THEN p.position END) AS mobile_at "
        "FROM dl_phone p JOIN dl_label l ON l.id = p.label_id WHERE p.contact_id > ? GROUP BY p.contact_id",
        {demoContacts});
    ASSERT_EQ(rows.size(), 3000);
    int withoutMobile = 0, mobileSecond = 0;
    for (const QVariantMap& row : rows) {
        EXPECT_GE(row.value("phones").toInt(), 2);
        EXPECT_LE(row.value("phones").toInt(), 3);
        if (row.value("mobile_at").isNull())
            ++withoutMobile;
        else if (row.value("mobile_at").toInt() == 1)
            ++mobileSecond;
    }
    EXPECT_GT(withoutMobile, 3000 / 16);
    EXPECT_LT(withoutMobile, 3000 / 4);
    EXPECT_GT(mobileSecond, 3000 / 10);
    EXPECT_GT(c->resultCountForEntityNamed("Contact", "organization = nil"), 0);
    EXPECT_GT(c->resultCountForEntityNamed("Contact", "organization != nil"), 2000);
    // Generated and demo phones alike are kept with their readings.
    EXPECT_EQ(phonesKeptOtherwise(*c, DLPhoneNumberReader::regionOfDatabase(*c)), QStringList());

    // The store reads the rows, and what it makes later gets keys of its own.
    auto* last = qobject_cast<GWContact*>(c->objectsForEntityNamed("Contact").last());
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->lastName().isEmpty());
    EXPECT_GE(last->phones().size(), 2);
    EXPECT_TRUE(last->phones().first()->label());
    auto* added = qobject_cast<GWContact*>(c->createObjectForEntityNamed("Contact"));
    added->setName("New Person");
    auto* note = last->createAndAddToNotes();
    note->setTitle("Later");
    ASSERT_NO_THROW(c->saveChanges());
    EXPECT_GT(added->primaryKeyValue().toLongLong(), last->primaryKeyValue().toLongLong());
}

// What `query` printed before it read in batches, when it fetched every object first and
// each relationship per object: fixtures/query-demo.txt for the demo data, and digests of
// its output for 4,500 generated contacts (three batches). (An organization's contacts are
// left out: the databases place contacts without a last name differently in that list.)
TEST_P(CommandLineTest, QueryPrintsWhatItPrintedBeforeItReadInBatches)
{
    QFile fixture(wrenlo::test::sourceDir() + "/tests/host/cli/fixtures/query-demo.txt");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString expected = QString::fromUtf8(fixture.readAll());
    ASSERT_EQ(run({"init-db", "--database", url}).status, 0);
    QString printed;
    for (const QString& header : expected.split('\n')) {
        if (!header.startsWith("== "))
            continue;
        const QString entity = header.section(' ', 1, 1);
        const QString keys = header.section(' ', 2);
        QStringList arguments{"query", entity, "--database", url};
        if (!keys.isEmpty())
            arguments << "--keys" << keys;
        const CommandRun query = run(arguments);
        ASSERT_EQ(query.status, 0) << query.err.toStdString();
        printed += header + "\n" + query.out;
    }
    EXPECT_EQ(printed, expected);

    QTemporaryDir other;
    const QString generated = wrenlo::test::freshDatabaseUrl(GetParam(), other);
    ASSERT_EQ(run({"init-db", "--database", generated, "--contacts", "4500"}).status, 0);
    const struct
    {
        QStringList keys;
        const char* digest;
    } digests[] = {
        {{"--keys", "name,phones,phones.label.name,organization.name,notes.title"},
         "96114325be11855354f9d158f3e92256200ccf8b3ba4b947fbdbe3be7e80901e"},
        {{}, "cfecba051f95e88b3db7b004fbcb6696a0eb32b244596106ed10647081c37e23"},
    };
    for (const auto& [keys, digest] : digests) {
        const CommandRun query = run(QStringList{"query", "Contact", "--database", generated} + keys);
        ASSERT_EQ(query.status, 0) << query.err.toStdString();
        EXPECT_EQ(query.out.count('\n'), 4500 + 54);
        EXPECT_EQ(QCryptographicHash::hash(query.out.toUtf8(), QCryptographicHash::Sha256).toHex(), QByteArray(digest))
            << keys.join(' ').toStdString();
    }
}

// Each line is what a JSON document of the same values says, whatever the texts hold.
TEST_P(CommandLineTest, QueryWritesAnyTextAsJSONWould)
{
    const QString texts[] = {
        "plain",
        "quote \" and \\ backslash",
        "tab\tnew\nline\r",
        QString("bell") + QChar(7) + QChar(0x1f),
        "del" + QString(QChar(0x7f)),
        "Zoë Ça ñ 中文",
        "emoji \U0001F600",
        QString("lone ") + QChar(0xd800) + "x",
        "slash / and <&>",
        "",
    };
    {
        auto c = open();
        for (const QString& text : texts) {
            DLPObject* contact = make(*c, "Contact", {{"firstName", "x"}, {"lastName", text}, {"jobTitle", "t"}});
            make(*c, "Phone", {{"phoneNumber", text}, {"position", 0}, {"contact", ref(contact)}});
            make(*c, "Phone", {{"phoneNumber", "+1 " + text}, {"position", 1}, {"contact", ref(contact)}});
        }
        make(*c, "Contact", {{"jobTitle", "t"}}); // no name, no phones
        c->saveChanges();
    }
    const CommandRun query
        = run({"query", "Contact", "--database", url, "--where", "jobTitle = 't'", "--keys", "name,phones,jobTitle"});
    ASSERT_EQ(query.status, 0) << query.err.toStdString();
    auto c = open();
    QString expected;
    QList<DLPObject*> contacts = c->objectsForEntityNamed("Contact", "jobTitle = 't'");
    std::sort(contacts.begin(), contacts.end(), [](DLPObject* a, DLPObject* b) {
        return a->primaryKeyValue().toLongLong() < b->primaryKeyValue().toLongLong();
    });
    for (DLPObject* contact : contacts) {
        QJsonArray phones;
        for (DLPObject* phone : contact->valueForKey("phones").value<QList<DLPObject*>>())
            phones << phone->name();
        const QJsonObject line{{"name", contact->name()}, {"phones", phones}, {"jobTitle", "t"}};
        // QJsonObject orders its keys; the command keeps the order asked for.
        const QString name
            = QString::fromUtf8(QJsonDocument(QJsonArray{line.value("name")}).toJson(QJsonDocument::Compact));
        const QString numbers = QString::fromUtf8(QJsonDocument(phones).toJson(QJsonDocument::Compact));
        expected += "{\"name\":" + name.mid(1, name.size() - 2) + ",\"phones\":" + numbers + ",\"jobTitle\":\"t\"}\n";
    }
    EXPECT_EQ(expected.count('\n'), std::size(texts) + 1);
    EXPECT_EQ(query.out, expected);
}

TEST(DatabaseFiles, NewDatabasesAndTheirSideFilesAreForTheirOwnerOnly)
{
    QTemporaryDir dir;
    const mode_t previous = umask(022);
    const QString opened = dir.filePath("opened.sqlite"), initialised = dir.filePath("initialised.sqlite");
    {
        auto context = DLPObjectContext::open(opened);
        context->createObjectForEntityNamed("Contact")->setValueForKey("Ann", "firstName");
        context->saveChanges();
        ASSERT_EQ(run({"init-db", "--database", initialised}).status, 0);
        auto again = DLPObjectContext::open(initialised);
        for (const QString& base : {opened, initialised}) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                const QString path = base + suffix;
                SCOPED_TRACE(path.toStdString());
                struct stat info
                { };
                ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0) << "the file exists while open";
                EXPECT_EQ(info.st_mode & 0777, 0600u);
            }
        }
    }
    umask(previous);
}

TEST(DatabaseFiles, OnlyInitDbMakesADatabaseAtAPathThatIsNotThere)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("typo/demo.sqlite");
    const QString empty = dir.filePath("empty.sqlite");
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& path : {missing, empty}) {
        SCOPED_TRACE(path.toStdString());
        try {
            DLPObjectContext::openExisting(path);
            ADD_FAILURE() << "no error";
        } catch (const DLStoreError& error) {
            EXPECT_TRUE(error.reason().contains(path)) << error.reason().toStdString();
        }
        const CommandRun query = run({"query", "Contact", "--database", path});
        EXPECT_EQ(query.status, 1);
        EXPECT_TRUE(query.err.contains(path)) << query.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("typo")));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_EQ(run({"init-db", "--database", missing}).status, 0);
    EXPECT_NO_THROW(DLPObjectContext::openExisting(missing));
}

TEST(DatabaseFiles, InitDbGeneratesContactsIntoANewDemoDatabase)
{
    // init-db fills a new demo database with the demo data; --contacts adds to that.
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const CommandRun init = run({"init-db", "--contacts", "30"});
    EXPECT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_TRUE(init.out.contains("holds 84 contacts")) << init.out.toStdString();
    EXPECT_EQ(run({"query", "Contact", "--keys", "name"}).out.count('\n'), 84);
    EXPECT_EQ(run({"init-db", "--contacts", "30"}).status, 1); // filled already
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

TEST(DatabaseFiles, TheDemoDatabaseIsMadeAndFilledOnFirstUseAndAFailedFillLeavesNoFile)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString path = DLPObjectContext::defaultDemoDatabasePath();
    // The store opens databases as they are: the demo database is no exception.
    EXPECT_THROW(DLPObjectContext::openExisting(path), DLStoreError);
    EXPECT_FALSE(QFileInfo::exists(path));

    // A database that takes no contacts: the fill fails, and no half-made file stays behind.
    DLSchemaSteps::registerOwner("no_contacts", {[](const DLSchemaSteps::Dialect&) {
                                     return QStringList{"CREATE TRIGGER no_contacts BEFORE INSERT ON dl_contact "
                                                        "BEGIN SELECT RAISE(ABORT, 'no contacts here'); END"};
                                 }});
    EXPECT_THROW(DLDemoDatabase::open("sam"), DLException);
    DLSchemaSteps::unregisterOwner("no_contacts");
    EXPECT_FALSE(QFileInfo::exists(path));

    // Made and filled, signed in as one of its own users; filled once.
    qint64 contacts = 0;
    {
        auto context = DLDemoDatabase::openExisting(path, "sam");
        ASSERT_NE(context->user(), nullptr);
        EXPECT_EQ(context->user()->login(), "sam");
        contacts = context->resultCountForEntityNamed("Contact");
        EXPECT_GT(contacts, 0);
    }
    EXPECT_EQ(DLDemoDatabase::open()->resultCountForEntityNamed("Contact"), contacts);
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

TEST(DatabaseFiles, URLFormsAreRecognisedAndBadOnesRefusedWithoutTheirPassword)
{
    const struct
    {
        const char* database;
        bool postgres;
        const char* shown;
    } names[] = {
        {"postgresql://bob:pw@db.example.com:5433/crm", true, "postgresql://bob@db.example.com:5433/crm"},
        {"POSTGRESQL://bob:pw@host/db", true, "POSTGRESQL://bob@host/db"},
        {"Postgres://bob@host/db", true, "Postgres://bob@host/db"},
        {"postgresql://bob:p@ss/w@host/db", true, "postgresql://bob@ss/w@host/db"},
        {"postgresql://bob:pw@host:99999/db", true, "postgresql://bob@host:99999/db"},
        {"postgresql://bob:pw@[::1/db", true, "postgresql://bob@[::1/db"},
        {"/home/bob/crm.sqlite", false, "/home/bob/crm.sqlite"},
        {"postgresql-notes.sqlite", false, "postgresql-notes.sqlite"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.database);
        EXPECT_EQ(DLPObjectContext::isPostgresURL(c.database), c.postgres);
        EXPECT_EQ(DLPObjectContext::displayName(c.database), QString(c.shown));
    }
    // Refused before any connection; the message names the URL but not its password.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    for (const char* bad : {"postgresql://bob:s3cret@127.0.0.1:99999/db", "postgresql://bob:s3cret@[::1/db",
                            "POSTGRESQL://bob:s3cret@/db"}) {
        SCOPED_TRACE(bad);
        try {
            DLPObjectContext::open(bad);
            ADD_FAILURE() << "no error";
        } catch (const DLStoreError& error) {
            EXPECT_TRUE(error.reason().startsWith("The database URL postgresql://bob@")
                        || error.reason().startsWith("The database URL POSTGRESQL://bob@"))
                << error.reason().toStdString();
            EXPECT_FALSE(error.reason().contains("s3cret"));
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "no folder was made";
    QDir::setCurrent(wrenlo::test::buildDir());
}

// A login that must give its password (./dev makes one): the password comes from libpq's
// places, never from the command line.
TEST(PostgresPasswords, ComeFromTheEnvironmentOrAPasswordFile)
{
    const QString url = qEnvironmentVariable("WRENLO_TEST_PG_PASSWORD_URL");
    const QByteArray password = qgetenv("WRENLO_TEST_PG_PASSWORD");
    if (url.isEmpty() || password.isEmpty())
        GTEST_SKIP() << "no PostgreSQL login with a password (WRENLO_TEST_PG_PASSWORD_URL)";
    qunsetenv("PGPASSWORD");
    qunsetenv("PGPASSFILE");
    QTemporaryDir dir;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir.path().toUtf8()); // no ~/.pgpass of the machine's
    const CommandRun without = run({"query", "User", "--database", url});
    EXPECT_EQ(without.status, 1);

    qputenv("PGPASSWORD", password);
    const CommandRun fromEnvironment = run({"init-db", "--database", url});
    qunsetenv("PGPASSWORD");
    EXPECT_NE(fromEnvironment.status, 2) << fromEnvironment.err.toStdString();
    EXPECT_FALSE(fromEnvironment.err.contains("password authentication failed")) << fromEnvironment.err.toStdString();

    const QString file = dir.filePath("pgpass");
    QFile pgpass(file);
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly));
    pgpass.write("127.0.0.1:*:*:wrenlo_pw:" + password + "\n");
    pgpass.close();
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const CommandRun fromFile = run({"query", "User", "--keys", "login", "--database", url, "--password-file", file});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err.toStdString();
    EXPECT_TRUE(fromFile.out.contains("admin"));
    qunsetenv("PGPASSFILE");

    // A file others may read is refused before anything is opened.
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const CommandRun shared = run({"query", "User", "--database", url, "--password-file", file});
    EXPECT_EQ(shared.status, 2);
    EXPECT_TRUE(shared.err.contains("chmod 600"));
    EXPECT_FALSE(shared.err.contains(QString::fromUtf8(password)));
    EXPECT_TRUE(DLHostCommandLineHelp(QString()).contains("PGPASSWORD"));
    qunsetenv("PGPASSFILE");
    qputenv("HOME", home);
}
