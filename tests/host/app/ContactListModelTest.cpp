#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include "DLContactListView.h"
#include "DLRowSelectionModel.h"
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "DLContactGenerator.h"
#include "DLContactListModel.h"
#include "DLDatabaseDocument.h"
#include "DLHostApplication.h"
#include "DLMainWindowController.h"
#include "DLPObjectContext.h"
#include "DLStoreSchema.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "TestSupport.h"

namespace {

// Contacts of two contexts (the test's and the window's) compare by their keys.
QList<qint64> keys(const QList<GWContact*>& contacts)
{
    QList<qint64> out;
    for (GWContact* contact : contacts)
        out << contact->primaryKeyValue().toLongLong();
    return out;
}

std::string backendName(const ::testing::TestParamInfo<QString>& info)
{
    return info.param.toStdString();
}

// The demo data, the odd names the order has to get right, and enough generated contacts
// for several pages.
class ContactListModelTest : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        database = wrenlo::test::makeDemoDatabase(dir, GetParam());
        if (database.isEmpty())
            GTEST_SKIP() << "no PostgreSQL test server (WRENLO_TEST_PG_URL)";
        context = DLPObjectContext::open(database);
        auto* org = context->createObjectForEntityNamed("Organization");
        org->setValueForKey("Aardvark Supplies", "name");
        const QList<QVariantMap> people{
            {{"firstName", "  Zed "},
             {"middleName", "Q"},
             {"lastName", "Aabbot"}},                                 // trimmed in the name, not in the key
            {{"firstName", "Solo"}},                                  // no last name: the name is the key
            {{"lastName", "van Dijk"}, {"firstName", "Eva"}},         // lower case sorts with the others
            {{"organization", QVariant::fromValue<DLPObject*>(org)}}, // only an organization
        };
        for (const QVariantMap& values : people) {
            DLPObject* contact = context->createObjectForEntityNamed("Contact");
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                contact->setValueForKey(it.value(), it.key());
        }
        context->saveChanges();
        DLContactGenerator::insertContacts(*context, 3 * DLContactListModel::pageSize + 17);
    }

    // The contacts in the order the list promises, computed here from the objects.
    QList<GWContact*> expectedOrder()
    {
        QList<GWContact*> contacts;
        for (DLPObject* object : context->objectsForEntityNamed("Contact"))
            contacts << qobject_cast<GWContact*>(object);
        std::stable_sort(contacts.begin(), contacts.end(), [](GWContact* a, GWContact* b) {
            return DLStoreSchema::contactSortName(a->lastName(), a->name())
                < DLStoreSchema::contactSortName(b->lastName(), b->name());
        });
        return contacts;
    }

    QTemporaryDir dir;
    QString database;
    std::unique_ptr<DLPObjectContext> context;
};

TEST_P(ContactListModelTest, PagesComeSortedByTheDatabase)
{
    DLContactListModel model(context.get());
    const QList<GWContact*> expected = expectedOrder();
    // Loading reads the first page only; the rest is counted when asked, as one insertion.
    EXPECT_EQ(model.rowCount(), DLContactListModel::pageSize);
    EXPECT_EQ(model.pagesRead(), 1);
    ASSERT_TRUE(model.canFetchMore({}));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.fetchMore({}); // counts in the background
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.isCounted(); }));
    ASSERT_EQ(model.rowCount(), expected.size());
    EXPECT_FALSE(model.canFetchMore({}));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), DLContactListModel::pageSize);
    EXPECT_EQ(inserted.first().at(2).toInt(), expected.size() - 1);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(model.pagesRead(), 1); // counting reads no names

    // A count still running when the list is loaded again counts for nothing; the new load is counted.
    {
        DLContactListModel racing(context.get());
        racing.fetchMore({});
        racing.setSearchText("SOLO");
        EXPECT_EQ(racing.rowCount(), 1);
        racing.setSearchText({});
        racing.fetchMore({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return racing.isCounted(); }));
        EXPECT_EQ(racing.rowCount(), expected.size());
    }
    {
        // Destroyed while counting: the count's answer arrives for no one.
        DLContactListModel gone(context.get());
        gone.fetchMore({});
    }
    QTest::qWait(20);

    // The last row reads its own page only.
    const int last = model.rowCount() - 1;
    EXPECT_EQ(model.data(model.index(last)).toString(), expected.last()->name());
    EXPECT_EQ(model.pagesRead(), 2);

    for (int row = 0; row < model.rowCount(); ++row) {
        ASSERT_EQ(model.data(model.index(row), DLContactListModel::ContactIdRole).toLongLong(),
                  expected[row]->primaryKeyValue().toLongLong())
            << "row " << row << ": " << expected[row]->name().toStdString();
        EXPECT_EQ(model.data(model.index(row)).toString(), expected[row]->name());
    }
    EXPECT_EQ(model.pagesRead(), (model.rowCount() + DLContactListModel::pageSize - 1) / DLContactListModel::pageSize);
    EXPECT_EQ(model.data(model.index(0)).toString(), "Zed Q Aabbot");
    EXPECT_EQ(model.data(model.index(1)).toString(), "Aardvark Supplies");

    // Whoever writes the names, the order follows: a contact renamed, an organization renamed.
    DLPObject* eva = context->objectsForEntityNamed("Contact", "lastName = 'van Dijk'").first();
    eva->setValueForKey("Aaa", "lastName");
    DLPObject* org = context->objectsForEntityNamed("Organization", "name = 'Aardvark Supplies'").first();
    org->setValueForKey("Zzz Supplies", "name");
    context->saveChanges();
    model.reload();
    model.ensureCounted();
    EXPECT_EQ(model.data(model.index(0)).toString(), "Eva Aaa");
    EXPECT_EQ(model.data(model.index(model.rowCount() - 1)).toString(), "Zzz Supplies");

    // Searching narrows the list, in the same order, ignoring case; LIKE's own characters are plain text.
    model.setSearchText("SOLO");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.canFetchMore({})); // a short first page is the whole list
    EXPECT_EQ(model.data(model.index(0)).toString(), "Solo");
    model.setSearchText("%");
    EXPECT_EQ(model.rowCount(), 0);
    model.setSearchText("q aab");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0)).toString(), "Zed Q Aabbot");
    model.setSearchText({});
    model.ensureCounted();
    EXPECT_EQ(model.rowCount(), expected.size());

    // End in a list not counted yet goes to the last contact of the whole list.
    DLContactListModel fresh(context.get());
    DLContactListView view;
    view.setModel(&fresh);
    view.resize(200, 300);
    view.setCurrentIndex(fresh.index(0));
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.currentIndex().row(), expected.size() - 1);
    EXPECT_EQ(view.currentIndex().data().toString(), "Zzz Supplies");
    EXPECT_TRUE(view.rowSelectionModel()->isRowSelected(expected.size() - 1));

    // Typing goes to the first contact whose sort key starts at what was typed, counted from
    // either end of the list; past the last key, to the last contact.
    const QList<GWContact*> now = expectedOrder();
    auto firstAtOrAfter = [&](const QString& text) {
        for (int row = 0; row < now.size(); ++row)
            if (DLStoreSchema::contactSortName(now[row]->lastName(), now[row]->name()) >= text)
                return row;
        return int(now.size()) - 1;
    };
    for (const QString& typed :
         {QStringLiteral("aab"), QStringLiteral("SOLO"), QStringLiteral("d"), QStringLiteral("zzzz")})
        EXPECT_EQ(fresh.rowAtSortKey(typed), firstAtOrAfter(typed.toLower())) << typed.toStdString();
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&view, "sol");
    EXPECT_EQ(view.currentIndex().data().toString(), "Solo");
    EXPECT_TRUE(view.rowSelectionModel()->isRowSelected(view.currentIndex().row()));
    EXPECT_EQ(view.rowSelectionModel()->selectedRowCount(), 1);
}

TEST_P(ContactListModelTest, SelectionAcrossPagesIsKeptAndFetchedWhenAsked)
{
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLMainWindowController* window = host.databaseDocuments().first()->mainWindowController();
    DLContactListModel* model = window->contactListModel();
    DLContactListView* view = window->contactListView();
    window->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    const QList<GWContact*> expected = expectedOrder();
    // The shown window counts the list after painting its first page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->isCounted(); }));
    ASSERT_EQ(model->rowCount(), expected.size());

    // Ctrl-clicks on rows of three pages, the view scrolled to each.
    const QList<int> rows{3, DLContactListModel::pageSize + 40, model->rowCount() - 2};
    view->rowSelectionModel()->clearSelection();
    for (int row : rows) {
        view->scrollTo(model->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(model->index(row)).center());
    }
    ASSERT_EQ(window->selectedContactCount(), 3);
    const QList<GWContact*> inOrder{expected[rows[0]], expected[rows[1]], expected[rows[2]]};
    EXPECT_EQ(keys(window->selectedContacts()), keys(inOrder));
    EXPECT_EQ(window->selectedContactIds(), keys(inOrder));
    // A Ctrl-click on a selected row deselects it alone; Shift-click selects from the last one clicked.
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        view->scrollTo(model->index(row));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(model->index(row)).center());
    };
    click(rows[1], Qt::ControlModifier);
    EXPECT_EQ(window->selectedContactIds(), keys({inOrder[0], inOrder[2]}));
    click(rows[1], Qt::ControlModifier);
    click(rows[1] + 3, Qt::ShiftModifier);
    EXPECT_EQ(window->selectedContactCount(), 6);
    EXPECT_EQ(window->selectedContactIds().mid(1, 4), keys(expected.mid(rows[1], 4)));
    click(rows[0], Qt::NoModifier);
    EXPECT_EQ(window->selectedContactIds(), keys({inOrder[0]}));
    click(rows[1], Qt::ControlModifier);
    click(rows[2], Qt::ControlModifier);
    // A right-click on a selected row keeps them all for the context menu; on another row it selects that one.
    auto rightClick = [&](int row) {
        view->scrollTo(model->index(row));
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier,
                          view->visualRect(model->index(row)).center());
    };
    rightClick(rows[1]);
    EXPECT_EQ(window->selectedContactIds(), keys(inOrder));
    rightClick(rows[1] + 1);
    EXPECT_EQ(window->selectedContactIds(), keys({expected[rows[1] + 1]}));
    click(rows[0], Qt::NoModifier);
    click(rows[1], Qt::ControlModifier);
    click(rows[2], Qt::ControlModifier);

    // Selected by program, in any order, then the list reloaded: the same contacts stay selected.
    const QList<GWContact*> chosen{window->contacts().at(rows[2]), window->contacts().at(0),
                                   window->contacts().at(rows[1])};
    window->selectContacts(chosen);
    const QList<GWContact*> shown{chosen[1], chosen[2], chosen[0]};
    EXPECT_EQ(window->selectedContacts(), shown);
    window->reloadContacts();
    EXPECT_EQ(window->selectedContacts(), shown);

    // Many at once go through one pass over the list; a range of rows is one query of keys.
    QList<qint64> many;
    for (int row = 10; row < 10 + 2 * DLContactListModel::pageSize; row += 2)
        many << expected[row]->primaryKeyValue().toLongLong();
    window->selectContactsWithIds(many);
    EXPECT_EQ(window->selectedContactCount(), many.size());
    EXPECT_EQ(window->selectedContactIds(), many);

    // One selected contact shows its details.
    window->selectContacts({expected[rows[1]]});
    EXPECT_EQ(window->selectedContactCount(), 1);
    EXPECT_EQ(window->shownPhones().size(), expected[rows[1]]->phones().size());
}

INSTANTIATE_TEST_SUITE_P(Backends, ContactListModelTest,
                         ::testing::Values(QStringLiteral("sqlite"), QStringLiteral("postgres")), backendName);

} // namespace
