/*
 * Tests the object store through its context, with raw SQL on a separate connection as independent
 * witness. Typically a test seeds rows, opens a context, changes or queries objects and saves; a
 * second context or rawCount then shows what reached the database, because the first context may
 * answer from memory. Work that must cause no SQL is checked by comparing queryCount before and
 * after. Where the backends differ, tests branch on GetParam(), compared with "sqlite" or
 * "postgres". The contacts from seed(), Miller, Meyer, Novak and Marsh, are the base of many
 * expected lists and counts.
 */
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

#include "DLException.h"
#include "DLQualifier.h"
#include "DLStoreSchema.h"
#include "StoreFixture.h"

#include <algorithm>
#include <future>
#include <limits>
#include <thread>

using ContextTest = StoreTest;
STORE_BACKENDS(ContextTest);

TEST_P(ContextTest, OneObjectPerKeyAndTypedClasses)
{
    seed();
    auto c = open();
    const QList<DLPObject*> first = c->objectsForEntityNamed("Contact", "lastName = 'Miller'");
    ASSERT_EQ(first.size(), 1);
    DLPObject* ann = first.first();
    // Pointers are compared, not values: whichever way a row is found, by key or by another
    // qualifier, one context hands out the same object for it.
    EXPECT_EQ(c->objectForEntityNamed("Contact", ann->primaryKeyValue()), ann);
    EXPECT_EQ(c->objectsForEntityNamed("Contact", "firstName = 'Ann'").first(), ann);

    // A later fetch keeps what is changed in memory.
    ann->setValueForKey("Anna", "firstName");
    // The result is dropped on purpose. The fetch matters for reading Ann's row again while her
    // first name is changed but not saved.
    c->objectsForEntityNamed("Contact");
    EXPECT_EQ(ann->valueForKey("firstName").toString(), "Anna");

    auto* contact = qobject_cast<GWContact*>(ann);
    ASSERT_NE(contact, nullptr);
    // Following the relationship to the phones and back ends at the same object, so the inverse
    // uses the context's one object per row too.
    EXPECT_EQ(contact->phones().first()->contact(), contact);
    const QList<QPair<QString, QString>> classes{{"Contact", "GWContact"},
                                                 {"Phone", "GWPhone"},
                                                 {"Label", "GWLabel"},
                                                 {"Note", "GWNote"},
                                                 {"Category", "GWCategory"},
                                                 {"User", "GWUser"},
                                                 {"Organization", "GWOrganization"},
                                                 {"ConnectorMap", "GWConnectorMap"},
                                                 {"Timeblock", "GWTimeblock"},
                                                 {"Group", "GWGroup"},
                                                 {"Opportunity", "GWOpportunity"},
                                                 {"Project", "GWProject"},
                                                 {"Task", "GWTask"}};
    for (const auto& [entity, className] : classes) {
        // The object's real class is read from its meta object, so an entity that fell back to the
        // plain base class would be caught here.
        DLPObject* object = c->createObjectForEntityNamed(entity, false);
        EXPECT_EQ(QString::fromLatin1(object->metaObject()->className()), className) << entity.toStdString();
        EXPECT_EQ(object->entityName(), entity);
        EXPECT_EQ(object->objectContext(), c.get());
    }
    // A key without a row answers nullptr and does not throw, so callers have to check the result.
    EXPECT_EQ(c->objectForEntityNamed("Contact", 999999), nullptr);
}

TEST_P(ContextTest, RowsWrittenByAnyoneReadAsTheDriverReadsThem)
{
    // SQLite keeps any kind of value in any column; PostgreSQL's columns take only their own,
    // there at their extremes and texts of every kind.
    const bool postgres = GetParam() == QLatin1String("postgres");
    seed();
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        // Values of the wrong kind for their column: numbers and a blob among the texts, a date as
        // an integer, a day that does not exist (2026-02-30), a text in a number column. The
        // reader has to cope with each without changing what it means.
        const std::initializer_list<const char*> sqlite{
            "INSERT INTO dl_contact (first_name, last_name, birthday, extra1, extra2) VALUES "
            "('Ann', '', '1999-12-31', NULL, 'Zo\u00eb'), (NULL, 'x', '2026-02-30', 42, 1.5), "
            "('', NULL, 'garbage', X'41', ''), ('Eve', 'Y', 20261218, '2026-12-18', NULL), "
            "('Fay', 'Z', '2026-1-18', NULL, NULL), ('Gil', 'W', NULL, NULL, NULL)",
            "INSERT INTO dl_label (name, type_code) VALUES ('a', 3), ('b', '7'), ('c', NULL), (12, 2.5)",
            "INSERT INTO dl_category (name, for_contact, for_note) VALUES ('d', 1, 0), ('e', '1', NULL), "
            "('f', 2.0, 'no')",
            "INSERT INTO dl_note (title, creation_date) VALUES ('g', '2026-12-18T10:00:00.000Z'), ('h', NULL), "
            "('i', 'later'), ('j', '2026-12-18')"};
        // Typed columns cannot hold such mixtures, so these rows go to the limits instead: the
        // largest and smallest 64-bit number, characters outside the basic plane, right-to-left
        // text, a combining accent, and lone quotes and a backslash.
        const std::initializer_list<const char*> postgresql{
            "INSERT INTO dl_contact (first_name, last_name, birthday, extra1, extra2) VALUES "
            "('Ann', '', '1999-12-31', NULL, 'Zo\u00eb \U0001F600 \u05E2\u05D1 e\u0301 \u4E2D'), "
            "(NULL, 'x', '2026-02-30', '42', '1.5'), ('', NULL, 'garbage', '''?''', E'tab\\tnew\\nline'), "
            "('Eve', 'Y', '20261218', '2026-12-18', NULL), ('Fay', 'Z', '2026-1-18', NULL, ' '), "
            "('Gil', 'W', NULL, NULL, NULL), ('Hal', 'V', '0000-01-01', '\\', '\"'), "
            "('Ida', 'U', '2026-12-1x', NULL, NULL)",
            "INSERT INTO dl_label (name, type_code) VALUES ('a', 3), ('b', 9223372036854775807), ('c', NULL), "
            "('d', -9223372036854775808), ('e', 0)",
            "INSERT INTO dl_category (name, for_contact, for_note) VALUES ('d', 1, 0), ('e', 2, NULL), ('f', -1, 0)",
            "INSERT INTO dl_note (title, creation_date) VALUES ('g', '2026-12-18T10:00:00.000Z'), ('h', NULL), "
            "('i', 'later'), ('j', '2026-12-18'), ('k', '2026-12-18T10:00:00Z')"};
        for (const char* sql : postgres ? postgresql : sqlite)
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << " " << q.lastError().text().toStdString();
    }
    // What the Qt driver answers for each column, made into a value as the store makes it.
    QSqlDatabase db = rawConnection();
    auto c = open();
    int compared = 0;
    for (const char* name : {"Contact", "Label", "Category", "Note"}) {
        // Table, select list and column types come from the shared schema, so a column added there
        // is compared without a change to this test.
        const DLStoreEntity& e = *DLStoreSchema::shared().entity(QString::fromLatin1(name));
        QSqlQuery q(db);
        // The select list starts with the id, so column i of the schema is found at i + 1. The
        // order by id has to match that of the fetch, because the two results are walked side by
        // side.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2 t0 ORDER BY t0.id").arg(e.selectList, e.table)));
        const QList<DLPObject*> objects = c->objectsForEntityNamed(e.name);
        for (DLPObject* object : objects) {
            ASSERT_TRUE(q.next());
            // If the two walks ever got out of step, the values of different rows would be
            // compared; stopping here keeps the failure readable.
            ASSERT_EQ(q.value(0).toLongLong(), object->primaryKeyValue().toLongLong());
            for (int i = 0; i < e.columns.size(); ++i) {
                // A to-one key answers an object, not the stored number, so it cannot be compared
                // with the column.
                if (e.columns[i].isToOne())
                    continue;
                const QVariant expected = DLQualifier::fromStorage(q.value(i + 1), e.columns[i].type);
                const QVariant read = object->valueForKey(e.columns[i].key);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3: %4")
                                 .arg(e.name)
                                 .arg(object->primaryKeyValue().toLongLong())
                                 .arg(e.columns[i].key, q.value(i + 1).toString())
                                 .toStdString());
                // The type is compared on its own because QVariant's equality converts between
                // number types: an int 1 equals a double 1.0.
                EXPECT_EQ(read.typeId(), expected.typeId());
                EXPECT_EQ(read, expected);
                if (expected.typeId() == QMetaType::QString) {
                    // A null QString equals an empty one, so the difference between NULL and '' in
                    // the database needs a check of its own.
                    EXPECT_EQ(read.toString().isNull(), expected.toString().isNull());
                }
                ++compared;
            }
        }
    }
    // Makes sure the loops really compared something; with empty results they would pass without a
    // single check.
    EXPECT_GT(compared, 100);
}

TEST_P(ContextTest, SaveWritesEverythingOrNothing)
{
    seed();
    auto c = open();
    DLPObject* ann = c->objectsForEntityNamed("Contact", "lastName = 'Miller'").first();
    ann->setValueForKey("Changed", "lastName");
    DLPObject* first = make(*c, "User", {{"login", "dup"}});
    DLPObject* second = make(*c, "User", {{"login", "dup"}}); // the unique login makes the save fail

    // The login is unique, so the second insert fails. The contact's update and the first insert
    // belong to the same transaction and must vanish with it, whatever order the save used.
    EXPECT_THROW(c->saveChanges(), DLStoreError);
    EXPECT_TRUE(c->hasChanges());
    // A key given to an object during the failed save must be taken back, or the next save would
    // treat the object as a row that exists.
    EXPECT_FALSE(first->primaryKeyValue().isValid());
    EXPECT_FALSE(second->primaryKeyValue().isValid());
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE last_name = 'Changed'"), 0);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_user WHERE login = 'dup'"), 0);

    // The pending changes are all still there and go through once the fault is fixed.
    second->setValueForKey("dup2", "login");
    c->saveChanges();
    EXPECT_FALSE(c->hasChanges());
    EXPECT_TRUE(first->primaryKeyValue().isValid());
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE last_name = 'Changed'"), 1);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_user WHERE login IN ('dup', 'dup2')"), 2);
}

TEST_P(ContextTest, NewObjectsReferencingEachOtherAndNotes)
{
    seed();
    auto c = open();
    // The phone is made before its contact: its key is filled in within the same save.
    DLPObject* phone = make(*c, "Phone", {{"phoneNumber", "+1 555 9999"}});
    auto* contact = qobject_cast<GWContact*>(make(*c, "Contact", {{"firstName", "Eve"}, {"lastName", "Stone"}}));
    // Only the to-one side is set. The contact's list of phones picks it up from there, as the
    // check before the save shows.
    phone->setValueForKey(ref(contact), "contact");
    GWNote* note = contact->createAndAddToNotes();
    note->setTitle("SMS");
    note->setPlainTextRepresentation("Hello Eve");
    // Both lists are right while neither object has a key yet, so they cannot depend on a query by
    // contact id.
    EXPECT_EQ(contact->phones().size(), 1);
    EXPECT_EQ(contact->notes().size(), 1);
    c->saveChanges();

    // A second context has nothing in memory, so what it answers comes from the database.
    auto other = open();
    auto* again = qobject_cast<GWContact*>(other->objectForEntityNamed("Contact", contact->primaryKeyValue()));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->phones().size(), 1);
    EXPECT_EQ(again->phones().first()->phoneNumber(), "+1 555 9999");
    ASSERT_EQ(again->notes().size(), 1);
    EXPECT_EQ(again->notes().first()->plainTextRepresentation(), "Hello Eve");
    // The test set no creation date, so a valid one shows that the store fills it in.
    EXPECT_TRUE(again->notes().first()->creationDate().isValid());

    // A second note after the first save shows up in the loaded list as well.
    contact->createAndAddToNotes()->setTitle("Second");
    c->saveChanges();
    // The list was loaded before the save and has to grow with the new note instead of staying at
    // one.
    EXPECT_EQ(contact->notes().size(), 2);
}

TEST_P(ContextTest, SavesAreToldToTheContextsOfTheDatabaseAndOutsideWritesAreFound)
{
    seed();
    auto writer = open();
    auto reader = open();
    QTemporaryDir elsewhereDir;
    // A database of the same backend but with another url, to show that notices are kept apart by
    // database and not merely by process.
    auto elsewhere = DLPObjectContext::open(wrenlo::test::freshDatabaseUrl(GetParam(), elsewhereDir));
    QMap<DLPObjectContext*, int> told;
    for (DLPObjectContext* c : {writer.get(), reader.get(), elsewhere.get()})
        QObject::connect(c, &DLPObjectContext::databaseDidChange, c, [&told, c] { ++told[c]; });
    // The test runs no event loop, so queued notices are delivered only while this turns it. Three
    // rounds leave room for events that queue further ones.
    auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };

    auto* ann = qobject_cast<GWContact*>(reader->objectsForEntityNamed("Contact", "lastName = 'Miller'").first());
    // Loads Ann's notes while there are none. The later check that the list is still empty depends
    // on this first read.
    ASSERT_TRUE(ann->notes().isEmpty());
    ann->setValueForKey("Annie", "firstName"); // changed in memory, not saved
    // The writer's own object for the same row: the two contexts share the database but no
    // objects.
    auto* same = qobject_cast<GWContact*>(writer->objectForEntityNamed("Contact", ann->primaryKeyValue()));
    GWNote* note = same->createAndAddToNotes();
    note->setTitle("SMS");
    note->setPlainTextRepresentation("Hello Ann");
    // Saves close together come as one notice, to the writer too; nothing to another database.
    writer->saveChanges();
    note->setPlainTextRepresentation("Hello Ann\nDelivered");
    writer->saveChanges();
    settle();
    // Two saves happened before the first settle(), yet the count is 1 for the writer and the
    // reader alike.
    EXPECT_EQ(told.value(writer.get()), 1);
    EXPECT_EQ(told.value(reader.get()), 1);
    EXPECT_EQ(told.value(elsewhere.get()), 0);

    // Read again, the contact has the note as saved and keeps what is changed in memory.
    EXPECT_TRUE(ann->notes().isEmpty()) << "read once, kept until refreshed";
    reader->refreshObject(ann);
    ASSERT_EQ(ann->notes().size(), 1);
    EXPECT_EQ(ann->notes().first()->plainTextRepresentation(), "Hello Ann\nDelivered");
    EXPECT_EQ(ann->firstName(), "Annie");
    // The refresh must not mistake the kept first name for saved data: it is still a pending
    // change.
    EXPECT_TRUE(reader->hasChanges());

    // A save that fails is no change.
    make(*writer, "User", {{"login", "admin"}});
    // The login "admin" already exists among the seeded users, so the unique rule refuses the
    // save.
    EXPECT_THROW(writer->saveChanges(), DLStoreError);
    settle();
    EXPECT_EQ(told.value(reader.get()), 1);

    // Another connection's writes are found by asking; the first ask only notes where it stands.
    // On PostgreSQL a write to any database of the server counts, so only SQLite promises quiet.
    const bool sqlite = GetParam() == QLatin1String("sqlite");
    // Returns false although the writer has saved since the reader opened: there is no earlier
    // position to compare with yet.
    EXPECT_FALSE(reader->checkForOutsideChanges());
    if (sqlite) {
        EXPECT_FALSE(reader->checkForOutsideChanges());
    }
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE dl_note SET plain_text_representation = 'Hello Ann, undelivered'"));
    }
    const int before = told.value(reader.get());
    EXPECT_TRUE(reader->checkForOutsideChanges());
    // No settle() stands between the check and this count, so the notice of an outside change is
    // sent during the call itself.
    EXPECT_EQ(told.value(reader.get()), before + 1);
    if (sqlite) {
        // A change once found becomes the new position, so the same write is not reported twice.
        EXPECT_FALSE(reader->checkForOutsideChanges());
    }
    reader->refreshObject(ann);
    EXPECT_EQ(ann->notes().first()->plainTextRepresentation(), "Hello Ann, undelivered");
}

TEST_P(ContextTest, TrashHidesAndSkipTrashRemoves)
{
    seed();
    auto c = open();
    DLPObject* ann = c->objectsForEntityNamed("Contact", "lastName = 'Miller'").first();
    DLPObject* bob = c->objectsForEntityNamed("Contact", "lastName = 'Meyer'").first();
    const QVariant annKey = ann->primaryKeyValue();
    // The second argument decides: false puts the object in the trash, where its row stays with
    // trashed set, and true removes the row itself.
    c->deleteObject(ann, false);
    c->deleteObject(bob, true);
    // Gone from fetches and counts at once, before the save.
    EXPECT_EQ(names(c->objectsForEntityNamed("Contact")), QStringList({"Cara Novak", "Dan Marsh"}));
    EXPECT_EQ(c->resultCountForEntityNamed("Contact"), 2);
    c->saveChanges();

    // Ann's key was kept in a variable before the delete, so her row can be looked up without
    // going through the object.
    EXPECT_EQ(rawCount(QStringLiteral("SELECT trashed FROM dl_contact WHERE id = %1").arg(annKey.toLongLong())), 1);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE last_name = 'Meyer'"), 0);
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_phone WHERE phone_number = '+1 555 0201'"), 0); // owned phones go along
    auto other = open();
    EXPECT_EQ(other->resultCountForEntityNamed("Contact"), 2);
    // Looking up a trashed row by its key finds nothing either, so the trash is hidden from direct
    // lookups as well as from lists.
    EXPECT_EQ(other->objectForEntityNamed("Contact", annKey), nullptr);
    // A new object deleted before its first save is never written.
    DLPObject* ghost = make(*other, "Contact", {{"lastName", "Ghost"}});
    other->deleteObject(ghost, true);
    // Making and deleting cancel each other out, so the context has nothing left to save.
    EXPECT_FALSE(other->hasChanges());
}

// Used by two tests. Where the qualifier is good, expected lists the names it selects; where it is
// bad, its first element is a piece of the error message.
struct QualifierCase
{
    const char* entity;
    const char* qualifier;
    QVariantMap bindings;
    QStringList expected;
};

TEST_P(ContextTest, QualifiersSelectTheRightObjects)
{
    seed();
    auto c = open();
    // Some cases fix a choice of meaning. LIKE heeds case, so 'm*' finds nothing. A contact
    // without an organization counts as not being in Acme, so Cara appears for both != and NOT. An
    // empty IN list selects nothing. && binds tighter than ||: read from the left, the Novak case
    // would give only Dan.
    const QList<QualifierCase> cases{
        {"Contact", "", {}, {"Ann Miller", "Bob Meyer", "Cara Novak", "Dan Marsh"}},
        {"Contact", "lastName = 'Miller'", {}, {"Ann Miller"}},
        {"Contact", "lastName == $n", {{"n", "Miller"}}, {"Ann Miller"}},
        {"Contact", "lastName != \"Miller\"", {}, {"Bob Meyer", "Cara Novak", "Dan Marsh"}},
        {"Contact", "lastName < 'Miller' AND lastName >= 'Marsh'", {}, {"Bob Meyer", "Dan Marsh"}},
        {"Contact", "lastName LIKE 'M*'", {}, {"Ann Miller", "Bob Meyer", "Dan Marsh"}},
        {"Contact", "lastName LIKE 'm*'", {}, {}},
        {"Contact", "lastName caseInsensitiveLike 'm*'", {}, {"Ann Miller", "Bob Meyer", "Dan Marsh"}},
        {"Contact", "lastName LIKE[c] 'MI*'", {}, {"Ann Miller"}},
        {"Contact", "lastName LIKE 'M?ller'", {}, {"Ann Miller"}},
        {"Contact", "organization.name = 'Acme'", {}, {"Ann Miller", "Dan Marsh"}},
        {"Contact", "organization.name != 'Acme'", {}, {"Bob Meyer", "Cara Novak"}},
        {"Contact", "NOT (organization.name = 'Acme')", {}, {"Bob Meyer", "Cara Novak"}},
        {"Contact", "organization = nil", {}, {"Cara Novak"}},
        {"Contact",
         "organization.name IN $orgs",
         {{"orgs", QStringList{"Acme", "Nobody"}}},
         {"Ann Miller", "Dan Marsh"}},
        {"Contact", "lastName IN ('Novak', 'Meyer')", {}, {"Bob Meyer", "Cara Novak"}},
        {"Contact", "lastName IN $none", {{"none", QVariantList{}}}, {}},
        {"Contact", "(lastName = 'Miller' OR lastName = 'Novak') AND NOT firstName = 'Ann'", {}, {"Cara Novak"}},
        {"Contact", "lastName = 'Novak' || firstName == 'Dan' && lastName = 'Marsh'", {}, {"Cara Novak", "Dan Marsh"}},
        {"Contact", "organization = $org", {}, {}}, // filled in below with objects
        {"Contact", "organization IN $orgs", {}, {}},
        {"Phone",
         "label.name IN $labels AND contact.lastName = 'Miller'",
         {{"labels", QStringList{"Mobile", "Mobile 2"}}},
         {"+1 555 0102"}},
        {"Label", "typeCode=0", {}, {"Mobile", "Mobile 2", "Work"}},
        {"Label", "typeCode > 0", {}, {"work"}},
        {"Label", "name == $name", {{"name", "Work"}}, {"Work"}},
        {"User", "active = true AND contact.organization.name = 'Acme'", {}, {"Ann Miller"}},
        {"Contact", "TRUEPREDICATE AND lastName = 'Marsh'", {}, {"Dan Marsh"}},
    };
    // Taken by value because two of the cases get their bindings and expected names here: they
    // need objects of this context, which exist only at run time.
    for (QualifierCase test : cases) {
        // The qualifier is a plain char pointer, and comparing it directly with a literal would
        // compare addresses; QByteArray compares the text.
        if (QByteArray(test.qualifier) == "organization = $org") {
            test.bindings.insert("org", ref(c->objectsForEntityNamed("Organization", "name = 'Acme'").first()));
            test.expected = QStringList{"Ann Miller", "Dan Marsh"};
        } else if (QByteArray(test.qualifier) == "organization IN $orgs") {
            test.bindings.insert("orgs", QVariant::fromValue(c->objectsForEntityNamed("Organization")));
            test.expected = QStringList{"Ann Miller", "Bob Meyer", "Dan Marsh"};
        }
        SCOPED_TRACE(test.qualifier);
        EXPECT_EQ(names(c->objectsForEntityNamed(test.entity, test.qualifier, test.bindings)), test.expected);
        // The count has to agree with the fetch, so both must read the qualifier in the same way.
        EXPECT_EQ(c->resultCountForEntityNamed(test.entity, test.qualifier, test.bindings), test.expected.size());
    }
}

TEST_P(ContextTest, BadQualifiersSayWhatIsWrongAndRunNoSQL)
{
    seed();
    auto c = open();
    // Positions count from 0. In "typeCode = 1.2.3" the key takes 0 to 7 and the operator stands
    // at 9, so the number starts at 11; an error at the end of the text, as in "lastName = ",
    // gives its length, also 11.
    const QList<QualifierCase> cases{
        {"Contact", "lastName = ", {}, {"does not parse at position 11"}},
        {"Contact", "lastName = 'Miller", {}, {"not closed"}},
        {"Contact", "(lastName = 'x'", {}, {"')' expected"}},
        {"Contact", "lastName 'x'", {}, {"comparison expected"}},
        {"Contact", "lastName = 'x' extra", {}, {"unexpected 'extra'"}},
        {"Contact", "nosuchkey = 1", {}, {"Contact has no key \"nosuchkey\""}},
        {"Contact", "organization.nosuch = 1", {}, {"Organization has no key \"nosuch\""}},
        {"Contact", "firstName.length = 1", {}, {"not a to-one relationship"}},
        {"Contact", "lastName = $missing", {{"other", 1}}, {"$missing has no binding"}},
        {"Label", "typeCode = 'abc'", {}, {"takes a number"}},
        {"Nope", "name = 'x'", {}, {"no entity named \"Nope\""}},
        // Numbers that do not convert exactly would become 0 and select the wrong rows.
        {"Contact",
         "organization > 99999999999999999999",
         {},
         {"position 15: \"99999999999999999999\" is not a number"}},
        {"Label", "typeCode < -99999999999999999999", {}, {"position 11"}},
        {"Label", "typeCode = 1.2.3", {}, {"position 11: \"1.2.3\" is not a number"}},
        {"Label", "typeCode IN (1, 99999999999999999999)", {}, {"position 16"}},
        // A list holds values, not lists.
        {"Contact", "lastName IN (('Miller'))", {}, {"position 13: a list cannot hold a list"}},
        {"Contact", "lastName IN ('Novak', {'Miller'})", {}, {"position 22: a list cannot hold a list"}},
        {"Contact",
         "lastName IN ($names)",
         {{"names", QStringList{"Miller"}}},
         {"position 13: a list cannot hold a list"}},
    };
    for (const QualifierCase& test : cases) {
        const QString qualifier = test.qualifier;
        SCOPED_TRACE(test.qualifier);
        // Keys, bindings and number types have to be checked before SQL is sent; the unchanged
        // count at the end of the loop proves it for the fetch and the count together.
        const qint64 before = c->queryCount();
        // try and catch instead of EXPECT_THROW, because the reason is examined too. An exception
        // of another type is not caught here and fails the test.
        try {
            c->objectsForEntityNamed(test.entity, qualifier, test.bindings);
            ADD_FAILURE() << "no error";
        } catch (const DLQualifierError& error) {
            EXPECT_TRUE(error.reason().contains(test.expected.first())) << error.reason().toStdString();
        }
        EXPECT_THROW(c->resultCountForEntityNamed(test.entity, qualifier, test.bindings), DLQualifierError);
        EXPECT_EQ(c->queryCount(), before);
    }
}

TEST_P(ContextTest, DeepNestingIsRefusedAndLongNotRunsStayCorrect)
{
    seed();
    auto c = open();
    // Builds the qualifier with depth pairs of parentheses around one comparison: parens(2) is
    // ((lastName = 'Miller')).
    const auto parens
        = [](int depth) { return QString("(").repeated(depth) + "lastName = 'Miller'" + QString(")").repeated(depth); };
    // 200 levels is the deepest nesting still accepted; one more is the first refused case below.
    EXPECT_EQ(names(c->objectsForEntityNamed("Contact", parens(200))), QStringList{"Ann Miller"});
    // With 201 levels the parenthesis that goes too far is the last one, at position 200 counted
    // from 0. The depth of 6000 has to end in the same orderly error instead of exhausting the
    // stack.
    const struct
    {
        QString qualifier;
        QString reason;
    } refused[] = {
        {parens(201), "position 200: more than 200 nested parentheses"},
        {parens(6000), "more than 200 nested parentheses"},
        {"lastName IN " + QString("(").repeated(6000) + "'Miller'" + QString(")").repeated(6000),
         "a list cannot hold a list"},
    };
    for (const auto& test : refused) {
        try {
            c->objectsForEntityNamed("Contact", test.qualifier);
            ADD_FAILURE() << "no error";
        } catch (const DLQualifierError& error) {
            EXPECT_TRUE(error.reason().contains(test.reason)) << error.reason().toStdString();
            // The qualifiers are up to about 12000 characters long, so a message that repeated
            // them whole would fail this.
            EXPECT_LT(error.reason().size(), 400) << "the message quotes a short part of the qualifier";
        }
    }
    // NOT keeps its meaning however long the run; an empty key stays false under NOT.
    const QString notMiller = QString("NOT ").repeated(50001) + "organization.name = 'Acme'";
    // 50001 is odd, so the run amounts to a single NOT; one more in the next check makes it even
    // and the plain comparison is left. Cara has no organization, so she appears with the odd run
    // and is gone with the even one.
    EXPECT_EQ(names(c->objectsForEntityNamed("Contact", notMiller)), (QStringList{"Bob Meyer", "Cara Novak"}));
    EXPECT_EQ(names(c->objectsForEntityNamed("Contact", "NOT " + notMiller)), (QStringList{"Ann Miller", "Dan Marsh"}));
    // Two NOTs cancel out, and Cara stays in the result because != already counts a missing
    // organization as different.
    EXPECT_EQ(names(c->objectsForEntityNamed("Contact", "NOT NOT organization.name != 'Acme'")),
              (QStringList{"Bob Meyer", "Cara Novak"}));
}

TEST_P(ContextTest, HostileTextStaysAValue)
{
    seed();
    const QStringList texts{"O'Brien",
                            "x'; DROP TABLE dl_contact; --",
                            "\" OR 1=1 --",
                            "SELECT * FROM dl_user",
                            "Robert'); DELETE FROM dl_phone;--",
                            "100%_\\",
                            "$name",
                            "?",
                            "*"};
    {
        // Written in one context and read in another, so the texts really pass through the
        // database in both directions.
        auto c = open();
        for (const QString& text : texts)
            make(*c, "Contact", {{"lastName", text}, {"firstName", "Hostile"}});
        c->saveChanges();
    }
    auto c = open();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QList<DLPObject*> found = c->objectsForEntityNamed("Contact", "lastName = $v", {{"v", text}});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first()->valueForKey("lastName").toString(), text);
        // LIKE treats only * and ? as wildcards.
        if (!text.contains('*') && !text.contains('?')) {
            // For "100%_\" this holds only if the percent sign, the underscore and the backslash
            // are escaped, since SQL's own LIKE gives them a meaning.
            EXPECT_EQ(c->resultCountForEntityNamed("Contact", "lastName LIKE $v", {{"v", text}}), 1);
        }
        // The same text goes in as a bound parameter of raw SQL, which also covers the text "?",
        // itself a placeholder in the statement.
        EXPECT_EQ(c->executeRawSQL("SELECT COUNT(*) AS n FROM dl_contact WHERE last_name = ?", {text})
                      .first()
                      .value("n")
                      .toLongLong(),
                  1);
    }
    // The seeded data has an organization with this very name. Its one contact must be Bob, since
    // Ann and Dan belong to Acme and Cara to none.
    EXPECT_EQ(c->resultCountForEntityNamed("Contact", "organization.name = $v",
                                           {{"v", "O'Brien; DROP TABLE dl_contact; --"}}),
              1);
    // Four seeded contacts and one for each text; together with the four phones below this shows
    // that no statement hidden in a text was run.
    EXPECT_EQ(c->resultCountForEntityNamed("Contact"), 4 + texts.size());
    EXPECT_EQ(c->resultCountForEntityNamed("Phone"), 4);
    EXPECT_THROW(c->executeRawSQL("SELECT * FROM no_such_table"), DLStoreError);
}

TEST_P(ContextTest, KeyPathsAndComputedKeys)
{
    seed();
    auto c = open("admin");
    auto* ann = qobject_cast<GWContact*>(c->objectsForEntityNamed("Contact", "lastName = 'Miller'").first());
    GWPhone* phone = ann->phones().first();
    EXPECT_EQ(phone->valueForKeyPath("contact.organization.name").toString(), "Acme");
    EXPECT_EQ(phone->valueForKeyPath("label.name").toString(), "Work");
    // A path through a to-many relationship answers a list with the value of each object, in the
    // order of the relationship.
    EXPECT_EQ(ann->valueForKeyPath("phones.phoneNumber").toList(), QVariantList({"+1 555 0101", "+1 555 0102"}));
    // Reading an unknown key at the end of a path answers an invalid value; setting an unknown
    // key, at the end of this test, throws.
    EXPECT_FALSE(ann->valueForKeyPath("organization.nosuch").isValid());
    // Cara has no organization, so the path breaks off in the middle and answers an invalid value
    // instead of failing.
    EXPECT_FALSE(c->objectsForEntityNamed("Contact", "lastName = 'Novak'")
                     .first()
                     ->valueForKeyPath("organization.name")
                     .isValid());
    ASSERT_NE(c->user(), nullptr);
    EXPECT_EQ(c->user()->login(), "admin");
    EXPECT_EQ(c->user()->contact(), ann);
    EXPECT_THROW(open("nobody"), DLStoreError);

    struct NameCase
    {
        QVariantMap values;
        const char* name;
        const char* salutation;
    };
    // The prefix is left out of the name and enters the salutation only with a last name: Ms and
    // Miller give "Dear Ms Miller", but Dr with only Ann gives "Dear Ann". Without a prefix the
    // first name goes before the last. A contact with nothing but an organization takes its name
    // and gets an empty salutation.
    const QList<NameCase> cases{
        {{{"prefix", "Ms"}, {"firstName", "Ann"}, {"middleName", "B."}, {"lastName", "Miller"}},
         "Ann B. Miller",
         "Dear Ms Miller"},
        {{{"firstName", "Ann"}, {"lastName", "Miller"}}, "Ann Miller", "Dear Ann"},
        {{{"prefix", "Dr"}, {"firstName", "Ann"}}, "Ann", "Dear Ann"},
        {{{"lastName", "Miller"}}, "Miller", "Dear Miller"},
        {{{"organization", ref(c->objectsForEntityNamed("Organization", "name = 'Acme'").first())}}, "Acme", ""},
    };
    for (const NameCase& test : cases) {
        DLPObject* contact = make(*c, "Contact", test.values);
        EXPECT_EQ(contact->name(), test.name);
        EXPECT_EQ(contact->valueForKey("name").toString(), test.name);
        EXPECT_EQ(contact->valueForKey("individualSalutation").toString(), test.salutation);
    }
    // Setting a name goes to the keys behind it.
    ann->setValueForKey("Jo Ann Smith", "name");
    // Only the last word becomes the last name, so "Jo Ann" stays together as the first.
    EXPECT_EQ(ann->firstName(), "Jo Ann");
    EXPECT_EQ(ann->lastName(), "Smith");
    DLPObject* timeblock = make(*c, "Timeblock", {{"name", "Meeting"}});
    // A timeblock made with a name answers it under "subject" too, so both keys lead to one value.
    EXPECT_EQ(timeblock->valueForKey("subject").toString(), "Meeting");
    EXPECT_THROW(ann->setValueForKey(1, "nosuch"), DLStoreError);
}

TEST_P(ContextTest, PrefetchLoadsRelationshipsInFewQueries)
{
    {
        auto c = open();
        DLPObject* labels[3] = {make(*c, "Label", {{"name", "mobile"}}), make(*c, "Label", {{"name", "home"}}),
                                make(*c, "Label", {{"name", "work"}})};
        // Contacts with an even i get two phones and those with an odd i three, 20 times 2 plus 20
        // times 3, which is the 100 counted at the end.
        for (int i = 0; i < 40; ++i) {
            DLPObject* contact = make(*c, "Contact", {{"lastName", QStringLiteral("C%1").arg(i, 2, 10, QChar('0'))}});
            // Positions run against the order of creation: of three phones the last one made gets
            // 0. A list in order of insertion would therefore be noticed.
            for (int p = 0; p < 2 + i % 2; ++p)
                make(*c, "Phone",
                     {{"phoneNumber", QStringLiteral("%1-%2").arg(i).arg(p)},
                      {"position", 2 - p},
                      {"label", ref(labels[(i + p) % 3])},
                      {"contact", ref(contact)}});
        }
        c->saveChanges();
    }
    auto c = open();
    const QList<DLPObject*> contacts = c->objectsForEntityNamed("Contact");
    ASSERT_EQ(contacts.size(), 40);
    // The fetch is done by now, so the difference counts the prefetch alone. Two statements for 40
    // contacts means it does not ask contact by contact.
    const qint64 before = c->queryCount();
    c->prefetchKeyPath(contacts, "phones.label");
    EXPECT_EQ(c->queryCount() - before, 2); // one for the phones, one for their labels

    // From here to the check after the loop, reading the phones and their labels must cause no
    // query.
    const qint64 loaded = c->queryCount();
    int phones = 0;
    for (DLPObject* object : contacts) {
        const QList<GWPhone*> list = qobject_cast<GWContact*>(object)->phones();
        phones += list.size();
        ASSERT_FALSE(list.isEmpty());
        // The part after the dash is p. The first phone in order is the last one made, so with
        // three phones p is 2, the size less one.
        EXPECT_EQ(list.first()->phoneNumber().section('-', 1),
                  QString::number(list.size() - 1)); // the contact's own order
        for (GWPhone* phone : list)
            EXPECT_FALSE(phone->label()->name().isEmpty());
    }
    EXPECT_EQ(phones, 100);
    EXPECT_EQ(c->queryCount(), loaded);

    // What changes in memory after the prefetch shows in the loaded lists.
    auto* first = qobject_cast<GWContact*>(contacts.first());
    const int count = int(first->phones().size());
    // One phone goes and one comes, so the size stays the same; the check of the last phone is
    // what shows that the list did change.
    c->deleteObject(first->phones().first(), false);
    make(*c, "Phone", {{"phoneNumber", "new"}, {"contact", ref(first)}});
    EXPECT_EQ(first->phones().size(), count);
    EXPECT_EQ(first->phones().last()->phoneNumber(), "new");
    EXPECT_THROW(c->prefetchKeyPath(contacts, "nosuch"), DLQualifierError);
}

TEST_P(ContextTest, EnumerationSeesWhatTheBatchesChangeAndLeavesTheConnectionUsable)
{
    {
        auto c = open();
        // Each phone number equals the contact's own number, so a seen entry such as "E3:3" also
        // proves that the right phone was loaded.
        for (int i = 0; i < 9; ++i) {
            DLPObject* contact = make(*c, "Contact", {{"lastName", QStringLiteral("E%1").arg(i)}});
            make(*c, "Phone",
                 {{"phoneNumber", QStringLiteral("%1").arg(i)}, {"position", 0}, {"contact", ref(contact)}});
        }
        c->saveChanges();
    }
    auto c = open();
    // Holds the context's objects before the enumeration starts, so that a batch can change
    // contacts that a later batch is still to deliver.
    const QList<DLPObject*> all = c->objectsForEntityNamed("Contact");
    ASSERT_EQ(all.size(), 9);
    QStringList seen;
    int batches = 0;
    // Between batches: phones loaded, raw SQL, a save, a count, and a later contact deleted.
    c->enumerateObjectsForEntityNamed("Contact", {}, {}, 2, [&](const QList<DLPObject*>& objects) {
        c->prefetchKeyPath(objects, "phones");
        for (DLPObject* object : objects)
            seen << object->valueForKey("lastName").toString() + QLatin1Char(':')
                    + qobject_cast<GWContact*>(object)->phones().value(0)->phoneNumber();
        // Batches hold two contacts. Batch 1 has E2 and E3 and renames E5, which comes in batch 2;
        // batch 2 has E4 and the renamed E5 and deletes E7, which would come after E6. Each change
        // thus hits a contact not handed out yet.
        switch (batches++) {
        case 0:
            EXPECT_EQ(c->executeRawSQL("SELECT COUNT(*) AS n FROM dl_phone").value(0).value("n").toLongLong(), 9);
            break;
        case 1:
            all[5]->setValueForKey("Changed", "lastName");
            c->saveChanges();
            break;
        case 2:
            c->deleteObject(all[7], false);
            // The delete is still unsaved, and the count already leaves it out.
            EXPECT_EQ(c->resultCountForEntityNamed("Contact"), 8);
            break;
        default:
            break;
        }
        return true;
    });
    // E5 appears under its new name and E7 not at all, and E8 still comes after the gap.
    EXPECT_EQ(seen, QStringList({"E0:0", "E1:1", "E2:2", "E3:3", "E4:4", "Changed:5", "E6:6", "E8:8"}));

    // A batch that throws or stops leaves nothing behind on the connection.
    EXPECT_THROW(c->enumerateObjectsForEntityNamed("Contact", {}, {}, 2,
                                                   [&](const QList<DLPObject*>& objects) -> bool {
                                                       c->prefetchKeyPath(objects, "phones");
                                                       // Thrown after the prefetch, so other statements
                                                       // have run on the connection while the enumeration
                                                       // was open. The exception has to reach the caller
                                                       // unchanged.
                                                       throw DLStoreError("stop");
                                                   }),
                 DLStoreError);
    c->enumerateObjectsForEntityNamed("Contact", {}, {}, 2, [&](const QList<DLPObject*>& objects) {
        c->prefetchKeyPath(objects, "phones");
        // Returning false ends the enumeration early, which is not an error.
        return false;
    });
    // The delete of E7 has been pending until now. The save would fail or be lost if the aborted
    // enumerations had left a statement or transaction open.
    c->saveChanges();
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE trashed = 1"), 1);
    EXPECT_EQ(c->executeRawSQL("SELECT last_name FROM dl_contact WHERE id = ?", {all[5]->primaryKeyValue()})
                  .value(0)
                  .value("last_name")
                  .toString(),
              "Changed");
    EXPECT_EQ(c->objectsForEntityNamed("Contact").size(), 8);
}

TEST_P(ContextTest, ValuesOfKeysReadFromTheRowsAreWhatTheObjectsAnswer)
{
    seed();
    {
        auto c = open();
        // A contact named by its organization, a trashed organization, a trashed phone, a
        // phone without a number, a phone without a label.
        DLPObject* acme = c->objectsForEntityNamed("Organization", "name = 'Acme'").value(0);
        // This organization is trashed below while Eve still refers to it, so the rows and the
        // objects have to treat a relationship into the trash alike.
        DLPObject* gone = make(*c, "Organization", {{"name", "Gone Ltd"}});
        // A first name of blanks alone counts as no name, so this contact is named after Acme.
        DLPObject* shop = make(*c, "Contact", {{"firstName", "  "}, {"organization", ref(acme)}});
        DLPObject* eve = make(*c, "Contact", {{"firstName", "Eve"}, {"organization", ref(gone)}});
        make(*c, "Phone", {{"phoneNumber", "+1 555 0501"}, {"contact", ref(shop)}, {"position", 1}});
        make(*c, "Phone", {{"contact", ref(shop)}, {"position", 0}});
        DLPObject* old = make(*c, "Phone", {{"phoneNumber", "+1 555 0601"}, {"contact", ref(eve)}, {"position", 0}});
        // Saved before the deletes, because an object deleted before its first save is never
        // written; the test needs trashed rows in the tables.
        c->saveChanges();
        c->deleteObject(gone, false);
        c->deleteObject(old, false);
        c->saveChanges();
    }
    // What the objects answer, with relationships as their objects' names.
    auto expected = [](DLPObject* object, const QString& key) -> QVariant {
        // Puts the objects' answers in the form the row reader uses: a to-one becomes the target's
        // name, a to-many the list of names, anything else stays as it is.
        const QVariant value = object->valueForKey(key);
        if (DLPObject* target = value.value<DLPObject*>())
            return target->name();
        if (value.metaType() == QMetaType::fromType<QList<DLPObject*>>()) {
            QStringList names;
            for (DLPObject* item : value.value<QList<DLPObject*>>())
                names << item->name();
            return names;
        }
        return value;
    };
    const struct
    {
        const char* entity;
        const char* qualifier;
        QStringList keys;
    } cases[] = {
        {"Contact", "", {"name", "phones", "organization", "id", "prefix", "birthday", "entityName"}},
        {"Contact", "lastName BEGINSWITH 'M' OR organization.name = 'Acme'", {"name", "notes", "organization"}},
        {"Phone", "", {"name", "phoneNumber", "label", "position"}},
        {"Organization", "", {"name", "id"}},
        {"Label", "typeCode = 0", {"name", "typeCode"}},
    };
    for (const auto& t : cases) {
        // Each case reads the objects in a context of its own, so nothing loaded for an earlier
        // case can help it.
        auto c = open();
        QList<QVariantList> objectRows;
        for (DLPObject* object : c->objectsForEntityNamed(t.entity, t.qualifier)) {
            QVariantList row;
            for (const QString& key : t.keys)
                row << expected(object, key);
            objectRows << row;
        }
        ASSERT_FALSE(objectRows.isEmpty()) << t.entity;
        // Another empty context, so the values cannot come from the objects just read.
        auto fresh = open();
        QList<QVariantList> valueRows;
        int batches = 0;
        // Batches of two cross every boundary the keys' second statements meet.
        EXPECT_TRUE(fresh->enumerateValuesForEntityNamed(t.entity, t.qualifier, {}, t.keys, 2,
                                                         [&](const QList<QVariantList>& rows) {
                                                             ++batches;
                                                             valueRows += rows;
                                                             return true;
                                                         }));
        // Rounds up: the six contacts come in three batches of two, and an odd number would leave
        // one row for a last batch.
        EXPECT_EQ(batches, (objectRows.size() + 1) / 2) << t.entity;
        ASSERT_EQ(valueRows.size(), objectRows.size()) << t.entity << " " << t.qualifier;
        for (int i = 0; i < valueRows.size(); ++i)
            for (int k = 0; k < t.keys.size(); ++k) {
                const QVariant& got = valueRows[i][k];
                const QVariant& want = objectRows[i][k];
                // Two nulls also have to agree in type, since a null text and a null number are
                // different answers to a caller.
                EXPECT_TRUE(got == want || (got.isNull() && want.isNull() && got.metaType() == want.metaType()))
                    << t.entity << " row " << i << " " << t.keys[k].toStdString() << ": "
                    << got.toString().toStdString() << " | " << want.toString().toStdString();
            }
    }

    // Keys only objects know: nothing is read, the objects serve instead.
    auto c = open();
    for (const QStringList& keys :
         {QStringList{"name", "organization.name"}, QStringList{"individualSalutation"}, QStringList{"nope"}}) {
        // Returning false tells the caller to go through objects instead. The function must not
        // have been called by then, or rows already handed out would come twice.
        bool called = false;
        EXPECT_FALSE(c->enumerateValuesForEntityNamed("Contact", {}, {}, keys, 10, [&](const QList<QVariantList>&) {
            called = true;
            return true;
        })) << keys.join(',').toStdString();
        EXPECT_FALSE(called);
    }
    // Refused on their own are also a to-many from the organization's side, a phone's contact and
    // a user's name.
    EXPECT_FALSE(c->enumerateValuesForEntityNamed("Organization", {}, {}, {"contacts"}, 10,
                                                  [](const QList<QVariantList>&) { return true; }));
    EXPECT_FALSE(c->enumerateValuesForEntityNamed("Phone", {}, {}, {"contact"}, 10,
                                                  [](const QList<QVariantList>&) { return true; }));
    EXPECT_FALSE(c->enumerateValuesForEntityNamed("User", {}, {}, {"name"}, 10,
                                                  [](const QList<QVariantList>&) { return true; }));
    // A bad qualifier throws as it does for a fetch; false is kept for keys the rows cannot
    // answer.
    EXPECT_THROW(c->enumerateValuesForEntityNamed("Contact", "nope = 1", {}, {"name"}, 10,
                                                  [](const QList<QVariantList>&) { return true; }),
                 DLQualifierError);
}

// The first phone of a chosen label per selected contact, read in one joined statement, is what
// the objects answer: the contact's own order of phones, exact label names, nothing in the trash,
// the contacts in key order, over every kind of run and across batches. The keys of the same
// selection in the list's order are those of the list.
TEST_P(ContextTest, FirstPhonesOfSelectedContactsAreTheObjectsOwn)
{
    seed();
    {
        auto c = open();
        DLPObject* mobile = c->objectsForEntityNamed("Label", "name = 'Mobile'").first();
        DLPObject* home = make(*c, "Label", {{"name", "Home"}, {"typeCode", 0}});
        // Enough contacts that every other one makes more runs than are compared one by one.
        for (int i = 0; i < 80; ++i) {
            // Names repeat and do not follow the ids: the last names of i = 0, 1 and 2 end in 0, 4
            // and 8. The list order therefore differs from the key order, and equal names have to
            // fall back on the id.
            DLPObject* contact = make(*c, "Contact",
                                      {{"firstName", QStringLiteral("F%1").arg(i % 7)},
                                       {"lastName", QStringLiteral("L%1").arg((i * 37) % 11)}});
            // Contacts with i divisible by 3 get no phone here, and those not also divisible by 4,
            // such as 3, stay without any. They still have to yield a row.
            if (i % 3 != 0)
                make(*c, "Phone",
                     {{"phoneNumber", QStringLiteral("+1 555 1%1").arg(i)},
                      {"label", ref(i % 2 ? mobile : home)},
                      {"contact", ref(contact)},
                      {"position", i % 5}});
            // A second phone at position 2 puts the labels in competition. For i = 4 the Home
            // phone is at 4, so Mobile comes first; for i = 20 Home is at 0 and wins when both
            // labels are asked for.
            if (i % 4 == 0)
                make(*c, "Phone",
                     {{"phoneNumber", QStringLiteral("+1 555 2%1").arg(i)},
                      {"label", ref(mobile)},
                      {"contact", ref(contact)},
                      {"position", 2}});
        }
        c->saveChanges();
        // A trashed phone, a trashed contact: neither counts.
        DLPObject* dan = c->objectsForEntityNamed("Contact", "firstName = 'Dan'").first();
        // The phone is trashed alone and Dan stays, so his row must not show the number that was
        // thrown away.
        c->deleteObject(dan->objectsForKey("phones").first(), false);
        c->deleteObject(c->objectsForEntityNamed("Contact", "firstName = 'Cara'").first(), false);
        c->saveChanges();
    }
    auto c = open();
    QList<qint64> listOrder;
    // Reads the order of the list from the table itself, by sort_name and then id, as the
    // yardstick for the enumeration below.
    for (const QVariantList& row :
         c->executeRawSQLValues("SELECT id FROM dl_contact WHERE trashed = 0 ORDER BY sort_name, id"))
        listOrder << row.first().toLongLong();
    QList<qint64> everyOther, few;
    // Even ids make runs of a single key each, while few covers two blocks, the ids up to 3 and
    // those from 20 to 30.
    for (qint64 id : listOrder) {
        if (id % 2 == 0)
            everyOther << id;
        if (id <= 3 || (id >= 20 && id <= 30))
            few << id;
    }
    const QList<qint64> trashed{3};
    // reads holds flags for what is read besides the number: names by default, 0 for numbers
    // alone.
    struct Case
    {
        const char* what;
        DLIdRanges ids;
        QStringList labels;
        int batchSize;
        int reads = DLPObjectContext::ContactNames;
    };
    // The first two cases name the same labels in opposite order: the contact's order of phones
    // decides, not the order of the labels. A label in another case matches nothing and leaves the
    // numbers empty. Batch sizes run from 2, which splits the result often, to 1000, which takes
    // it in one.
    const Case cases[] = {
        {"all, one batch", DLIdRanges::all(), {"Mobile", "Mobile 2"}, 1000},
        {"all, batches of two", DLIdRanges::all(), {"Mobile 2", "Mobile"}, 2},
        {"a few runs", DLIdRanges::fromIds(few), {"Mobile"}, 3},
        {"many runs", DLIdRanges::fromIds(everyOther), {"Mobile", "Home"}, 7},
        {"a trashed contact alone", DLIdRanges::fromIds(trashed), {"Mobile"}, 10},
        {"a label named in another case", DLIdRanges::all(), {"mobile"}, 50},
        {"numbers without names", DLIdRanges::fromIds(everyOther), {"Mobile"}, 4, 0},
        {"numbers with their readings",
         DLIdRanges::fromIds(few),
         {"Mobile", "Home"},
         3,
         DLPObjectContext::PhoneReadings},
        {"readings and names",
         DLIdRanges::fromIds(everyOther),
         {"Mobile 2", "Mobile"},
         5,
         DLPObjectContext::PhoneReadings | DLPObjectContext::ContactNames},
    };
    QList<qint64> keyOrder = listOrder;
    // Ids in list order come from one call and phones in key order from the other, so each needs
    // its own expected sequence.
    std::sort(keyOrder.begin(), keyOrder.end());
    for (const Case& t : cases) {
        // Filtering keeps the order, so a selection is compared with the same part of the whole
        // list. For the trashed contact alone it is empty.
        QList<qint64> wantListed;
        for (qint64 id : listOrder)
            if (t.ids.contains(id))
                wantListed << id;
        QList<qint64> listed;
        c->enumerateContactIdsInListOrder(t.ids, t.batchSize, [&](const QList<qint64>& ids) {
            EXPECT_LE(ids.size(), t.batchSize);
            listed += ids;
            return true;
        });
        EXPECT_EQ(listed, wantListed) << t.what;

        QList<DLPObjectContext::ContactPhone> want;
        for (qint64 id : keyOrder) {
            if (!t.ids.contains(id))
                continue;
            DLPObject* contact = c->objectForEntityNamed("Contact", id);
            // Starts with empty values: a contact without a matching phone still gets its row, and
            // the name is filled only when it was asked for.
            DLPObjectContext::ContactPhone row{
                id, t.reads & DLPObjectContext::ContactNames ? contact->name() : QString(), {}, {}, {}};
            for (DLPObject* phone : contact->objectsForKey("phones")) {
                DLPObject* label = phone->objectForKey("label");
                if (label && t.labels.contains(label->name())) {
                    row.phoneNumber = phone->valueForKey("phoneNumber").toString();
                    if (t.reads & DLPObjectContext::PhoneReadings) {
                        row.e164 = phone->valueForKey("e164");
                        row.e164Region = phone->valueForKey("e164Region");
                    }
                    // Stops at the first match in the contact's own order; going on would keep the
                    // last phone instead.
                    break;
                }
            }
            want << row;
        }
        QList<DLPObjectContext::ContactPhone> got;
        // A context that has loaded no objects, so the joined statement has to find everything
        // itself.
        auto fresh = open();
        fresh->enumerateFirstPhonesOfContacts(
            t.ids, t.labels, t.batchSize,
            [&](const QList<DLPObjectContext::ContactPhone>& rows) {
                EXPECT_LE(rows.size(), t.batchSize);
                got += rows;
                return true;
            },
            t.reads);
        // Must hold before the loop, which indexes both lists with the same number.
        ASSERT_EQ(got.size(), want.size()) << t.what;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].contactId, want[i].contactId) << t.what << " row " << i;
            EXPECT_EQ(got[i].name, want[i].name) << t.what << " row " << i;
            EXPECT_EQ(got[i].phoneNumber, want[i].phoneNumber) << t.what << " row " << i;
            // A reading not made yet (null) is not one of a number not understood (empty).
            if (want[i].phoneNumber.isEmpty())
                continue;
            // The text alone cannot tell null from empty, as toString() gives an empty string for
            // both; hence the second check with isNull().
            for (const auto& [gotValue, wantValue] :
                 {std::pair{got[i].e164, want[i].e164}, std::pair{got[i].e164Region, want[i].e164Region}}) {
                EXPECT_EQ(gotValue.toString(), wantValue.toString()) << t.what << " row " << i;
                EXPECT_EQ(gotValue.isNull(), wantValue.isNull()) << t.what << " row " << i;
            }
        }
    }

    // Stopping after the first batch reads no more.
    int batches = 0;
    // The first call raises batches to 1, so 1 < 1 is false and asks to stop at once, with more
    // contacts left than the five delivered.
    c->enumerateFirstPhonesOfContacts(DLIdRanges::all(), {"Mobile"}, 5,
                                      [&](const QList<DLPObjectContext::ContactPhone>&) { return ++batches < 1; });
    EXPECT_EQ(batches, 1);
}

TEST(DLIdRangesTest, KeysBecomeSortedRunsWithoutDuplicates)
{
    // Eight ids with 4 given twice, out of order. 3, 4 and 5 join into one run, and 11 and 12 into
    // another; both ends of a run belong to it.
    const DLIdRanges ranges = DLIdRanges::fromIds({9, 3, 4, 5, 4, 12, 11, 1});
    EXPECT_EQ(ranges.ranges(), (QList<DLIdRanges::Range>{{1, 1}, {3, 5}, {9, 9}, {11, 12}}));
    // Counts keys and not runs: 1 + 3 + 1 + 2 is 7, with the repeated 4 counted once.
    EXPECT_EQ(ranges.keyCount(), 7);
    for (qint64 id : {1, 3, 4, 5, 9, 11, 12})
        EXPECT_TRUE(ranges.contains(id)) << id;
    for (qint64 id : {0, 2, 6, 10, 13})
        EXPECT_FALSE(ranges.contains(id)) << id;
    // all() has no lower bound, not even for keys below 1, whereas a selection made from no ids is
    // empty and must not be mistaken for it.
    EXPECT_TRUE(DLIdRanges::all().contains(std::numeric_limits<qint64>::min()));
    EXPECT_TRUE(DLIdRanges::all().isAll());
    EXPECT_FALSE(ranges.isAll());
    EXPECT_TRUE(DLIdRanges::fromIds({}).isEmpty());
}

TEST_P(ContextTest, ConnectorMapsOnTheirOwners)
{
    seed();
    auto c = open();
    DLPObject* ann = c->objectsForEntityNamed("Contact", "lastName = 'Miller'").first();
    DLPObject* map = ann->createAndAddToConnectorMaps();
    for (const auto& [key, value] : QList<QPair<const char*, QVariant>>{{"foreignAppName", "Wrenlo"},
                                                                        {"foreignEntityType", "FeaturePermission"},
                                                                        {"foreignID", "export"},
                                                                        {"contactID", 0}})
        map->setValueForKey(value, key);
    // The map is in its owner's list before the save, when neither a key nor a row exists for it.
    EXPECT_EQ(ann->connectorMaps(), QList<DLPObject*>{map});
    c->saveChanges();

    auto other = open();
    // One qualifier mixes single values, a list for IN and a number 0, which has to be matched as
    // a value and not be taken for nothing.
    const QVariantMap bindings{{"appName", "Wrenlo"},
                               {"entity", "FeaturePermission"},
                               {"identifiers", QStringList{"export", "import"}},
                               {"contactID", 0}};
    EXPECT_EQ(other->resultCountForEntityNamed("ConnectorMap",
                                               "foreignAppName = $appName AND foreignEntityType = $entity AND "
                                               "foreignID IN $identifiers AND contactID = $contactID",
                                               bindings),
              1);
    DLPObject* annAgain = other->objectForEntityNamed("Contact", ann->primaryKeyValue());
    ASSERT_EQ(annAgain->connectorMaps().size(), 1);
    // The map leads back to the very object it was reached from, since both belong to the same
    // context.
    EXPECT_EQ(annAgain->connectorMaps().first()->objectForKey("owner"), annAgain);
}

// Another writer on its own connection: takes the write lock, tells, holds it for `holdMs`.
static std::thread holdWriteLock(const QString& url, bool postgres, int holdMs, std::promise<void>* taken)
{
    // Parameters are captured by copy, and taken is a copied pointer, so the caller's promise has
    // to live until it has been fulfilled. The caller must also join the thread.
    return std::thread([=] {
        // Connection names are shared by the whole process, and a Qt database connection may be
        // used only in the thread that made it, hence a fresh name for each call.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? "QPSQL" : "QSQLITE", name);
            if (postgres) {
                const QUrl parsed(url);
                db.setHostName(parsed.host());
                db.setPort(parsed.port(5432));
                db.setUserName(parsed.userName());
                // The path of the url starts with a slash, which is not part of the database name.
                db.setDatabaseName(parsed.path().mid(1));
            } else {
                db.setDatabaseName(url);
            }
            db.open();
            QSqlQuery query(db);
            // On SQLite BEGIN IMMEDIATE takes the write lock at once. PostgreSQL has no such lock
            // for a whole database; there the update that follows locks the row of dl_schema.
            query.exec(postgres ? "BEGIN" : "BEGIN IMMEDIATE");
            query.exec("UPDATE dl_schema SET version = version");
            // Told only after the update has run, so whoever waits on the promise knows that the
            // lock is held.
            taken->set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            // The update set the version to itself and is taken back too, so the writer leaves
            // nothing behind in the data.
            query.exec("ROLLBACK");
            db.close();
        }
        // The query and the database object have to be gone before the connection is removed,
        // which is why they live in the inner block.
        QSqlDatabase::removeDatabase(name);
    });
}

TEST_P(ContextTest, WritesWaitForABusyDatabaseAndAReadOnlyOneIsSaidAtOnce)
{
    seed();
    auto c = open();
    const bool postgres = GetParam() == QLatin1String("postgres");
    const qint64 contacts = c->resultCountForEntityNamed("Contact");
    // On an idle database the check passes without throwing, the base case for those that follow.
    c->checkTakesChanges();

    // A writer that lets go within the wait: the check and a save both go through.
    std::promise<void> taken;
    std::thread writer = holdWriteLock(url, postgres, 1000, &taken);
    // Without this wait the check could run before the other writer has its lock and prove
    // nothing.
    taken.get_future().wait();
    // Blocks until the writer lets go, up to about a second, and then succeeds. The save after it
    // finds the lock free.
    c->checkTakesChanges();
    make(*c, "Contact", {{"firstName", "Eve"}});
    c->saveChanges();
    writer.join();
    EXPECT_EQ(c->resultCountForEntityNamed("Contact"), contacts + 1);

    // A database that takes no write now.
    c->executeRawSQL(postgres ? "SELECT set_config('default_transaction_read_only', 'on', false)"
                              : "PRAGMA query_only = 1");
    // Here the setting belongs to the context's own connection, so waiting would not help and the
    // check has to report it, with the database's name in the message.
    try {
        c->checkTakesChanges();
        ADD_FAILURE() << "no error";
    } catch (const DLStoreError& error) {
        EXPECT_TRUE(error.reason().startsWith("The database " + c->databaseName() + " does not take changes: "))
            << error.reason().toStdString();
    }
    // The setting lasts for the whole session, so it has to be undone before the same context is
    // used again.
    c->executeRawSQL(postgres ? "SELECT set_config('default_transaction_read_only', 'off', false)"
                              : "PRAGMA query_only = 0");

    // PostgreSQL waits as long as SQLite does, then fails instead of hanging.
    if (postgres) {
        std::promise<void> held;
        // Held for 8 seconds, longer than the store is willing to wait; the check has to give up
        // while the lock is still there.
        std::thread longWriter = holdWriteLock(url, postgres, 8000, &held);
        held.get_future().wait();
        EXPECT_THROW(c->checkTakesChanges(), DLStoreError);
        longWriter.join();
    }
    // Checking left no contact behind: the count is still the seeded ones and Eve.
    EXPECT_EQ(c->resultCountForEntityNamed("Contact"), contacts + 1);
}

TEST_P(ContextTest, NewerSchemaIsRefusedUnchanged)
{
    // Opening creates the schema, and dropping the context at once closes it, so the raw
    // connection can change the tables without a second user.
    open().reset();
    const bool sqlite = GetParam() == QLatin1String("sqlite");
    {
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        q.exec("UPDATE dl_schema SET version = 99");
        if (sqlite)
            q.exec("PRAGMA journal_mode = DELETE"); // everything in the one file, to compare it byte for byte
        db.close();
    }
    // For PostgreSQL this gives an empty array both times, so there the comparison says nothing
    // and the version read below carries the check.
    auto fileBytes = [&] {
        QFile file(url);
        return sqlite && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    try {
        open();
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const DLStoreError& error) {
        EXPECT_TRUE(error.reason().contains("newer")) << error.reason().toStdString();
    }
    EXPECT_EQ(fileBytes(), before);
    // The higher version is still stored, so the refusal did not set it back to the one this store
    // knows.
    EXPECT_EQ(rawCount("SELECT version FROM dl_schema"), 99);

    // An older schema is brought up to date.
    {
        // Takes a current schema back to version 1 piece by piece. Results are not checked on
        // purpose: the list serves both backends, and some statements fail on one of them, such as
        // DROP FUNCTION on SQLite.
        QSqlDatabase db = rawConnection();
        QSqlQuery q(db);
        q.exec("UPDATE dl_schema SET version = 1");
        q.exec("DROP INDEX dl_phone_contact");
        q.exec("DROP INDEX dl_note_contact");
        q.exec("DROP INDEX dl_connector_map_owner");
        q.exec("ALTER TABLE dl_user DROP COLUMN administrator");
        // Exactly two users, neither an administrator, so that the upgrade has a choice to make.
        q.exec("DELETE FROM dl_user");
        q.exec("INSERT INTO dl_user (login, active) VALUES ('first', 1)");
        q.exec("INSERT INTO dl_user (login, active) VALUES ('second', 1)");
        q.exec("DROP INDEX dl_contact_sort");
        for (const char* trigger : {"dl_contact_sort_insert", "dl_contact_sort_update", "dl_organization_sort"})
            q.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        // PostgreSQL needs a table name to drop a trigger, so the statements above do nothing
        // there; CASCADE on the function takes its triggers along.
        q.exec("DROP FUNCTION dl_contact_sort_name CASCADE");
        q.exec("DROP FUNCTION dl_organization_sort_name CASCADE");
        // Comes after the index and the triggers, because SQLite refuses to drop a column that one
        // of them still uses.
        q.exec("ALTER TABLE dl_contact DROP COLUMN sort_name");
        q.exec("ALTER TABLE dl_contact DROP COLUMN email");
        q.exec("DROP TABLE dl_import_item");
        q.exec("DROP TABLE dl_import");
        q.exec("DROP TABLE dl_carddav_card");
        q.exec("DROP TABLE dl_carddav_book");
        q.exec("DROP TABLE dl_import_key");
        q.exec("DROP TRIGGER dl_phone_e164");
        q.exec("DROP FUNCTION dl_phone_e164_reset CASCADE");
        // The same order again: the trigger that uses the column goes first, then the column.
        q.exec("ALTER TABLE dl_phone DROP COLUMN e164");
        q.exec("ALTER TABLE dl_phone DROP COLUMN e164_region");
        // Added while the sort_name column and its triggers are gone, so only the upgrade can give
        // this row its value.
        q.exec("INSERT INTO dl_contact (first_name, last_name) VALUES ('Old', 'Zeta')");
    }
    open().reset();
    EXPECT_EQ(rawCount("SELECT version FROM dl_schema"), DLStoreSchema::currentVersion);
    // A database without administrators gets its first user as one.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_user WHERE administrator = 1 AND login = 'first'"), 1);
    // Together with the check before it: the first user and nobody else was made an administrator.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_user WHERE administrator = 1"), 1);
    // The sort name is the last name followed by the whole name, in small letters: "zeta" and "old
    // zeta".
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE sort_name = 'zeta old zeta'"),
              1); // filled for rows already there
}
