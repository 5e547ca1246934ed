#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "DLException.h"
#include "DLSchemaSteps.h"
#include "DLStoreSchema.h"
#include "StoreFixture.h"

#include <vector>

namespace {

// A step that makes the owner's log table, and steps that each add a row to it: a step that
// runs twice shows as a row too many.
DLSchemaSteps::Step makeLog(const QString& table)
{
    return [table](const DLSchemaSteps::Dialect& sql) {
        return QStringList{
            QStringLiteral("CREATE TABLE %1 (id %2, step INTEGER NOT NULL)").arg(table, sql.primaryKey()),
            QStringLiteral("INSERT INTO %1 (step) VALUES (1)").arg(table)};
    };
}

DLSchemaSteps::Step logStep(const QString& table, int step)
{
    return [table, step](const DLSchemaSteps::Dialect&) {
        return QStringList{QStringLiteral("INSERT INTO %1 (step) VALUES (%2)").arg(table).arg(step)};
    };
}

} // namespace

class SchemaStepsTest : public StoreTest
{
protected:
    void TearDown() override
    {
        for (const QString& owner : DLSchemaSteps::owners())
            DLSchemaSteps::unregisterOwner(owner);
        StoreTest::TearDown();
    }

    QString steps(const QString& table)
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        QStringList out;
        if (!q.exec(QStringLiteral("SELECT step FROM %1 ORDER BY id").arg(table)))
            return QStringLiteral("no table");
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char(' '));
    }
    qint64 version(const QString& owner)
    {
        return rawCount(QStringLiteral("SELECT version FROM dl_schema_owner WHERE owner = '%1'").arg(owner));
    }
};
STORE_BACKENDS(SchemaStepsTest);

TEST_P(SchemaStepsTest, OwnersNumberTheirStepsApartAndEachStepRunsOnce)
{
    // Two owners whose steps share the numbers 1 and 2, registered before the database exists.
    DLSchemaSteps::registerOwner("alpha", {makeLog("alpha_log"), logStep("alpha_log", 2)});
    DLSchemaSteps::registerOwner("beta", {makeLog("beta_log"), logStep("beta_log", 2)});
    open().reset();
    EXPECT_EQ(rawCount("SELECT version FROM dl_schema"), DLStoreSchema::currentVersion);
    EXPECT_EQ(steps("alpha_log"), "1 2");
    EXPECT_EQ(steps("beta_log"), "1 2");
    EXPECT_EQ(version("alpha"), 2);
    EXPECT_EQ(version("beta"), 2);

    // Opened again, and by a second context at once: nothing runs twice.
    {
        auto first = open();
        auto second = first->opener()();
    }
    EXPECT_EQ(steps("alpha_log"), "1 2");

    // A step added to one owner runs once, in that owner's numbering only.
    DLSchemaSteps::registerOwner("beta", {makeLog("beta_log"), logStep("beta_log", 2), logStep("beta_log", 3)});
    open().reset();
    open().reset();
    EXPECT_EQ(steps("beta_log"), "1 2 3");
    EXPECT_EQ(version("beta"), 3);
    EXPECT_EQ(steps("alpha_log"), "1 2");
    EXPECT_EQ(version("alpha"), 2);

    // An owner whose steps come later finds the others' as they are.
    DLSchemaSteps::registerOwner("gamma", {makeLog("gamma_log")});
    open().reset();
    EXPECT_EQ(steps("gamma_log"), "1");
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_schema_owner"), 3);

    // No one takes the host's numbers.
    EXPECT_THROW(DLSchemaSteps::registerOwner(DLSchemaSteps::hostOwner(), {makeLog("host_log")}), DLStoreError);
    EXPECT_THROW(DLSchemaSteps::registerOwner(QString(), {makeLog("nobody_log")}), DLStoreError);
}

TEST_P(SchemaStepsTest, AFailingStepLeavesItsOwnerAsItWasAndTheOpenSaysWhich)
{
    DLSchemaSteps::registerOwner("alpha", {makeLog("alpha_log")});
    open().reset();

    // Step 2 makes a table, then fails: neither the table nor the new version stays.
    const DLSchemaSteps::Step failing = [](const DLSchemaSteps::Dialect&) {
        return QStringList{QStringLiteral("CREATE TABLE alpha_extra (x INTEGER)"),
                           QStringLiteral("INSERT INTO alpha_log (step) VALUES (2)"),
                           QStringLiteral("INSERT INTO no_such_table VALUES (1)")};
    };
    DLSchemaSteps::registerOwner("alpha", {makeLog("alpha_log"), failing, logStep("alpha_log", 3)});
    try {
        open();
        ADD_FAILURE() << "the open went through";
    } catch (const DLStoreError& error) {
        EXPECT_TRUE(error.reason().contains("\"alpha\"")) << error.reason().toStdString();
        EXPECT_TRUE(error.reason().contains("step 2 failed")) << error.reason().toStdString();
    }
    EXPECT_EQ(version("alpha"), 1);
    EXPECT_EQ(steps("alpha_log"), "1");
    EXPECT_EQ(steps("alpha_extra"), "no table");

    // Mended, the steps after the last good one run.
    DLSchemaSteps::registerOwner("alpha", {makeLog("alpha_log"), logStep("alpha_log", 2), logStep("alpha_log", 3)});
    open().reset();
    EXPECT_EQ(steps("alpha_log"), "1 2 3");
    EXPECT_EQ(version("alpha"), 3);

    // A database that has more of an owner's steps than this program knows is refused unchanged.
    DLSchemaSteps::registerOwner("alpha", {makeLog("alpha_log"), logStep("alpha_log", 2)});
    try {
        open();
        ADD_FAILURE() << "a newer schema of alpha was opened";
    } catch (const DLStoreError& error) {
        EXPECT_TRUE(error.reason().contains("newer version of \"alpha\"")) << error.reason().toStdString();
    }
    EXPECT_EQ(version("alpha"), 3);
}

TEST_P(SchemaStepsTest, ProgramsOpeningAtOnceApplyEachStepOnce)
{
    const bool postgres = GetParam() == QLatin1String("postgres");
    // A new SQLite file is made by one program, as two making it at once is no case of steps;
    // on PostgreSQL the empty database takes the host's steps and the owner's at once.
    if (!postgres)
        open().reset();
    const QString go = dir.filePath("go");
    const QString program = QCoreApplication::applicationDirPath() + "/schema_steps_opener";
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    std::vector<std::unique_ptr<QProcess>> openers;
    for (int i = 0; i < 4; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(program, {url, go});
        ASSERT_TRUE(process->waitForReadyRead(30000)) << "opener " << i << " did not start";
        openers.push_back(std::move(process));
    }
    QFile(go).open(QIODevice::WriteOnly);
    for (auto& process : openers) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    EXPECT_EQ(rawCount("SELECT version FROM dl_schema"), DLStoreSchema::currentVersion);
    EXPECT_EQ(version("race"), 2);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM race_log WHERE step = 1"), 1);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM race_log WHERE step = 2"), 1);
    // Both steps by the same opener: the one that held the lock did all of them.
    EXPECT_EQ(rawCount("SELECT COUNT(DISTINCT opener) FROM race_log"), 1);
}
