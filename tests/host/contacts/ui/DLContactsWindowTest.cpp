/*
 * Drives the contacts window's editor dialog, trash dialog and import dialog against a demo
 * database, once per backend named at the end. The fixture builds the database first, then a
 * document on it, and takes the window controller from that document. Each test works through the
 * window's object context, so a dialog and the counts beside it see the same data. The editor test
 * also opens a second context on the database to read back what was stored.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "TestSupport.h"
#include "DLPObjectContext.h"
#include "GWEntities.h"
#include "TKAlert.h"
#include "DLContactListView.h"
#include "DLContactEditorDialog.h"
#include "DLContactImporter.h"
#include "DLContactsWindowSupport.h"
#include "DLDatabaseDocument.h"
#include "DLImportContactsDialog.h"
#include "DLMainWindowController.h"
#include "DLTrashedContactsDialog.h"
#include "GWContact.h"
#include "GWPhone.h"

namespace {

class ContactsWindow : public ::testing::TestWithParam<QString>
{
protected:
    void SetUp() override
    {
        // An empty name means this backend cannot be reached. The skip returns from SetUp with the
        // document and window still null, and the test body does not run.
        database = wrenlo::test::makeDemoDatabase(dir, GetParam());
        if (database.isEmpty())
            GTEST_SKIP() << "no PostgreSQL test server (WRENLO_TEST_PG_URL)";
        document = std::make_unique<DLDatabaseDocument>(database, QStringLiteral("admin"));
        window = document->mainWindowController();
        support = new DLContactsWindowSupport(window);
    }

    // Puts a file into the fixture's temporary directory. The local QFile closes on return, so the
    // content is flushed before a reader opens the path.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    qint64 contactCount() { return window->objectContext()->resultCountForEntityNamed("Contact"); }

    // Declared before the document on purpose: members are destroyed in reverse order, so the
    // document is gone before the directory is deleted.
    QTemporaryDir dir;
    QString database;
    std::unique_ptr<DLDatabaseDocument> document;
    DLMainWindowController* window = nullptr;
    DLContactsWindowSupport* support = nullptr;
};

TEST_P(ContactsWindow, ANewContactKeepsAnUnreadableNumberAsTypedAndFlagsIt)
{
    // A null contact makes the editor start a new one, with one phone row ready. In that table
    // column 0 holds the label box and column 1 the number field.
    DLContactEditorDialog editor(window->objectContext(), nullptr, window->window());
    editor.field("firstName")->setText("Nora");
    editor.field("lastName")->setText("Quist");
    editor.field("email")->setText("nora@example");
    auto* number = qobject_cast<QLineEdit*>(editor.phoneTable()->cellWidget(0, 1));
    ASSERT_TRUE(number);
    number->setText("+1 202 555 0143");
    // Unreadable text is only flagged. The save further down succeeds with this row still flagged,
    // while an email without "@" blocks it.
    editor.addPhoneRow("Cabin", "ask the neighbour");
    EXPECT_EQ(editor.phoneFlags().value(0), "");
    EXPECT_TRUE(editor.phoneFlags().value(1).contains("not a number")) << editor.phoneFlags().value(1).toStdString();

    editor.field("email")->setText("nora example.com");
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(editor.problem().contains("@"));
    editor.field("email")->setText("nora@example.com");
    ASSERT_TRUE(editor.save()) << editor.problem().toStdString();

    // A second context reads the stored rows instead of the objects the editor has just changed in
    // the window's context.
    auto context = DLPObjectContext::open(database);
    auto* nora = static_cast<GWContact*>(context->objectsForEntityNamed("Contact", "lastName = 'Quist'").value(0));
    ASSERT_TRUE(nora);
    EXPECT_EQ(nora->valueForKey("email").toString(), "nora@example.com");
    ASSERT_EQ(nora->phones().size(), 2);
    EXPECT_EQ(nora->phones()[1]->phoneNumber(), "ask the neighbour");
    EXPECT_EQ(nora->phones()[1]->label()->name(), "Cabin");

    // Edited: the second phone goes, the first changes its label.
    DLContactEditorDialog again(
        window->objectContext(),
        static_cast<GWContact*>(
            window->objectContext()->objectsForEntityNamed("Contact", "lastName = 'Quist'").value(0)),
        window->window());
    ASSERT_EQ(again.phoneTable()->rowCount(), 2);
    qobject_cast<QComboBox*>(again.phoneTable()->cellWidget(0, 0))->setCurrentText("work");
    again.phoneTable()->removeRow(1);
    ASSERT_TRUE(again.save());
    // Both context and contact are fetched anew, because the earlier pair shows the state before
    // the second save.
    context = DLPObjectContext::open(database);
    nora = static_cast<GWContact*>(context->objectsForEntityNamed("Contact", "lastName = 'Quist'").value(0));
    ASSERT_EQ(nora->phones().size(), 1);
    EXPECT_EQ(nora->phones()[0]->label()->name(), "work");
}

TEST_P(ContactsWindow, DeleteMovesToTheTrashAndTheTrashRestoresWithTheNotes)
{
    const qint64 before = contactCount();
    window->selectContactsWithIds({1});
    // Counts the rows in the table directly, whatever state the contact is in.
    auto notesOfAnn = [&] {
        return window->objectContext()
            ->executeRawSQLValues("SELECT COUNT(*) FROM dl_note WHERE contact_id = 1")
            .value(0)
            .value(0)
            .toLongLong();
    };
    const qint64 notes = notesOfAnn();
    // With no notes at the start, the equal counts after the restore would prove nothing.
    ASSERT_GT(notes, 0);
    window->window()->show();
    support->action("trashContactsAction")->trigger(); // what Delete does in the window
    EXPECT_EQ(contactCount(), before - 1);
    DLTrashedContactsDialog trash(window->objectContext(), window->window());
    ASSERT_EQ(trash.list()->count(), 1);
    trash.list()->item(0)->setSelected(true);
    // The contact must come back under its old id 1, since the notes refer to it by contact_id.
    EXPECT_EQ(trash.restoreSelected(), QList<qint64>{1});
    EXPECT_EQ(trash.list()->count(), 0);
    EXPECT_EQ(contactCount(), before);
    EXPECT_EQ(notesOfAnn(), notes);
    ASSERT_TRUE(support->action("newContactAction"));
    EXPECT_EQ(support->action("newContactAction")->shortcut(), QKeySequence(QKeySequence::New));
}

TEST_P(ContactsWindow, ImportWithMappingPreviewDuplicateChoiceAndUndo)
{
    const qint64 before = contactCount();
    // The demo's Ann Miller has +1 555 100 1000; the file writes it without the "+".
    const QString path = write("shop.csv",
                               "Kunde;Vorname;Name;Telefon\n"
                               "1;Ann;Miller;+1 555 100 1000\n"
                               "2;Zed;Zimmer;+1 202 555 0177\n"
                               "3;;;\n");
    DLImportContactsDialog dialog(window->objectContext(), path, window->window());
    ASSERT_EQ(dialog.page(), DLImportContactsDialog::ColumnsPage);
    EXPECT_EQ(dialog.mapping().describe(), "Kunde=ignore, Vorname=firstName, Name=name, Telefon=phone");
    // Columns count from 0, so 2 is "Name" and 3 is "Telefon". The guessed mapping has to be
    // corrected before next() builds the preview from it.
    dialog.setField(2, "lastName");
    dialog.setField(3, "phone:mobile");
    dialog.next();
    ASSERT_EQ(dialog.page(), DLImportContactsDialog::PreviewPage);
    // The preview is made in the background; waiting this way keeps the event loop turning so that
    // it can finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isRunning(); }, 20000));
    EXPECT_EQ(dialog.previewTable()->rowCount(), 3);
    EXPECT_EQ(dialog.previewTable()->item(1, 1)->text(), "Zed Zimmer");
    ASSERT_EQ(dialog.duplicatesTable()->rowCount(), 1);
    EXPECT_EQ(dialog.duplicatesTable()->item(0, 2)->text(), "Ann Miller");
    dialog.setDuplicateAction(2, DLImportOptions::Update);
    dialog.next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.page() == DLImportContactsDialog::SummaryPage; }, 20000));
    // Of three rows Zed is added, Ann is updated and the empty one is rejected, so the contact
    // count grows by just one.
    EXPECT_EQ(dialog.summary().added, 1);
    EXPECT_EQ(dialog.summary().updated, 1);
    EXPECT_EQ(dialog.summary().rejectedCount, 1);
    EXPECT_TRUE(dialog.summaryText().contains("line 4:")) << dialog.summaryText().toStdString();
    EXPECT_EQ(contactCount(), before + 1);

    // Must exist before undoImport() is called, which puts up the question and needs an answer to
    // go on.
    wrenlo::test::AlertAnswerer alerts; // "Undo the import of shop.csv?" answered with Undo Import
    support->undoImport();
    EXPECT_EQ(alerts.texts().size(), 1);
    EXPECT_EQ(contactCount(), before);
    EXPECT_TRUE(DLContactImporter::imports(*window->objectContext()).value(0).undone);
}

// Gives each run a readable suffix such as "sqlite". GoogleTest accepts only letters, digits and
// underscores here, and the names must differ.
std::string backendName(const ::testing::TestParamInfo<QString>& info)
{
    return info.param.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ContactsWindow,
                         ::testing::Values(QStringLiteral("sqlite"), QStringLiteral("postgres")), backendName);

} // namespace
