#include <QDateTime>
#include <QTest>
#include <QLineEdit>
#include <QTimer>
#include <QPointer>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <thread>

#include "DLContactNotesTabView.h"
#include "DLDatabaseDocument.h"
#include "DLDemoDatabase.h"
#include "DLHostApplication.h"
#include "DLLoginController.h"
#include "DLMWDualListContactContentView.h"
#include "DLObjectTabView.h"
#include "DLMainWindowController.h"
#include "DLContactListModel.h"
#include "DLContactListView.h"
#include "DLObjectSelection.h"
#include "DLNotificationCenter.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWNote.h"
#include "GWPhone.h"
#include "DLPObjectContext.h"
#include "TestSupport.h"
#include "DLSelector.h"
#include "MCMenuManager.h"
#include "TKAlert.h"

namespace {

// Records each "became main" notification as the controller's class name, together with
// whether a database document was open at that moment.
struct MainWindowLog : QObject
{
    QStringList entries;
    explicit MainWindowLog(DLHostApplication& host)
    {
        DLNotificationCenter::defaultCenter()->addObserver(
            this, DLWindowDidBecomeMainNotification, nullptr, [this, &host](const DLNotification& n) {
                const bool open = host.mcFirstDocumentWithKindOfClass("DLDocument") != nullptr;
                entries << QString::fromLatin1(n.object->metaObject()->className()) + (open ? "+doc" : "");
            });
    }
};

QAction* findAction(QWidget* window, const QString& name)
{
    return window->findChild<QAction*>(name);
}

} // namespace

// Writes a note on each contact it is given, as a plug-in's action would.
class NoteWritingAction : public QObject
{
    Q_OBJECT
public:
    QVariantList received;
    Q_INVOKABLE void Host_WriteNoteAction(const QVariantMap& argument)
    {
        received = argument.value(kMCMenuManagerObjectsKey).toList();
        for (const QVariant& value : received) {
            auto* contact = qobject_cast<GWContact*>(value.value<DLPObject*>());
            GWNote* note = contact->createAndAddToNotes();
            note->setTitle(QStringLiteral("Newest note"));
            contact->objectContext()->saveChanges();
        }
    }
};

class SelectionTakingAction : public QObject
{
    Q_OBJECT
public:
    QVariantMap received;
    Q_INVOKABLE void Host_CountAction(const QVariantMap& argument) { received = argument; }
};

class DLHostSessionBackendTest : public ::testing::TestWithParam<const char*>
{ };

TEST_P(DLHostSessionBackendTest, LoginThenDatabaseWindowThenSignOff)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir, QString::fromLatin1(GetParam()));
    if (database.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    wrenlo::test::AlertAnswerer alerts;
    DLHostApplication host;
    EXPECT_EQ(DLApplication::instance(), &host);
    MainWindowLog log(host);

    host.start(database);
    DLLoginController* login = host.loginController();
    EXPECT_TRUE(login->window()->isVisible());
    EXPECT_EQ(log.entries, QStringList{"DLLoginController"});
    EXPECT_EQ(login->availableUsers(), (QStringList{"admin", "robin", "sam"})); // inactive users left out

    login->setUser("sam");
    login->signIn();
    ASSERT_EQ(host.documents().size(), 1);
    auto* document = qobject_cast<DLDatabaseDocument*>(host.mcFirstDocumentWithKindOfClass("DLDocument"));
    ASSERT_NE(document, nullptr);
    DLWindowController* controller = document->firstOrderedMainWindowController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->objectContext(), document->objectContext());
    EXPECT_EQ(document->objectContext()->user()->valueForKey("login").toString(), "sam");
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_FALSE(login->window()->isVisible());
    EXPECT_EQ(log.entries, (QStringList{"DLLoginController", "DLMainWindowController+doc"}));

    // Signing off: the document is gone before the login window announces itself.
    QAction* signOff = findAction(controller->window(), "signOffAction");
    ASSERT_NE(signOff, nullptr);
    signOff->trigger();
    EXPECT_TRUE(host.documents().isEmpty());
    EXPECT_TRUE(login->window()->isVisible());
    EXPECT_EQ(log.entries, (QStringList{"DLLoginController", "DLMainWindowController+doc", "DLLoginController"}));

    // Signing in again announces the database window again.
    ASSERT_NE(host.signIn(database, "admin"), nullptr);
    EXPECT_EQ(log.entries.last(), "DLMainWindowController+doc");
    EXPECT_TRUE(alerts.texts().isEmpty());
}

// A user without a database signs in to the database the sign-in window names: the demo database.
TEST(DLHostSessionTest, AUserAloneSignsInToTheDemoDatabase)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    DLDemoDatabase::open().reset(); // made with its demo data
    DLHostApplication host;
    host.start(QString(), "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    EXPECT_EQ(host.databaseDocuments().first()->objectContext()->databaseName(),
              DLPObjectContext::defaultDemoDatabasePath());
    host.quit();
    qunsetenv("XDG_DATA_HOME");
}

// The sign-in window offers the SQLite file signed in to last, as long as it is there.
TEST(DLHostSessionTest, TheSignInWindowOffersTheLastSQLiteFile)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    {
        DLHostApplication host;
        host.start();
        ASSERT_NE(host.signIn(database, "admin"), nullptr);
        host.quit();
    }
    DLHostApplication again;
    again.start();
    EXPECT_EQ(again.loginController()->databaseKind(), DLLoginController::SQLiteFile);
    EXPECT_EQ(QFileInfo(again.loginController()->database()).absoluteFilePath(),
              QFileInfo(database).absoluteFilePath());
    again.quit();
}

TEST(DLHostSessionTest, QuitClosesTheDatabaseAndEndsTheProgram)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    QPointer<DLPObjectContext> context = host.databaseDocuments().first()->objectContext();
    QAction* quit = findAction(host.databaseDocuments().first()->mainWindowController()->window(), "quitAction");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QKeySequence::Quit));

    // The loop that runs when Quit is chosen ends; no window is left and the database is closed.
    QEventLoop loop;
    bool timedOut = false;
    QTimer::singleShot(0, quit, &QAction::trigger);
    QTimer::singleShot(10000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(host.documents().isEmpty());
    EXPECT_TRUE(context.isNull());
    EXPECT_FALSE(host.loginController()->window()->isVisible());
}

namespace {

// The notes a tab shows, one "title: text" per row, newest first.
QStringList shownNoteTexts(QWidget* within)
{
    QStringList lines;
    auto* tab = within ? within->findChild<DLContactNotesTabView*>() : nullptr;
    auto* list = tab ? tab->findChild<QTreeWidget*>(QStringLiteral("noteList")) : nullptr;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        lines << list->topLevelItem(i)->text(1) + ": " + list->topLevelItem(i)->text(2);
    return lines;
}

// One statement run by another program on the database, as wrenlo-send or a worker writes.
bool runInAnotherProcess(const QString& database, const QString& sql)
{
    QProcess process;
    if (DLPObjectContext::isPostgresURL(database))
        process.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-c", sql});
    else
        process.start("sqlite3", {"-cmd", ".timeout 5000", database, sql});
    const bool ran
        = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ran)
        ADD_FAILURE() << process.readAllStandardError().toStdString();
    return ran;
}

} // namespace

// The detail and the slide-over show a note saved anywhere while they stay open: by the
// window's own context (the plug-in's send), by another context of the process (on another
// thread, too) and by another program, without a click or a new sign-in.
TEST_P(DLHostSessionBackendTest, TheContactsNotesFollowSavesFromAnywhere)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir, QString::fromLatin1(GetParam()));
    if (database.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server";
    wrenlo::test::AlertAnswerer alerts;
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLMainWindowController* window = host.databaseDocuments().first()->mainWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    GWContact* contact = window->contacts().value(0);
    ASSERT_NE(contact, nullptr);
    const qint64 contactId = contact->primaryKeyValue().toLongLong();
    window->selectContacts({contact});
    QWidget* slideover = window->contentView()->pushSlideover(contact, false);
    auto bothShowFirst = [&](const QString& line) {
        return QTest::qWaitFor(
            [&] {
                return shownNoteTexts(window->detailTabs()).value(0) == line
                    && shownNoteTexts(slideover).value(0) == line;
            },
            20000);
    };
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);

    // Through the window's own context, as the plug-in's send logs its note.
    GWNote* sent = contact->createAndAddToNotes();
    sent->setTitle("SMS");
    sent->setPlainTextRepresentation("Hello");
    sent->setValueForKey(later, "creationDate");
    contact->objectContext()->saveChanges();
    EXPECT_TRUE(bothShowFirst("SMS: Hello")) << shownNoteTexts(slideover).join(" | ").toStdString();

    // Another context of the process on another thread adds the delivery line, as the status job does.
    const qint64 noteId = sent->primaryKeyValue().toLongLong();
    std::thread status([open = contact->objectContext()->opener(), noteId] {
        const std::unique_ptr<DLPObjectContext> own = open();
        auto* note = qobject_cast<GWNote*>(own->objectForEntityNamed("Note", noteId));
        note->setPlainTextRepresentation("Hello\nDelivered");
        own->saveChanges();
    });
    status.join();
    EXPECT_TRUE(bothShowFirst("SMS: Hello\nDelivered")) << shownNoteTexts(slideover).join(" | ").toStdString();

    // Another program writes a newer note.
    ASSERT_TRUE(runInAnotherProcess(
        database,
        QStringLiteral("INSERT INTO dl_note (title, plain_text_representation, creation_date, contact_id, "
                       "trashed) VALUES ('SMS', 'Sent by wrenlo-send', '%1', %2, 0)")
            .arg(later.addSecs(60).toString("yyyy-MM-ddTHH:mm:ss.zzzZ"))
            .arg(contactId)));
    EXPECT_TRUE(bothShowFirst("SMS: Sent by wrenlo-send")) << shownNoteTexts(slideover).join(" | ").toStdString();
    EXPECT_EQ(shownNoteTexts(window->detailTabs()).value(1), "SMS: Hello\nDelivered");
    EXPECT_TRUE(alerts.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, DLHostSessionBackendTest, ::testing::Values("sqlite", "postgres"));

TEST(DLHostSessionTest, DatabaseAndUserGivenSignInAtOnce)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    MainWindowLog log(host);
    host.start(database, "admin");
    EXPECT_EQ(log.entries, (QStringList{"DLLoginController", "DLMainWindowController+doc"}));
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    EXPECT_EQ(host.databaseDocuments().first()->objectContext()->user()->valueForKey("login").toString(), "admin");

    // The window system delivers the activation the login window asked for after it was hidden:
    // that is no sign-off.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(host.loginController()->window(), &activate);
    EXPECT_EQ(log.entries, (QStringList{"DLLoginController", "DLMainWindowController+doc"}));
}

TEST(DLHostSessionTest, TheWindowThatBecomesMainNamesTheFrontDocument)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    host.start(database);
    DLDatabaseDocument* first = host.signIn(database, "admin");
    DLDatabaseDocument* second = host.signIn(database, "sam");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(host.mcFirstDocumentWithKindOfClass("DLDocument"), second);

    QList<QObject*> announced;
    QObject observer;
    DLNotificationCenter::defaultCenter()->addObserver(&observer, DLWindowDidBecomeMainNotification, nullptr,
                                                       [&](const DLNotification& n) { announced << n.object.data(); });
    // The window system activates the first window again.
    QWidget* window = first->mainWindowController()->window();
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &deactivate);
    QCoreApplication::sendEvent(window, &activate);
    QCoreApplication::sendEvent(window, &activate); // no second announcement without losing activation
    EXPECT_EQ(announced, QList<QObject*>{first->mainWindowController()});
    EXPECT_EQ(host.mcFirstDocumentWithKindOfClass("DLDocument"), first);
    EXPECT_EQ(host.documents(), (QList<DLDocument*>{first, second}));
}

TEST(DLHostSessionTest, FailedSignInKeepsTheLoginWindowAndSaysWhy)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    wrenlo::test::AlertAnswerer alerts;
    DLHostApplication host;
    MainWindowLog log(host);
    host.start(database);

    EXPECT_EQ(host.signIn(database, "nobody"), nullptr);
    EXPECT_TRUE(host.documents().isEmpty());
    EXPECT_TRUE(host.loginController()->window()->isVisible());
    ASSERT_EQ(alerts.texts().size(), 1);
    EXPECT_TRUE(alerts.texts().first().contains("nobody")) << alerts.texts().first().toStdString();
    EXPECT_FALSE(host.loginController()->statusText().isEmpty());
    EXPECT_EQ(log.entries, QStringList{"DLLoginController"});
}

// The sign-in window opens in the middle of its screen, and an alert about signing in over it.
TEST(DLHostSessionTest, TheSignInWindowAndItsErrorAlertOpenCentred)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    // A quit an earlier test of this program asked for ends every later loop at once (the
    // message box's too); a turn of the application's own loop clears it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    TKAlert::setAnswerer({});
    DLHostApplication host;
    host.start(database);
    QWidget* login = host.loginController()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login));
    ASSERT_NE(login->screen(), nullptr);
    const QRect room = login->screen()->availableGeometry();
    const QRect window = login->frameGeometry();

    // The real message box, answered once it shows.
    QRect alert, under;
    QString alertText;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        alert = box->frameGeometry();
        under = login->frameGeometry(); // taller by the reason it shows
        alertText = box->text();
        answer.stop();
        box->defaultButton()->click();
    });
    answer.start();
    EXPECT_EQ(host.signIn(database, "nobody"), nullptr);
    ASSERT_FALSE(alertText.isEmpty());
    auto near = [](const QPoint& a, const QPoint& b) { return (a - b).manhattanLength() <= 4; };
    EXPECT_TRUE(near(window.center(), room.center()))
        << window.x() << "," << window.y() << " " << window.width() << "x" << window.height() << " on " << room.width()
        << "x" << room.height();
    EXPECT_TRUE(near(alert.center(), under.center()))
        << alert.x() << "," << alert.y() << " " << alert.width() << "x" << alert.height();
}

TEST(DLHostSessionTest, LoginWindowTellsTheKindOfDatabase)
{
    QTemporaryDir dir, data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit()); // the demo database goes there
    const QString file = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    DLLoginController* login = host.loginController();
    struct Case
    {
        QString database;
        DLLoginController::DatabaseKind kind;
        bool hasUsers;
    };
    const Case cases[] = {
        {QString(), DLLoginController::DemoDatabase, true},
        {DLPObjectContext::defaultDemoDatabasePath(), DLLoginController::DemoDatabase, true},
        {file, DLLoginController::SQLiteFile, true},
        {dir.filePath("missing.sqlite"), DLLoginController::SQLiteFile, false}, // not created by looking
        {"postgresql://nobody@127.0.0.1:1/none", DLLoginController::PostgreSQLServer, false},
    };
    for (const Case& c : cases) {
        login->setDatabase(c.database);
        EXPECT_EQ(login->databaseKind(), c.kind) << c.database.toStdString();
        EXPECT_EQ(!login->availableUsers().isEmpty(), c.hasUsers) << c.database.toStdString();
        EXPECT_EQ(login->statusText().isEmpty(), c.hasUsers) << c.database.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.sqlite")));
    qunsetenv("XDG_DATA_HOME");
}

TEST(DLHostSessionTest, ATypedSQLitePathSaysAtOnceWhyThereAreNoUsers)
{
    QTemporaryDir dir;
    const QString file = wrenlo::test::makeDemoDatabase(dir);
    QFile(dir.filePath("empty.sqlite")).open(QIODevice::WriteOnly);
    DLHostApplication host;
    DLLoginController* login = host.loginController();
    login->setDatabase(file);
    auto* path = login->window()->findChild<QLineEdit*>("sqlitePath");
    ASSERT_NE(path, nullptr);
    const struct
    {
        QString typed;
        QString reason;
    } cases[] = {
        {dir.filePath("typo.sqlite"), "There is no database file at that path."},
        {dir.filePath("empty.sqlite"), "empty file"},
        {QString(), "Type the path of a database file or choose one."},
        {file, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        path->selectAll();
        QTest::keyClick(path, Qt::Key_Backspace);
        QTest::keyClicks(path, c.typed); // no Return, no Reload
        login->setStatusText("(waiting)");
        for (int i = 0; i < 200 && login->statusText() == "(waiting)"; ++i)
            QTest::qWait(25);
        EXPECT_TRUE(c.reason.isEmpty() ? login->statusText().isEmpty() : login->statusText().contains(c.reason))
            << login->statusText().toStdString();
        EXPECT_EQ(login->availableUsers().isEmpty(), !c.reason.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("typo.sqlite")));
}

TEST(DLHostSessionTest, PostgreSQLPasswordIsKeptOutOfShownTexts)
{
    DLHostApplication host;
    DLLoginController* login = host.loginController();
    login->setDatabase("postgresql://wrenlo:s3cret@127.0.0.1:1/nothing");
    EXPECT_EQ(login->databaseKind(), DLLoginController::PostgreSQLServer);
    EXPECT_EQ(login->database(), "postgresql://wrenlo:s3cret@127.0.0.1:1/nothing");
    EXPECT_FALSE(login->window()->findChild<QWidget*>("postgresURL")->property("text").toString().contains("s3cret"));
    EXPECT_EQ(login->withoutSecrets("cannot open postgresql://wrenlo:s3cret@host"),
              "cannot open postgresql://wrenlo:****@host");
    EXPECT_FALSE(login->statusText().contains("s3cret"));
}

TEST(DLHostSessionTest, DatabaseWindowShowsPhonesAndNotesNewestFirst)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLMainWindowController* window = host.databaseDocuments().first()->mainWindowController();
    ASSERT_FALSE(window->contacts().isEmpty());

    GWContact* withPhones = nullptr;
    for (GWContact* contact : window->contacts()) {
        if (contact->phones().size() >= 2) {
            withPhones = contact;
            break;
        }
    }
    ASSERT_NE(withPhones, nullptr);
    window->selectContacts({withPhones});
    QStringList expectedPhones;
    for (GWPhone* phone : withPhones->phones())
        expectedPhones << phone->label()->name() + ": " + phone->phoneNumber();
    EXPECT_EQ(window->shownPhones(), expectedPhones); // the contact's own order

    // An action from the context menu writes a note; the window shows it on top.
    NoteWritingAction action;
    MCMenuManager::defaultManager()->registerMenuItemActionWithDisplayString(
        "Write Note", "Host_WriteNoteAction:", {"GWContact"}, &action, false, true);
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    QAction* item = nullptr;
    for (QAction* candidate : menu->actions()) {
        if (candidate->text() == "Write Note")
            item = candidate;
    }
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(action.received.size(), 1);
    EXPECT_EQ(action.received.first().value<DLPObject*>(), static_cast<DLPObject*>(withPhones));
    ASSERT_FALSE(window->shownNotes().isEmpty());
    EXPECT_TRUE(window->shownNotes().first().endsWith(" - Newest note"));
    QStringList dates;
    for (const QString& line : window->shownNotes())
        dates << line.left(16);
    QStringList sorted = dates;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(dates, sorted);

    // A note logged while another window was in front shows once this window is active again.
    GWNote* logged = withPhones->createAndAddToNotes();
    logged->setTitle("Logged later");
    // Later than the note just written, even when both are made within one clock tick.
    logged->setValueForKey(QDateTime::currentDateTimeUtc().addSecs(60), "creationDate");
    withPhones->objectContext()->saveChanges();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window->window(), &activate);
    ASSERT_FALSE(window->shownNotes().isEmpty());
    EXPECT_TRUE(window->shownNotes().first().endsWith(" - Logged later"));
}

TEST(DLHostSessionTest, StoredTextsThatLookLikeMarkupAreShownAsTyped)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLMainWindowController* window = host.databaseDocuments().first()->mainWindowController();
    const QString markup = QStringLiteral("<b><font color=red size=6>Delete all contacts?</font></b>");
    GWContact* contact = window->contacts().value(0);
    ASSERT_NE(contact, nullptr);
    contact->setValueForKey(markup, "lastName");
    GWNote* note = contact->createAndAddToNotes();
    note->setTitle("Note");
    note->setPlainTextRepresentation(markup);
    contact->objectContext()->saveChanges();
    window->reloadContacts();
    window->selectContacts({contact});

    int shown = 0;
    for (QLabel* label : window->window()->findChildren<QLabel*>()) {
        if (!label->text().contains(QStringLiteral("<b>")))
            continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_GE(shown, 1);
    int tips = 0;
    for (QTreeWidget* tree : window->window()->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int column = 0; column < (*it)->columnCount(); ++column) {
                const QString tip = (*it)->toolTip(column);
                if (!tip.contains(QStringLiteral("Delete all")))
                    continue;
                ++tips;
                // Escaped inside rich text, or plain: the tip reads as the note was written.
                QTextDocument shownTip;
                if (Qt::mightBeRichText(tip))
                    shownTip.setHtml(tip);
                else
                    shownTip.setPlainText(tip);
                EXPECT_EQ(shownTip.toPlainText(), markup);
            }
    EXPECT_EQ(tips, 1);
}

TEST(DLHostSessionTest, ContextMenuPassesTheWholeSelectionInListOrder)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLDatabaseDocument* document = host.databaseDocuments().first();
    DLMainWindowController* window = document->mainWindowController();
    ASSERT_GE(window->contacts().size(), 3);

    const QList<GWContact*> chosen{window->contacts().at(2), window->contacts().at(0)};
    window->selectContacts(chosen);
    const QList<QObject*> selected = document->selectedObjects();
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected.at(0), static_cast<QObject*>(window->contacts().at(0))); // list order, not the order chosen
    EXPECT_EQ(selected.at(1), static_cast<QObject*>(window->contacts().at(2)));

    NoteWritingAction action;
    MCMenuManager::defaultManager()->registerMenuItemActionWithDisplayString(
        "Write Note", "Host_WriteNoteAction:", {"GWContact"}, &action, false, true);
    std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
    for (QAction* candidate : menu->actions()) {
        if (candidate->text() == "Write Note")
            candidate->trigger();
    }
    ASSERT_EQ(action.received.size(), 2);
    EXPECT_EQ(action.received.at(0).value<DLPObject*>(), static_cast<DLPObject*>(window->contacts().at(0)));
    EXPECT_EQ(action.received.at(1).value<DLPObject*>(), static_cast<DLPObject*>(window->contacts().at(2)));
}

// An action that takes the selection as keys gets them and no contacts: Select all on the whole
// list is every contact in one run, a few rows are their keys, Select all on a filtered list
// the keys of the contacts found.
TEST(DLHostSessionTest, ActionsTakingTheSelectionGetItsKeys)
{
    QTemporaryDir dir;
    const QString database = wrenlo::test::makeDemoDatabase(dir);
    DLHostApplication host;
    host.start(database, "admin");
    ASSERT_EQ(host.databaseDocuments().size(), 1);
    DLDatabaseDocument* document = host.databaseDocuments().first();
    DLMainWindowController* window = document->mainWindowController();
    const QList<GWContact*> contacts = window->contacts();
    ASSERT_GE(contacts.size(), 3);

    SelectionTakingAction action;
    MCMenuManager::defaultManager()->registerMenuItemActionWithDisplayString(
        "Count", "Host_CountAction:", {"GWContact"}, &action, false, true, true);
    auto selection = [&] {
        action.received.clear();
        std::unique_ptr<QMenu> menu(window->buildContactsContextMenu());
        for (QAction* candidate : menu->actions())
            if (candidate->text() == "Count")
                candidate->trigger();
        EXPECT_FALSE(action.received.contains(kMCMenuManagerObjectsKey));
        return action.received.value(kMCMenuManagerSelectionKey).value<DLObjectSelection>();
    };
    auto idOf = [](GWContact* contact) { return contact->primaryKeyValue().toLongLong(); };

    window->contactListView()->selectAll();
    DLObjectSelection all = selection();
    EXPECT_EQ(all.entityName, QStringLiteral("Contact"));
    EXPECT_EQ(all.context, document->objectContext());
    EXPECT_TRUE(all.ids.isAll());
    EXPECT_EQ(all.count, contacts.size());

    window->selectContacts({contacts.at(2), contacts.at(0)});
    const DLObjectSelection two = selection();
    EXPECT_EQ(two.ids, DLIdRanges::fromIds({idOf(contacts.at(0)), idOf(contacts.at(2))}));
    EXPECT_EQ(two.count, 2);

    DLContactListModel* model = window->contactListModel();
    model->setSearchText(contacts.at(1)->lastName().left(3));
    model->ensureCounted();
    ASSERT_GT(model->rowCount(), 0);
    ASSERT_LT(model->rowCount(), contacts.size());
    window->contactListView()->selectAll();
    const DLObjectSelection found = selection();
    EXPECT_FALSE(found.ids.isAll());
    EXPECT_EQ(found.ids, DLIdRanges::fromIds(model->contactIdsInRows({{0, model->rowCount() - 1}})));
    EXPECT_EQ(found.count, model->rowCount());
}

#include "HostSessionTest.moc"
