// The reading in E.164 that the store keeps with every phone: written whenever a number is
// saved, filled in for the phones of an older database, and never served for a number or a
// region it was not read for.
#include "DLPhoneNumberReader.h"
#include "DLStoreSchema.h"
#include "StoreFixture.h"

namespace {

class PhoneFormsTest : public StoreTest
{
protected:
    static void setRegion(DLPObjectContext& c, const QString& region)
    {
        c.executeRawSQL("DELETE FROM dl_defaults WHERE key = 'KRTPhoneRegion'");
        if (!region.isEmpty())
            c.executeRawSQL("INSERT INTO dl_defaults (key, owner, value_type, value) VALUES ('KRTPhoneRegion', 0, "
                            "'String', ?)",
                            {region});
    }
    // number -> (e164, e164_region) as stored; a NULL reads as "<null>".
    static QHash<QString, QPair<QString, QString>> stored(DLPObjectContext& c)
    {
        QHash<QString, QPair<QString, QString>> out;
        for (const QVariantList& row : c.executeRawSQLValues("SELECT phone_number, e164, e164_region FROM dl_phone"))
            out.insert(row.value(0).toString(),
                       {row.value(1).isNull() ? QStringLiteral("<null>") : row.value(1).toString(),
                        row.value(2).isNull() ? QStringLiteral("<null>") : row.value(2).toString()});
        return out;
    }
};

struct NumberCase
{
    const char* number;
    const char* e164;
    const char* region;
};

// Read with the database's region "CH".
const NumberCase kNumbers[] = {
    {"+41 79 000 00 01", "+41790000001", "*"}, // with its country code: any region reads it alike
    {"079 000 00 02", "+41790000002", "CH"},   // national: only for the region it was read for
    {"12", "", "CH"},                          // not understood: read, and empty
    {"+49 171 1234567 ext. 5", "", "*"},       // an extension is no text message's number
    {"", "", "CH"},
};

TEST_P(PhoneFormsTest, SavingANumberKeepsItsReadingForTheDatabasesRegion)
{
    auto c = open();
    setRegion(*c, "CH");
    DLPObject* contact = make(*c, "Contact", {{"lastName", "Novak"}});
    for (const NumberCase& n : kNumbers)
        make(*c, "Phone", {{"phoneNumber", n.number}, {"contact", ref(contact)}});
    c->saveChanges();
    const auto rows = stored(*c);
    for (const NumberCase& n : kNumbers) {
        SCOPED_TRACE(n.number);
        EXPECT_EQ(rows.value(n.number), qMakePair(QString::fromUtf8(n.e164), QString::fromUtf8(n.region)));
    }

    // The objects answer it, and so do the values read without objects.
    auto again = open();
    auto* phone
        = qobject_cast<GWPhone*>(again->objectsForEntityNamed("Phone", "phoneNumber = '079 000 00 02'").value(0));
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->e164(), "+41790000002");
    EXPECT_EQ(phone->e164Region(), "CH");
    QList<QVariantList> values;
    EXPECT_TRUE(again->enumerateValuesForEntityNamed("Phone", "phoneNumber = '079 000 00 02'", {},
                                                     {"e164", "e164Region"}, 10, [&](const QList<QVariantList>& b) {
                                                         values += b;
                                                         return true;
                                                     }));
    EXPECT_EQ(values, (QList<QVariantList>{{QString("+41790000002"), QString("CH")}}));

    // A changed number is read again; a reading set by hand does not stick; a change of
    // something else leaves the reading alone.
    phone->setValueForKey("078 111 22 33", "phoneNumber");
    again->saveChanges();
    auto* other = qobject_cast<GWPhone*>(again->objectsForEntityNamed("Phone", "phoneNumber = '12'").value(0));
    ASSERT_TRUE(other);
    other->setValueForKey("+15550000000", "e164");
    other->setValueForKey(7, "position");
    again->saveChanges();
    const auto after = stored(*c);
    EXPECT_EQ(after.value("078 111 22 33"), qMakePair(QString("+41781112233"), QString("CH")));
    EXPECT_EQ(after.value("12"), qMakePair(QString(""), QString("CH")));
    EXPECT_EQ(other->e164(), "");
}

TEST_P(PhoneFormsTest, AReadingIsServedOnlyForTheRegionItWasReadFor)
{
    auto c = open();
    setRegion(*c, "CH");
    DLPObject* contact = make(*c, "Contact", {{"lastName", "Novak"}});
    make(*c, "Phone", {{"phoneNumber", "079 000 00 02"}, {"contact", ref(contact)}});
    make(*c, "Phone", {{"phoneNumber", "+41 79 000 00 01"}, {"contact", ref(contact)}});
    make(*c, "Phone", {{"phoneNumber", "12"}, {"contact", ref(contact)}});
    c->saveChanges();
    // The country setting changes: the national number's reading no longer holds.
    setRegion(*c, "DE");
    auto reader = open();
    QHash<QString, QString> kept;
    for (DLPObject* object : reader->objectsForEntityNamed("Phone")) {
        auto* phone = qobject_cast<GWPhone*>(object);
        kept.insert(phone->phoneNumber(), phone->e164ForRegion("DE") + "|" + phone->e164ForRegion("ch"));
    }
    EXPECT_EQ(kept.value("079 000 00 02"), "|+41790000002");
    EXPECT_EQ(kept.value("+41 79 000 00 01"), "+41790000001|+41790000001");
    EXPECT_EQ(kept.value("12"), "|"); // never served: whoever needs it reads why

    // A phone with unsaved changes serves nothing: its reading is of the number before.
    auto* phone = qobject_cast<GWPhone*>(reader->objectsForEntityNamed("Phone", "phoneNumber = '079 000 00 02'")[0]);
    phone->setValueForKey("+1 555 0100", "phoneNumber");
    EXPECT_EQ(phone->e164ForRegion("CH"), "");

    // Saved from now on, a number is read for the new region.
    reader->saveChanges();
    DLPObject* more = make(*reader, "Phone",
                           {{"phoneNumber", "0171 1234567"},
                            {"contact", ref(reader->objectForEntityNamed("Contact", contact->primaryKeyValue()))}});
    reader->saveChanges();
    EXPECT_EQ(qobject_cast<GWPhone*>(more)->e164ForRegion("DE"), "+491711234567");
    EXPECT_EQ(stored(*c).value("0171 1234567"), qMakePair(QString("+491711234567"), QString("DE")));
}

TEST_P(PhoneFormsTest, ANumberChangedBesideTheStoreLosesItsReading)
{
    auto c = open();
    setRegion(*c, "CH");
    DLPObject* contact = make(*c, "Contact", {{"lastName", "Novak"}});
    make(*c, "Phone", {{"phoneNumber", "079 000 00 02"}, {"contact", ref(contact)}});
    make(*c, "Phone", {{"phoneNumber", "079 000 00 03"}, {"contact", ref(contact)}});
    c->saveChanges();
    c->executeRawSQL("UPDATE dl_phone SET phone_number = '079 999 99 99' WHERE phone_number = '079 000 00 02'");
    // Whoever writes the reading with the number keeps it.
    c->executeRawSQL("UPDATE dl_phone SET phone_number = '079 000 00 04', e164 = '+41790000004' WHERE phone_number = "
                     "'079 000 00 03'");
    const auto rows = stored(*c);
    EXPECT_EQ(rows.value("079 999 99 99"), qMakePair(QString("<null>"), QString("<null>")));
    EXPECT_EQ(rows.value("079 000 00 04"), qMakePair(QString("+41790000004"), QString("CH")));
}

TEST_P(PhoneFormsTest, AnOlderDatabaseHasItsPhonesReadWhenItIsOpened)
{
    const bool postgres = GetParam() == QLatin1String("postgres");
    {
        auto c = open();
        setRegion(*c, "CH");
        DLPObject* contact = make(*c, "Contact", {{"lastName", "Novak"}});
        c->saveChanges();
        const qint64 id = contact->primaryKeyValue().toLongLong();
        // More phones than one batch reads, as a database before the readings had them.
        c->executeRawSQL(postgres
                             ? QStringLiteral("INSERT INTO dl_phone (phone_number, contact_id, position) SELECT "
                                              "'079 000 ' || LPAD(n::text, 4, '0'), ?, n FROM "
                                              "generate_series(1, 5003) AS n")
                             : QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                              "WHERE n < 5003) INSERT INTO dl_phone (phone_number, contact_id, "
                                              "position) SELECT '079 000 ' || SUBSTR('000' || n, -4), ?, n FROM s"),
                         {id});
        c->executeRawSQL("INSERT INTO dl_phone (phone_number, contact_id, position) VALUES ('+49 171 1234567', ?, 0), "
                         "('nonsense', ?, 0)",
                         {id, id});
    }
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(postgres ? "DROP FUNCTION dl_phone_e164_reset CASCADE" : "DROP TRIGGER dl_phone_e164"));
        ASSERT_TRUE(q.exec("ALTER TABLE dl_phone DROP COLUMN e164"));
        ASSERT_TRUE(q.exec("ALTER TABLE dl_phone DROP COLUMN e164_region"));
        ASSERT_TRUE(q.exec("UPDATE dl_schema SET version = 13"));
    }
    auto c = open();
    EXPECT_EQ(rawCount("SELECT version FROM dl_schema"), DLStoreSchema::currentVersion);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_phone WHERE e164 IS NULL"), 0);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_phone WHERE e164_region = 'CH' AND e164 = '+4179000' || "
                       "SUBSTR(phone_number, 9, 4)"),
              5003);
    const auto rows = stored(*c);
    EXPECT_EQ(rows.value("+49 171 1234567"), qMakePair(QString("+491711234567"), QString("*")));
    EXPECT_EQ(rows.value("nonsense"), qMakePair(QString(""), QString("CH")));
    // The step leaves the trigger behind it as a new database has it.
    c->executeRawSQL("UPDATE dl_phone SET phone_number = '12' WHERE phone_number = 'nonsense'");
    EXPECT_EQ(stored(*c).value("12").first, "<null>");
}

STORE_BACKENDS(PhoneFormsTest);

} // namespace
