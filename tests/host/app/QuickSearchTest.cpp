/*
 * Drives the contact quick search as a user would, with keys and clicks, and reads the outcome
 * from the results list and the main window. Typed text is split into words, which become a
 * qualifier with bound values; the matches appear in a popover, and choosing one selects the
 * contact in the window and fills its detail tabs. SignedIn sets up a demo database, host and
 * window for the tests that need them. The ranking test adds contacts of its own, so that the
 * order and the limit of the list can be checked.
 */
#include "DLPObjectContext.h"
#include "TestSupport.h"

#include "DLContactQuickSearch.h"
#include "DLDatabaseDocument.h"
#include "DLHostApplication.h"
#include "DLMainWindowController.h"
#include "DLObjectTabView.h"
#include "DLQuickSearchField.h"
#include "DLQuickSearchQueryResults.h"
#include "DLQuickSearchView.h"
#include "GWContact.h"
#include "TKPopover.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The members are destroyed in reverse order, so the host goes before the temporary folder that
// holds its database. The pointers are borrowed from the host and valid only during its life.
struct SignedIn
{
    QTemporaryDir dir;
    DLHostApplication host;
    DLMainWindowController* window = nullptr;
    DLContactQuickSearch* search = nullptr;
    DLQuickSearchField* field = nullptr;

    SignedIn()
    {
        host.start(wrenlo::test::makeDemoDatabase(dir), "admin");
        window = host.databaseDocuments().first()->mainWindowController();
        // Shown before the field asks for focus, since a widget has the focus only while its
        // window is visible.
        window->window()->show();
        search = window->quickSearch();
        field = search->field();
        field->setFocus();
    }

    // Gives the names in the order of the rows, which the ranking test relies on.
    QStringList shownNames() const
    {
        QStringList names;
        for (const QVariant& item : search->resultsView()->queryResults()->queryItems())
            names << item.value<DLPObject*>()->name();
        return names;
    }
};

} // namespace

TEST(DLQuickSearchView, TheTypedWordsAreBoundNeverPartOfTheQualifier)
{
    QVariantMap bindings;
    // Surrounding and repeated spaces yield no words, so this text gives two: w0 is o'Br%ien and
    // w1 is 555-01. Quote and percent sign stay in the values unescaped, because the qualifier
    // refers to them only as $w0 and $w1.
    const QString qualifier = DLQuickSearchView::qualifierForSearchString("  o'Br%ien  555-01 ", &bindings);
    EXPECT_FALSE(qualifier.contains("Br")) << qualifier.toStdString();
    EXPECT_FALSE(qualifier.contains("555")) << qualifier.toStdString();
    EXPECT_EQ(bindings, (QVariantMap{{"w0", "o'Br%ien"}, {"w1", "555-01"}}));
    // 555-01 contains digits, so it is also compared with the start of the phone numbers.
    EXPECT_TRUE(qualifier.contains("ANY phones.phoneNumber BEGINSWITH[d] $w1"));
    EXPECT_FALSE(qualifier.contains("BEGINSWITH[d] $w0")) << "a word without digits is not looked up in phones";
    QVariantMap none;
    // Spaces alone make no word and so no condition.
    EXPECT_TRUE(DLQuickSearchView::qualifierForSearchString("   ", &none).isEmpty());
}

TEST(DLContactQuickSearch, TypingNarrowsArrowsAndReturnSelectTheContactAndItsTabs)
{
    SignedIn s;
    QTest::keyClicks(s.field, "mi");
    EXPECT_TRUE(s.search->popover()->isShown());
    const QStringList broad = s.shownNames();
    ASSERT_FALSE(broad.isEmpty());
    // A match may come from the first name, the last name or the organization's name, so each row
    // needs only one of the three to begin with "mi", in any case.
    for (const QVariant& item : s.search->resultsView()->queryResults()->queryItems()) {
        auto* contact = qobject_cast<GWContact*>(item.value<DLPObject*>());
        const QStringList keys{contact->firstName(), contact->lastName(),
                               contact->valueForKeyPath("organization.name").toString()};
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const QString& k) {
            return k.startsWith("mi", Qt::CaseInsensitive);
        })) << keys.join(", ").toStdString();
    }

    QTest::keyClicks(s.field, " em"); // every word must match: Emma Miller
    const QStringList narrow = s.shownNames();
    ASSERT_FALSE(narrow.isEmpty());
    // Another word can only remove rows. "em" fits Emma and "mi" fits Miller, so the words may
    // match different fields.
    EXPECT_LT(narrow.size(), broad.size());
    for (const QString& name : narrow)
        EXPECT_EQ(name, "Emma Miller");

    // The first row is selected; Down moves on, Up comes back, Return takes it.
    QTest::keyClick(s.field, Qt::Key_Backspace);
    QTest::keyClick(s.field, Qt::Key_Backspace);
    QTest::keyClick(s.field, Qt::Key_Backspace);
    // The three backspaces took " em" away again, so these are the rows for "mi". They are kept
    // now because the choice below closes the popover.
    const QList<QVariant> items = s.search->resultsView()->queryResults()->queryItems();
    ASSERT_GE(items.size(), 2);
    QTest::keyClick(s.field, Qt::Key_Down);
    QTest::keyClick(s.field, Qt::Key_Down);
    QTest::keyClick(s.field, Qt::Key_Up);
    // The selection went from row 0 to 1, to 2 and back to 1, so index 1 is expected.
    EXPECT_EQ(s.search->resultsView()->selectedObjectForDetailView(), items[1].value<DLPObject*>());
    QTest::keyClick(s.field, Qt::Key_Return);
    auto* chosen = qobject_cast<GWContact*>(items[1].value<DLPObject*>());
    EXPECT_FALSE(s.search->popover()->isShown());
    // The choice replaces the window's selection, and the detail tabs follow it to the same
    // contact.
    EXPECT_EQ(s.window->selectedContacts(), QList<GWContact*>{chosen});
    EXPECT_EQ(s.window->detailTabs()->model(), chosen);
    EXPECT_EQ(s.window->detailTabs()->count(), 2);
    EXPECT_EQ(s.window->detailTabs()->tabText(0), "Phones");
    EXPECT_EQ(s.window->detailTabs()->tabText(1), "Notes (newest first)");
    EXPECT_EQ(s.window->shownPhones().size(), chosen->phones().size());
}

TEST(DLContactQuickSearch, EmptyResultEscapeAndDoubleClick)
{
    SignedIn s;
    // Kept for comparison: neither a search without a result nor Escape may touch the selection.
    const QList<GWContact*> before = s.window->selectedContacts();
    // Quote, backslash and the LIKE wildcards % and _ must count as plain characters. Read as a
    // wildcard, a lone % would match every contact instead of none.
    for (const char* nothing : {"zzq", "'", "%", "_", "\\", "50%"}) {
        s.field->clear();
        QTest::keyClicks(s.field, nothing);
        EXPECT_TRUE(s.shownNames().isEmpty()) << nothing;
        EXPECT_TRUE(s.search->resultsView()->statusText().startsWith("No contact matches")) << nothing;
        // Return with nothing to choose clears the field and changes nothing.
        QTest::keyClick(s.field, Qt::Key_Return);
        EXPECT_TRUE(s.field->text().isEmpty());
        EXPECT_FALSE(s.search->popover()->isShown());
        EXPECT_EQ(s.window->selectedContacts(), before);
    }

    QTest::keyClicks(s.field, "park");
    EXPECT_TRUE(s.search->popover()->isShown());
    // There are hits this time, and Escape still chooses none of them, where Return would have
    // taken the selected row.
    QTest::keyClick(s.field, Qt::Key_Escape);
    EXPECT_TRUE(s.field->text().isEmpty());
    EXPECT_FALSE(s.search->popover()->isShown());
    EXPECT_EQ(s.window->selectedContacts(), before);

    QTest::keyClicks(s.field, "park");
    QListView* table = s.search->resultsView()->resultsTable();
    // The second row, because the first is selected from the start and would not show that the
    // click decides.
    const QModelIndex second = table->model()->index(1, 0);
    ASSERT_TRUE(second.isValid());
    const QRect rect = table->visualRect(second);
    // visualRect gives viewport coordinates, and an item view receives its mouse events there, so
    // the clicks go to the viewport rather than to the list itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    auto* chosen = qobject_cast<GWContact*>(second.data(DLQuickSearchQueryResults::ObjectRole).value<DLPObject*>());
    EXPECT_EQ(s.window->selectedContacts(), QList<GWContact*>{chosen});
}

// Contacts whose own names begin with every typed word come before those found only through
// their organization, also when more contacts match than the list shows.
TEST(DLContactQuickSearch, ContactsNamedByEveryWordComeFirst)
{
    SignedIn s;
    DLPObjectContext* context = s.window->objectContext();
    // The organization may be null, in which case the contact is left without one.
    auto add = [&](const QString& first, const QString& last, DLPObject* organization) {
        DLPObject* contact = context->createObjectForEntityNamed("Contact");
        contact->setValueForKey(first, "firstName");
        contact->setValueForKey(last, "lastName");
        if (organization)
            contact->setValueForKey(QVariant::fromValue(organization), "organization");
    };
    // Her own name fits both "ann" and "mil", while "kes" can reach her only through the
    // organization.
    add("Annika", "Mills", context->objectsForEntityNamed("Organization", "name = 'Kestrel Software'").value(0));
    DLPObject* zephyr = context->createObjectForEntityNamed("Organization");
    zephyr->setValueForKey("Zephyr Labs", "name");
    // Ten more than the list can show, all found by "ze" through Zephyr Labs only. The numbers are
    // padded to two digits, so that "02" sorts before "10" as text.
    for (int i = 0; i < DLQuickSearchView::ResultLimit + 10; ++i)
        add("Sam", QStringLiteral("Worker %1").arg(i, 2, 10, QLatin1Char('0')), zephyr);
    // Created after the workers, so neither the order of creation nor the limit may keep her from
    // the top.
    add("Zelda", "Quinn", nullptr);
    context->saveChanges();

    struct Case
    {
        const char* typed;
        QStringList firstRows;
    };
    // For "ann mil", Ann Miller and Annika Mills carry both words in their names; the other four
    // lack a name beginning with "mil" and follow. Word order and case make no difference. For
    // "ann" alone all six match by name and are ordered by last name, so Meyer moves ahead of
    // Miller.
    const QList<Case> cases{
        {"ann mil", {"Ann Miller", "Annika Mills", "Ann Meyer", "Ann Novak", "Ann Olsen", "Ann Park"}},
        {"MIL ann", {"Ann Miller", "Annika Mills", "Ann Meyer", "Ann Novak", "Ann Olsen", "Ann Park"}},
        {"ann", {"Ann Meyer", "Ann Miller", "Annika Mills", "Ann Novak", "Ann Olsen", "Ann Park"}},
        {"ann kes", {"Annika Mills"}},
        {"ze", {"Zelda Quinn", "Sam Worker 00", "Sam Worker 01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        s.field->clear();
        QTest::keyClicks(s.field, c.typed);
        // Only the leading rows are compared, as many as the case lists; further rows may follow.
        EXPECT_EQ(s.shownNames().mid(0, c.firstRows.size()), c.firstRows) << s.shownNames().join(", ").toStdString();
    }
    // More match than are shown: the list is full and says so, the name match still on top.
    EXPECT_EQ(s.shownNames().size(), DLQuickSearchView::ResultLimit);
    // This needs "ze" to be the last case, as the field still holds it: the workers and Zelda make
    // at least eleven matches more than the limit.
    EXPECT_TRUE(s.search->resultsView()->hasMoreResults());
}
