/*
 * Runs the host's command line inside the test process and checks exit status, output and errors.
 * run() prefixes the program name and hands DLRunHostCommandLine two text streams that write into
 * strings, so the output can be compared as text. The effect of a command is then confirmed by a
 * second route: another command, or a store context opened on the same database. In these tests
 * status 0 means done, 1 that the command failed or found nothing, and 2 covers an unknown entity
 * and a value that is not JSON.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include "DLHostCommandLine.h"
#include "StoreFixture.h"

namespace {

struct CommandRun
{
    int status;
    QString out;
    QString err;
};

CommandRun run(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = DLRunHostCommandLine(QStringList{"wrenlo-host"} + arguments, outStream, errStream);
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
    // Here "query" is the value of --database and not a command, so an option has to be skipped
    // together with its value.
    EXPECT_FALSE(DLIsHostCommand({"wrenlo-host", "--database", "query"}));

    const CommandRun init = run({"init-db", "--database", url});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_EQ(run({"init-db", "--database", url}).status, 1);   // a filled database stays as it is

    const CommandRun query = run({"query", "Contact", "--database", url, "--where", "lastName LIKE 'M*'", "--keys", "name,organization.name"});
    ASSERT_EQ(query.status, 0) << query.err.toStdString();
    const QStringList lines = query.out.split('\n', Qt::SkipEmptyParts);
    auto c = open();
    // The output is one JSON object per line, so the number of lines has to equal the store's own
    // count for the same qualifier.
    EXPECT_EQ(lines.size(), c->resultCountForEntityNamed("Contact", "lastName LIKE 'M*'"));
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        // The dotted path stays one flat key instead of becoming a nested object. keys() sorts, so
        // the order of the output cannot be seen here.
        EXPECT_EQ(object.keys(), QStringList({"name", "organization.name"})) << line.toStdString();
        EXPECT_TRUE(object.value("name").toString().contains(" M")) << line.toStdString();
    }
    // Looks at the raw text, where the order of the keys and the lack of spaces still show.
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

    // A qualifier that does not parse ends with 1, an entity that does not exist with 2.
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
    // A space, quotes and a capital in the name make creating the database fail unless the name is
    // quoted as an identifier and its inner quotes are escaped.
    missing.setPath(missing.path() + QStringLiteral("_New \"Name\""));
    const CommandRun init = run({"init-db", "--database", missing.toString()});
    ASSERT_EQ(init.status, 0) << init.err.toStdString();
    EXPECT_GE(DLPObjectContext::open(missing.toString())->resultCountForEntityNamed("Contact"), 50);
}

TEST_P(CommandLineTest, DefaultsReadWriteDelete)
{
    seed();
    // Values are given as JSON, so a string needs its own quotes inside the argument, and read
    // prints it back with them.
    const CommandRun write = run({"defaults", "write", "KRTSelectedService", "\"twilio\"", "--database", url});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_FALSE(write.out.contains("twilio"));   // written values (credentials among them) are not echoed
    const CommandRun read = run({"defaults", "read", "KRTSelectedService", "--database", url});
    EXPECT_EQ(read.out, "\"twilio\"\n");

    ASSERT_EQ(run({"defaults", "write", "KRTLabelTokens", "[\"mobile\",\"iPhone\"]", "--database", url}).status, 0);
    EXPECT_EQ(run({"defaults", "read", "KRTLabelTokens", "--database", url}).out, "[\"mobile\",\"iPhone\"]\n");
    // What the command line wrote is what the store reads.
    auto c = open();
    // Tells the context that this key is a global array kept in the database, which matches where
    // the command wrote it.
    c->userDefaults()->registerUserDefaultFromConfig({{"Key", "KRTLabelTokens"}, {"StorageType", "Database"},
                                                      {"Scope", "Global"}, {"ValueType", "Array"}});
    EXPECT_EQ(c->userDefaults()->arrayForKey("KRTLabelTokens"), QVariantList({"mobile", "iPhone"}));

    EXPECT_EQ(run({"defaults", "write", "Mine", "7", "--scope", "Host", "--user", "sam", "--database", url}).status, 0);
    EXPECT_EQ(run({"defaults", "read", "Mine", "--scope", "Host", "--user", "sam", "--database", url}).out, "7\n");
    // The value was stored for sam alone, so the same key and scope for another user finds
    // nothing.
    EXPECT_EQ(run({"defaults", "read", "Mine", "--scope", "Host", "--user", "admin", "--database", url}).status, 1);

    EXPECT_EQ(run({"defaults", "delete", "KRTSelectedService", "--database", url}).status, 0);
    EXPECT_EQ(run({"defaults", "read", "KRTSelectedService", "--database", url}).status, 1);
    const CommandRun bad = run({"defaults", "write", "K", "{\"secret\": oops", "--database", url});
    EXPECT_EQ(bad.status, 2);
    // The message must not quote the text it could not parse, since that text may hold a
    // credential.
    EXPECT_FALSE(bad.err.contains("oops"));
    EXPECT_EQ(run({"defaults", "read", "K", "--database", url, "--user", "nobody"}).status, 1);
}

TEST_P(CommandLineTest, DefaultsRefusedByTheDatabaseAreReportedAsFailures)
{
    seed();
    // Written before the constraint and the triggers exist, so the later cases have a stored value
    // that must survive them.
    ASSERT_EQ(run({"defaults", "write", "Kept", "\"old\"", "--database", url}).status, 0);
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        if (GetParam() == QLatin1String("postgres")) {
            ASSERT_TRUE(q.exec("ALTER TABLE dl_defaults ADD CONSTRAINT refused CHECK (key <> 'Refused' AND value <> 'new')"));
            // The rule turns a delete into nothing without raising an error, so the command has to
            // notice by itself that no row went.
            ASSERT_TRUE(q.exec("CREATE RULE keep AS ON DELETE TO dl_defaults DO INSTEAD NOTHING"));
        } else {
            ASSERT_TRUE(q.exec("CREATE TRIGGER refused BEFORE INSERT ON dl_defaults WHEN NEW.key = 'Refused' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            ASSERT_TRUE(q.exec("CREATE TRIGGER refusedUpdate BEFORE UPDATE ON dl_defaults WHEN NEW.value = 'new' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
            ASSERT_TRUE(q.exec("CREATE TRIGGER keep BEFORE DELETE ON dl_defaults BEGIN SELECT RAISE(ABORT, 'kept'); END"));
        }
    }
    const struct
    {
        QStringList arguments;
        const char* readBack;   // what the key reads afterwards; empty: nothing stored
    } cases[] = {
        {{"defaults", "write", "Refused", "\"secret\""}, ""},
        {{"defaults", "write", "Kept", "\"new\""}, "\"old\"\n"},
        {{"defaults", "delete", "Kept"}, "\"old\"\n"},
    };
    for (const auto& c : cases) {
        const CommandRun refused = run(c.arguments + QStringList{"--database", url});
        EXPECT_EQ(refused.status, 1) << c.arguments.join(' ').toStdString();
        // For the delete neither backend supplies this word: PostgreSQL reports no error and
        // SQLite says 'kept'. It has to come from the command's own message.
        EXPECT_TRUE(refused.err.contains("refused")) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains("wrote")) << refused.out.toStdString();
        EXPECT_FALSE(refused.err.contains("secret"));
        // Argument 2 is the key. A key with nothing stored prints nothing to the output, which is
        // the empty readBack.
        const CommandRun read = run({"defaults", "read", c.arguments.value(2), "--database", url});
        EXPECT_EQ(read.out, QString::fromLatin1(c.readBack)) << c.arguments.join(' ').toStdString();
    }
}
