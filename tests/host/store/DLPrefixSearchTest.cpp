/*
 * Checks prefix search in qualifiers against a real database, on each backend the fixture sets up.
 * One test runs a table of qualifiers and compares the last names found, another covers sort order
 * and limit, and the last compiles a qualifier itself and reads SQLite's query plan for it. Each
 * test seeds its own contacts first, and the expected names and counts depend on that seed.
 */
#include "StoreFixture.h"

#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLQualifier.h"
#include "DLStoreSchema.h"
#include "GWContact.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using PrefixSearchTest = StoreTest;
STORE_BACKENDS(PrefixSearchTest);

QStringList lastNames(const QList<DLPObject*>& objects)
{
    QStringList names;
    for (DLPObject* object : objects)
        names << object->valueForKey(QStringLiteral("lastName")).toString();
    // The fetches compared here ask for no order, so the names are sorted and every expected list
    // must be written in sorted order too.
    names.sort();
    return names;
}

} // namespace

TEST_P(PrefixSearchTest, BeginsWithMatchesPrefixesAsTextNeverAsPatternOrSQL)
{
    seed();
    {
        auto c = open();
        for (const char* name : {"50% Off", "5000 Club", "a_b", "axb", "O'Hara", "\\slash", "*star"})
            make(*c, "Contact", {{"lastName", name}});
        // Saved and closed before the searches, which run in a second context and so depend on
        // what reached the database.
        c->saveChanges();
    }
    auto c = open();
    struct Case
    {
        const char* qualifier;
        QString value;
        QStringList expected;
    };
    // The added names come in pairs that tell text from pattern: as a LIKE pattern "50%" would
    // also find "5000 Club", and "a_" would also find "axb". With [d] only digits count, so "+1
    // (555) 01" is compared as 155501, while "-" leaves no digits and must find nothing rather
    // than every phone.
    const QList<Case> cases{
        {"lastName BEGINSWITH[c] $v", "mi", {"Miller"}},
        {"lastName BEGINSWITH[c] $v", "M", {"Marsh", "Meyer", "Miller"}},
        {"lastName BEGINSWITH $v", "m", {}}, // without [c] the case counts
        {"lastName BEGINSWITH[c] $v", "50%", {"50% Off"}},
        {"lastName BEGINSWITH[c] $v", "%", {}},
        {"lastName BEGINSWITH[c] $v", "a_", {"a_b"}},
        {"lastName BEGINSWITH[c] $v", "o'h", {"O'Hara"}},
        {"lastName BEGINSWITH[c] $v", "\\", {"\\slash"}},
        {"lastName BEGINSWITH[c] $v", "*", {"*star"}},
        {"lastName BEGINSWITH[c] $v", "zz", {}},
        {"organization.name BEGINSWITH[c] $v", "o'brien; drop", {"Meyer"}},
        {"organization.name BEGINSWITH[c] $v", "ACM", {"Marsh", "Miller"}},
        {"ANY phones.phoneNumber BEGINSWITH[d] $v", "+1 (555) 01", {"Miller"}},
        {"ANY phones.phoneNumber BEGINSWITH[d] $v", "15550", {"Marsh", "Meyer", "Miller"}},
        {"ANY phones.phoneNumber BEGINSWITH[d] $v", "-", {}},
        {"firstName BEGINSWITH[c] $v AND lastName BEGINSWITH[c] 'm'", "b", {"Meyer"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.qualifier) + " with " + t.value.toStdString());
        EXPECT_EQ(lastNames(c->objectsForEntityNamed("Contact", t.qualifier, {{"v", t.value}})), t.expected);
    }
    // Four seeded contacts and the seven added above.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact"), 11) << "the table is still there";

    // Each of these must be refused with an exception, not answered with an empty result.
    for (const char* wrong : {"phones.phoneNumber BEGINSWITH 'x'", "organization BEGINSWITH 'x'",
                              "lastName BEGINSWITH ('a', 'b')", "ANY lastName = 'x'", "birthday BEGINSWITH '19'"})
        EXPECT_THROW(c->objectsForEntityNamed("Contact", wrong), DLQualifierError) << wrong;
}

TEST_P(PrefixSearchTest, SortedAndLimitedFetch)
{
    seed();
    auto c = open();
    // Marsh, Meyer and Miller all match; the limit has to apply after the sort for Miller to be
    // the one left out.
    const QList<DLPObject*> two
        = c->objectsForEntityNamed("Contact", "lastName BEGINSWITH[c] 'm'", {}, {"lastName", "firstName"}, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0]->valueForKey("lastName").toString(), "Marsh");
    EXPECT_EQ(two[1]->valueForKey("lastName").toString(), "Meyer");
    // A limit of 0 means no limit: all four seeded contacts come back.
    EXPECT_EQ(c->objectsForEntityNamed("Contact", "", {}, {"lastName"}, 0).size(), 4);
    EXPECT_EQ(c->objectsForEntityNamed("Contact", "lastName BEGINSWITH[c] 'm'", {}, {}, 2).size(), 2);
    EXPECT_THROW(c->objectsForEntityNamed("Contact", "", {}, {"organization"}, 1), DLQualifierError);
}

TEST_P(PrefixSearchTest, TheQuickSearchQueryIsAnsweredFromIndexes)
{
    if (GetParam() != QLatin1String("sqlite"))
        GTEST_SKIP() << "the plan is read from SQLite";
    seed();
    const DLStoreEntity& contact = *DLStoreSchema::shared().entity("Contact");
    const DLCompiledQualifier compiled = DLQualifier::compile(
        contact,
        "firstName BEGINSWITH[c] $w OR lastName BEGINSWITH[c] $w OR organization.name BEGINSWITH[c] $w "
        "OR ANY phones.phoneNumber BEGINSWITH[d] $w",
        {{"w", "555"}});
    QSqlDatabase db = rawConnection();
    QSqlQuery plan(db);
    // As the sorted, limited fetch asks: the trash flag tested on the rows found.
    ASSERT_TRUE(plan.prepare("EXPLAIN QUERY PLAN SELECT t0.id FROM dl_contact t0 " + compiled.joins
                             + " WHERE +t0.trashed = 0 AND (" + compiled.where + ") LIMIT 51"));
    // The placeholders are positional, so the values must be bound in the order the compiler lists
    // them.
    for (const QVariant& value : compiled.values)
        plan.addBindValue(value);
    ASSERT_TRUE(plan.exec());
    QStringList steps;
    // Column 3 of SQLite's plan rows is the readable detail, which names the table and the index
    // used.
    while (plan.next())
        steps << plan.value(3).toString();
    const QString all = steps.join(" | ");
    // SQLite says SCAN for a walk through a whole table or index and SEARCH for a lookup. One OR
    // branch without a usable index is enough to force a scan.
    EXPECT_FALSE(all.contains("SCAN")) << all.toStdString();
    for (const char* index : {"dl_contact_first_name_lower", "dl_contact_last_name_lower", "dl_contact_organization",
                              "dl_organization_name_lower", "dl_phone_number_digits"})
        EXPECT_TRUE(all.contains(index)) << index << " in " << all.toStdString();
}
