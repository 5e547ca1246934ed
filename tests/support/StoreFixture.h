/*
 * Gives each store test a fresh database and two ways into it: open and make work through the
 * object context, while rawConnection and rawCount go past it with plain SQL. SetUp chooses the
 * url that both use, seed fills the database and saves, and TearDown closes the raw connections by
 * the names gathered as they were made. A suite derived from the fixture is run on both backends
 * by naming it in STORE_BACKENDS.
 */
#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <memory>

#include "DLPObjectContext.h"
#include "DLPOptionsCache.h"
#include "DLPhoneNumberReader.h"
#include "MCUserDefaults.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWNote.h"
#include "GWPhone.h"
#include "TestSupport.h"

// Every store test runs once per backend; PostgreSQL only when ./dev test started one.
class StoreTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        // The skip returns from this function with url still empty; a derived SetUp that calls
        // this one has to check IsSkipped() before it uses the database.
        if (GetParam() == QLatin1String("postgres") && wrenlo::test::postgresUrl().isEmpty())
            GTEST_SKIP() << "no PostgreSQL test server (WRENLO_TEST_PG_URL)";
        url = wrenlo::test::freshDatabaseUrl(GetParam(), dir);
        ASSERT_FALSE(url.isEmpty());
    }

    // Each call opens another context on the same database and hands it to the caller, so a test
    // can hold several at once, under different logins.
    std::unique_ptr<DLPObjectContext> open(const QString& login = {}) { return DLPObjectContext::open(url, login); }

    static DLPObject* make(DLPObjectContext& c, const char* entity, const QVariantMap& values)
    {
        DLPObject* object = c.createObjectForEntityNamed(QString::fromLatin1(entity));
        // QVariantMap runs through its keys in sorted order, not as written: a phone gets contact,
        // label, phoneNumber, then position. Nothing is saved here; that is left to the caller.
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            object->setValueForKey(it.value(), it.key());
        return object;
    }
    // The type is spelled out so that the variant holds a DLPObject pointer, whatever the object's
    // own class is.
    static QVariant ref(DLPObject* object) { return QVariant::fromValue<DLPObject*>(object); }

    static QStringList names(const QList<DLPObject*>& objects)
    {
        QStringList out;
        for (DLPObject* object : objects)
            out << object->name();
        // Sorted, so a comparison does not depend on the order of the query; duplicates remain.
        out.sort();
        return out;
    }

    // A small address book: labels, two organizations (one with a hostile name), four
    // contacts, phones in a set order, and the users "admin" and "sam".
    void seed()
    {
        auto c = open();
        DLPObject* mobile = make(*c, "Label", {{"name", "Mobile"}, {"typeCode", 0}});
        DLPObject* mobile2 = make(*c, "Label", {{"name", "Mobile 2"}, {"typeCode", 0}});
        DLPObject* work = make(*c, "Label", {{"name", "Work"}, {"typeCode", 0}});
        // Differs from "Work" only in case and typeCode, so a name lookup that ignores case finds
        // two labels.
        make(*c, "Label", {{"name", "work"}, {"typeCode", 1}});
        DLPObject* acme = make(*c, "Organization", {{"name", "Acme"}});
        DLPObject* obrien = make(*c, "Organization", {{"name", "O'Brien; DROP TABLE dl_contact; --"}});
        DLPObject* ann
            = make(*c, "Contact",
                   {{"prefix", "Ms"}, {"firstName", "Ann"}, {"lastName", "Miller"}, {"organization", ref(acme)}});
        DLPObject* bob
            = make(*c, "Contact", {{"firstName", "Bob"}, {"lastName", "Meyer"}, {"organization", ref(obrien)}});
        // Has neither organization nor phone, the empty case for queries that follow those
        // relations.
        make(*c, "Contact", {{"firstName", "Cara"}, {"lastName", "Novak"}});
        DLPObject* dan
            = make(*c, "Contact", {{"firstName", "Dan"}, {"lastName", "Marsh"}, {"organization", ref(acme)}});
        // Ann's work number comes first and her mobile second, so taking the first phone and
        // taking the mobile one give different numbers.
        make(*c, "Phone",
             {{"phoneNumber", "+1 555 0101"}, {"label", ref(work)}, {"contact", ref(ann)}, {"position", 0}});
        make(*c, "Phone",
             {{"phoneNumber", "+1 555 0102"}, {"label", ref(mobile)}, {"contact", ref(ann)}, {"position", 1}});
        make(*c, "Phone",
             {{"phoneNumber", "+1 555 0201"}, {"label", ref(mobile2)}, {"contact", ref(bob)}, {"position", 0}});
        make(*c, "Phone",
             {{"phoneNumber", "+1 555 0401"}, {"label", ref(mobile)}, {"contact", ref(dan)}, {"position", 0}});
        make(*c, "User", {{"login", "admin"}, {"contact", ref(ann)}});
        make(*c, "User", {{"login", "sam"}, {"contact", ref(bob)}});
        c->saveChanges();
    }

    // The phones whose kept reading is not the one DLPhoneNumberReader makes of their number
    // for `region`, as "number: e164 region"; empty when every phone is kept as the store keeps it.
    static QStringList phonesKeptOtherwise(DLPObjectContext& c, const QString& region)
    {
        QStringList out;
        for (const QVariantList& row : c.executeRawSQLValues("SELECT phone_number, e164, e164_region FROM dl_phone")) {
            const QString number = row.value(0).toString();
            // A NULL e164 is tested on its own, because it reads as an empty string and would
            // otherwise pass as equal to an empty reading.
            if (row.value(1).isNull() || row.value(1).toString() != DLPhoneNumberReader::keptE164(number, region)
                || row.value(2).toString() != DLPhoneNumberReader::regionTag(number, region))
                out << number + ": " + (row.value(1).isNull() ? QStringLiteral("NULL") : row.value(1).toString()) + " "
                        + row.value(2).toString();
        }
        return out;
    }

    // A plain connection beside the store, to see what really is in the database.
    QSqlDatabase rawConnection()
    {
        // A name of its own for each connection, since addDatabase replaces an existing connection
        // of the same name.
        const QString name = QStringLiteral("raw-") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase db;
        if (GetParam() == QLatin1String("postgres")) {
            const QUrl u(url);
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(u.host());
            db.setPort(u.port(5432));
            db.setUserName(u.userName());
            // The path of the url begins with a slash, which mid(1) removes: "/store" becomes
            // "store".
            db.setDatabaseName(u.path().mid(1));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(url);
        }
        db.open();
        rawNames << name;
        return db;
    }

    qint64 rawCount(const QString& sql)
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        // -1 stands for a failed statement or one without a row, so neither can be taken for a
        // count of 0.
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toLongLong();
    }

    void TearDown() override
    {
        for (const QString& name : rawNames) {
            // The false keeps the lookup from opening the connection again. The handle is a
            // temporary that is gone before removeDatabase, which must not run while a
            // QSqlDatabase still refers to the connection.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

    QTemporaryDir dir;
    QString url;
    QStringList rawNames;
};

inline std::string backendName(const ::testing::TestParamInfo<QString>& info)
{
    // The name ends up in the test's full name, where GoogleTest accepts only letters, digits and
    // underscores; "sqlite" and "postgres" both qualify.
    return info.param.toStdString();
}

#define STORE_BACKENDS(suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(QStringLiteral("sqlite"), QStringLiteral("postgres")), \
                             backendName)
