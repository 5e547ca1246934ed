/*
 * Checks that the plug-in's schema steps work both on a database whose tables the host's steps
 * already made and on a new one. An SQL fixture at host version 13 is loaded with the raw client
 * libraries, then opened through DLPObjectContext, which brings the schema up to date. One test
 * reads the old rows through the plug-in's journal, opt-out list and inbox. The other compares the
 * upgraded schema with that of a fresh database, object by object.
 */
#include <KRTInboxStore.h>
#include <KRTOptOutList.h>
#include <KRTSchemaSteps.h>
#include <KRTSendJournal.h>

#include <DLSchemaSteps.h>
#include <DLStoreSchema.h>
#include <StoreFixture.h>

#include <QFile>
#include <QSqlError>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Every object of the schema as a line, sorted: what two databases must share to be alike.
QStringList describeSchema(QSqlDatabase db, bool postgres)
{
    // PostgreSQL needs a query for each kind of object: columns, indexes, constraints, triggers
    // and functions. SQLite keeps the defining SQL of all its objects in sqlite_master, where the
    // sqlite_ names are its internal ones.
    const QStringList queries = postgres
        ? QStringList{"SELECT table_name, column_name, data_type, is_nullable, column_default, is_identity, "
                      "collation_name FROM information_schema.columns WHERE table_schema = 'public'",
                      "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'public'",
                      "SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) FROM pg_constraint "
                      "WHERE connamespace = 'public'::regnamespace",
                      "SELECT tgname, pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal",
                      "SELECT proname, pg_get_functiondef(oid) FROM pg_proc WHERE pronamespace = "
                      "'public'::regnamespace"}
        : QStringList{"SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"};
    QStringList lines;
    for (const QString& sql : queries) {
        QSqlQuery q(db);
        // A failed query replaces the whole description with one error line, which then shows up
        // in the failed comparison.
        if (!q.exec(sql))
            return {"cannot read the schema: " + q.lastError().text()};
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            lines << values.join(" | ");
        }
    }
    // The queries have no ORDER BY, so the rows may come in a different order from each database.
    lines.sort();
    return lines;
}

class PluginSchemaTest : public StoreTest
{
protected:
    bool postgres() const { return GetParam() == QLatin1String("postgres"); }

    // Fills the database at `url` from the SQL text of a database that today's host steps made.
    ::testing::AssertionResult loadSchema13(const QString& into)
    {
        QFile file(wrenlo::test::sourceDir() + "/tests/plugin/fixtures/schema13." + GetParam() + ".sql");
        if (!file.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "no fixture " << file.fileName().toStdString();
        const QByteArray sql = file.readAll();
        QString error;
        // Both branches use the C libraries because the fixture holds many statements, and PQexec
        // and sqlite3_exec each run a whole script in one call.
        if (postgres()) {
            PGconn* pg = PQconnectdb(QUrl(into).toString(QUrl::RemovePassword).toUtf8().constData());
            PGresult* result = PQexec(pg, sql.constData());
            // PQexec reports the last statement it ran, or the one that failed. Both success codes
            // are accepted because a script may end in a statement that returns rows.
            if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
                error = QString::fromUtf8(PQerrorMessage(pg));
            PQclear(result);
            PQfinish(pg);
        } else {
            sqlite3* db = nullptr;
            char* message = nullptr;
            // If opening fails the script is not run and message stays null, so the text is taken
            // from the connection instead.
            if (sqlite3_open(into.toUtf8().constData(), &db) != SQLITE_OK
                || sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
                error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            // The message is allocated by SQLite and must be freed by it, which is harmless for
            // null. The handle is closed even after a failed open.
            sqlite3_free(message);
            sqlite3_close(db);
        }
        if (!error.isEmpty())
            return ::testing::AssertionFailure() << error.toStdString();
        return ::testing::AssertionSuccess();
    }

    // Reads how far the steps of the owner 'wrenlo' have been recorded.
    qint64 pluginVersion() { return rawCount("SELECT version FROM dl_schema_owner WHERE owner = 'wrenlo'"); }
};
STORE_BACKENDS(PluginSchemaTest);

TEST_P(PluginSchemaTest, ADatabaseTheHostStepsMadeKeepsItsRowsAndGetsNoStepTwice)
{
    ASSERT_TRUE(loadSchema13(url));
    // Makes sure the fixture really starts at the old version; otherwise the upgrade below would
    // prove nothing.
    ASSERT_EQ(rawCount("SELECT version FROM dl_schema"), 13);
    {
        auto context = open("sam");
        EXPECT_EQ(rawCount("SELECT version FROM dl_schema"), DLStoreSchema::currentVersion);
        // The plug-in's steps are recorded as done up to 3, although its tables and rows were
        // there before.
        EXPECT_EQ(pluginVersion(), 3);

        // The send, the opt-out and the reply of the old database, through the plug-in's own readers.
        KRTSendJournal journal(context.get());
        const QList<KRTSendJob> jobs = journal.jobs();
        // Asserted because the lines below take the first job.
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs.first().count(KRTSendRecipient::Accepted), 3);
        EXPECT_EQ(journal.recipients(jobs.first().id).first().providerMessageId, "SM00000000000000000000000000000001");
        EXPECT_TRUE(KRTOptOutList(context.get()).contains("+15551021074"));
        const QList<KRTInboundMessage> replies = KRTInboxStore(context.get()).messagesFrom("+15551001000");
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies.first().body, "See you at 9");
        EXPECT_EQ(replies.first().contactId, 1);
    }
    // Opened again: every owner is up to date, nothing is made twice.
    open().reset();
    // The version, the three recipients and the single owner row must be unchanged by the second
    // opening.
    EXPECT_EQ(pluginVersion(), 3);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_send_recipient"), 3);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_schema_owner"), 1);
}

// Upgrades the fixture in one database and creates another from nothing, then requires both
// descriptions to match line for line.
TEST_P(PluginSchemaTest, ANewDatabaseGetsTheSchemaOfOneTheHostStepsMade)
{
    ASSERT_TRUE(loadSchema13(url));
    // Opening runs the outstanding steps, and the context is released at once so that the schema
    // is read after it has closed.
    open().reset();
    const QStringList upgraded = describeSchema(rawConnection(), postgres());

    // A new database: the host's steps, then the plug-in's.
    QTemporaryDir otherDir;
    const QString fresh = wrenlo::test::freshDatabaseUrl(GetParam(), otherDir);
    DLPObjectContext::open(fresh).reset();
    // The fixture's url now names the new database, before the raw connection is asked for again
    // and the plug-in's version is read.
    url = fresh;
    const QStringList made = describeSchema(rawConnection(), postgres());

    EXPECT_EQ(made, upgraded);
    // Two empty or unreadable descriptions would also be equal, so one known index must be
    // present.
    EXPECT_TRUE(made.filter("dl_send_recipient_number_sent").size() > 0);
    EXPECT_EQ(pluginVersion(), 3);
}

} // namespace
