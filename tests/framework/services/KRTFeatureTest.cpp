/*
 * Checks who holds a feature when grants are kept as records in the dl_connector_map table. SetUp
 * prepares the database, loads a small feature file and opens one context each for admin and sam;
 * signIn then decides which of them is the current user. The tests grant and revoke through
 * KRTFeature, or through the editor's tick boxes, and compare its answers with a raw count of the
 * records. A record with contact_id 0 stands for all users and others belong to one user's
 * contact, which is the distinction most tests turn on.
 */
#include "KRTFeature.h"
#include "KRTFeatureEditor.h"

#include "HostStandIns.h"
#include "StoreFixture.h"

#include <DLBundle.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

namespace {

const QString kApp = QStringLiteral("com.wrenlo.tests.features");
// Identifiers reach the database only as bound values, quotes and all.
const QString kReports = QStringLiteral("o'brien \"reports\"");
const QString kExport = QStringLiteral("export");

QString writeConfig(const QTemporaryDir& dir, const QByteArray& json)
{
    // The name is fixed, so a second call with the same directory replaces the earlier file.
    const QString path = dir.filePath(QStringLiteral("features.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(json);
    return path;
}

// The seeded database ("admin" and "sam" with their own contacts), a second user
// "robin" without one, and one signed-in window per login.
class KRTFeatureTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base class returns only from its own SetUp, so it must be checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        // The framework's texts, as the plug-in that carries them registers its bundle.
        DLBundle::registerBundle(QStringLiteral("com.wrenlo.Wrenlo"), QStringLiteral(":/bundles/com.wrenlo.Wrenlo"),
                                 {QStringLiteral("KR*")});
        seed();
        {
            // This context closes at the end of the block, so the two opened below start from the
            // saved state. The editor lists active users, hence the flag on each of them.
            auto c = open();
            for (DLPObject* user : c->objectsForEntityNamed(QStringLiteral("User")))
                user->setValueForKey(true, QStringLiteral("active"));
            make(*c, "User", {{"login", "robin"}, {"active", true}});
            c->saveChanges();
        }
        // The file has three keys, but the value of "broken" is a number and not an object, so
        // only two features are expected.
        KRTFeature::initializeWithConnectorMapForeignAppName(
            kApp,
            writeConfig(dir,
                        "{\"export\": {\"description\": \"Export contacts\"},"
                        " \"o'brien \\\"reports\\\"\": {\"description\": \"Quoted reports\"},"
                        " \"broken\": 5}"));
        admin = open(QStringLiteral("admin"));
        sam = open(QStringLiteral("sam"));
    }

    void signIn(DLPObjectContext* context)
    {
        // Closing everything first leaves at most one open document, so the current user is never
        // ambiguous. A null context leaves everybody signed out.
        app.closeAll();
        if (context)
            app.openDocument(context);
    }

    // The user belongs to the context that was passed in, so pass the one that is signed in.
    // Returns null for an unknown login.
    GWUser* userNamed(DLPObjectContext* context, const QString& login)
    {
        const QList<DLPObject*> found = context->objectsForEntityNamed(
            QStringLiteral("User"), QStringLiteral("login = $login"), {{QStringLiteral("login"), login}});
        return found.isEmpty() ? nullptr : qobject_cast<GWUser*>(found.first());
    }

    // Counts in the database itself, past any objects a context still holds. The extra condition
    // is appended as it stands and has to begin with " AND".
    qint64 permissionRecords(const QString& extra = {})
    {
        return rawCount(QStringLiteral("SELECT COUNT(*) FROM dl_connector_map WHERE foreign_entity_type = "
                                       "'FeaturePermission'")
                        + extra);
    }

    StandInApplication app;
    std::unique_ptr<DLPObjectContext> admin;
    std::unique_ptr<DLPObjectContext> sam;
};

TEST_P(KRTFeatureTest, AGrantHoldsForItsUserOnly)
{
    EXPECT_EQ(KRTFeature::allFeatures().size(), 2); // "broken" is no feature
    signIn(admin.get());
    KRTFeature* reports = KRTFeature::featureForID(kReports);
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->featureDescription(), QStringLiteral("Quoted reports"));
    reports->setActive(true, userNamed(admin.get(), QStringLiteral("sam")));
    // Granting twice must leave one record, or a single revocation could leave the feature active.
    reports->setActive(true, userNamed(admin.get(), QStringLiteral("sam")));
    EXPECT_EQ(permissionRecords(), 1);

    // Sam sees the grant; the administrator, and a user without an own contact, do not.
    signIn(sam.get());
    EXPECT_TRUE(KRTFeature::currentUserHasFeatureWithID(kReports));
    EXPECT_FALSE(KRTFeature::currentUserHasFeatureWithID(kExport));
    EXPECT_FALSE(KRTFeature::currentUserHasFeatureWithID(QStringLiteral("no such feature")));
    EXPECT_TRUE(KRTFeature::currentUserHasAnyFeatureWithIDs({kExport, kReports}));
    EXPECT_FALSE(KRTFeature::currentUserHasAnyFeatureWithIDs({kExport}));

    signIn(admin.get());
    EXPECT_FALSE(KRTFeature::currentUserHasFeatureWithID(kReports));
    EXPECT_FALSE(KRTFeature::currentUserHasAnyFeatureWithIDs({kExport, kReports}));
    GWUser* robin = userNamed(admin.get(), QStringLiteral("robin"));
    EXPECT_FALSE(KRTFeature::userHasFeatureWithID(robin, kReports));
    // Without an own contact there is no record to make: it must not become the all-users one.
    reports->setActive(true, robin);
    EXPECT_EQ(permissionRecords(QStringLiteral(" AND contact_id = 0")), 0);

    reports->setActive(false, userNamed(admin.get(), QStringLiteral("sam")));
    // The one revocation removes the record itself; sam's next sign-in then finds nothing.
    EXPECT_EQ(permissionRecords(), 0);
    signIn(sam.get());
    EXPECT_FALSE(KRTFeature::currentUserHasFeatureWithID(kReports));
}

TEST_P(KRTFeatureTest, TheAllUsersRecordGrantsEveryoneButCountsAsNobodysOwn)
{
    signIn(admin.get());
    KRTFeature* exportFeature = KRTFeature::featureForID(kExport);
    exportFeature->setActiveForAllUsers(true);
    exportFeature->setActiveForAllUsers(true);
    EXPECT_EQ(permissionRecords(QStringLiteral(" AND contact_id = 0")), 1);
    EXPECT_EQ(permissionRecords(), 1);

    for (const char* login : {"admin", "sam", "robin"})
        EXPECT_TRUE(KRTFeature::userHasFeatureWithID(userNamed(admin.get(), QString::fromLatin1(login)), kExport))
            << login;
    signIn(sam.get());
    EXPECT_TRUE(KRTFeature::currentUserHasFeatureWithID(kExport));
    // The two queries differ on purpose: the single one also accepts the all-users record, the
    // "any" one counts only the user's own records. With just the all-users record stored, they
    // answer true and false.
    EXPECT_FALSE(KRTFeature::currentUserHasAnyFeatureWithIDs({kExport}));

    // Unticking one user whose grant is the all-users record takes nothing away.
    exportFeature->setActive(false, userNamed(sam.get(), QStringLiteral("sam")));
    EXPECT_EQ(permissionRecords(), 1);
    EXPECT_TRUE(KRTFeature::currentUserHasFeatureWithID(kExport));

    exportFeature->setActiveForAllUsers(false);
    EXPECT_EQ(permissionRecords(), 0);
    EXPECT_FALSE(KRTFeature::currentUserHasFeatureWithID(kExport));
}

TEST_P(KRTFeatureTest, SignedOutNothingIsActiveAndNothingIsStored)
{
    signIn(nullptr);
    KRTFeature* exportFeature = KRTFeature::featureForID(kExport);
    // With no document open there is no database to write to; the call must do nothing, and the
    // null user below must be accepted.
    exportFeature->setActiveForAllUsers(true);
    EXPECT_EQ(permissionRecords(), 0);
    EXPECT_FALSE(exportFeature->isActiveForUser(nullptr));
    EXPECT_FALSE(KRTFeature::currentUserHasFeatureWithID(kExport));
    EXPECT_FALSE(KRTFeature::currentUserHasAnyFeatureWithIDs({kExport}));
}

// Parameterized tests run only once they are instantiated, here for the store backends.
STORE_BACKENDS(KRTFeatureTest);

TEST(KRTFeatureConfiguration, AFileThatCannotBeReadOrParsedOffersNoFeatures)
{
    QTemporaryDir dir;
    for (const QByteArray& broken : {QByteArray("{not json"), QByteArray("[\"export\"]")}) {
        // A good file is loaded before each broken one, so the empty list proves that a failed
        // load drops the old features. The second broken text is valid JSON, but an array where an
        // object is needed.
        KRTFeature::initializeWithConnectorMapForeignAppName(kApp, writeConfig(dir, "{\"export\": {}}"));
        ASSERT_EQ(KRTFeature::allFeatures().size(), 1);
        KRTFeature::initializeWithConnectorMapForeignAppName(kApp, writeConfig(dir, broken));
        EXPECT_TRUE(KRTFeature::allFeatures().isEmpty()) << broken.constData();
        EXPECT_FALSE(KRTFeature::existsFeatureWithID(kExport));
    }
    KRTFeature::initializeWithConnectorMapForeignAppName(kApp, dir.filePath(QStringLiteral("missing.json")));
    EXPECT_TRUE(KRTFeature::allFeatures().isEmpty());
}

// The editor on the signed-in administrator's database, driven through its tables.
class KRTFeatureEditorTest : public KRTFeatureTest
{
protected:
    static void settle()
    {
        // Several passes, because handling one event may queue another, such as a table refresh
        // after a tick.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The tick box of a user row, as the person clicks it.
    void tick(KRTFeatureEditor* editor, int row, bool on)
    {
        QTableWidgetItem* item = editor->userTableView()->item(row, 1);
        ASSERT_NE(item, nullptr);
        // setCheckState would work even on a box the person cannot click, so the flag is checked
        // first. A failed assertion leaves only this helper, and the test goes on.
        ASSERT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        settle();
    }

    // One entry for each row in table order, so index 0 is the "All" row.
    QList<bool> ticks(KRTFeatureEditor* editor)
    {
        QList<bool> out;
        for (int row = 0; row < editor->userTableView()->rowCount(); ++row)
            out << (editor->userTableView()->item(row, 1)->checkState() == Qt::Checked);
        return out;
    }
};

TEST_P(KRTFeatureEditorTest, TicksGrantPerUserAndForAll)
{
    signIn(admin.get());
    KRTFeatureEditor* editor = KRTFeatureEditor::featureEditor();
    // Keeps close() from destroying the editor, which the test deletes itself at the end.
    editor->setReleasedWhenClosed(false);
    editor->show();
    ASSERT_TRUE(editor->window()->isVisible());

    // Two features, two rows, in the controller's order; the first one chosen.
    QStandardItemModel* features = editor->featureArrayController();
    ASSERT_EQ(features->rowCount(), 2);
    EXPECT_EQ(features->item(0, 0)->text(), kExport);
    EXPECT_EQ(features->item(1, 0)->text(), kReports);
    EXPECT_EQ(editor->selectedFeature(), KRTFeature::featureForID(kExport));
    // With none chosen the user table shows no values and takes no ticks.
    editor->featureTableView()->clearSelection();
    EXPECT_EQ(editor->selectedFeature(), nullptr);
    EXPECT_FALSE(editor->userTableValue(1, QStringLiteral("active")).isValid());
    EXPECT_FALSE(editor->userTableView()->item(1, 1)->flags() & Qt::ItemIsUserCheckable);

    // "All" first, then the active users.
    ASSERT_EQ(editor->userTableView()->rowCount(), 4);
    EXPECT_EQ(editor->userTableView()->item(0, 1)->text(), QStringLiteral("All"));
    int samRow = -1, robinRow = -1;
    for (int row = 1; row < 4; ++row) {
        // users() runs parallel to the table rows, so the index found here is also the row to
        // tick. Entries may be null and are tested before use.
        if (editor->users()[row] && editor->users()[row]->login() == QLatin1String("sam"))
            samRow = row;
        if (editor->users()[row] && editor->users()[row]->login() == QLatin1String("robin"))
            robinRow = row;
    }
    ASSERT_GT(samRow, 0);
    ASSERT_GT(robinRow, 0);
    // Robin has no contact of his own: only "All" can reach him.
    EXPECT_FALSE(editor->userTableView()->item(robinRow, 1)->flags() & Qt::ItemIsUserCheckable);
    // The row shows the name of the user's contact, not the login.
    EXPECT_EQ(editor->userTableView()->item(samRow, 1)->text(), QStringLiteral("Bob Meyer"));

    // The selection was cleared above, and without a chosen feature the boxes take no ticks.
    editor->featureTableView()->selectRow(0);
    ASSERT_EQ(editor->selectedFeature(), KRTFeature::featureForID(kExport));
    tick(editor, samRow, true);
    EXPECT_EQ(permissionRecords(), 1);
    QList<bool> expected{false, false, false, false};
    expected[samRow] = true;
    EXPECT_EQ(ticks(editor), expected);

    // The other feature has its own ticks.
    editor->featureTableView()->selectRow(1);
    EXPECT_EQ(ticks(editor), (QList<bool>{false, false, false, false}));

    // "All" ticks everyone; unticking Sam then takes his own record, but "All" keeps him ticked.
    editor->featureTableView()->selectRow(0);
    tick(editor, 0, true);
    // Robin's row shows a tick as well, although his own box cannot be clicked: the ticks show
    // what is in effect, not just the user's own records.
    EXPECT_EQ(ticks(editor), (QList<bool>{true, true, true, true}));
    tick(editor, samRow, false);
    // Before this there were two records, sam's own and the all-users one. Unticking sam removes
    // his, and the refresh ticks his box again because the other still applies.
    EXPECT_EQ(permissionRecords(), 1);
    EXPECT_EQ(ticks(editor), (QList<bool>{true, true, true, true}));
    tick(editor, 0, false);
    // Sam's record is already gone, so removing the all-users one leaves none and every tick
    // disappears.
    EXPECT_EQ(permissionRecords(), 0);
    EXPECT_EQ(ticks(editor), (QList<bool>{false, false, false, false}));

    editor->close();
    delete editor;
}

STORE_BACKENDS(KRTFeatureEditorTest);

} // namespace
