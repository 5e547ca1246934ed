/*
 * Adds the contacts features to a main window: entries in its File and Edit menus, the dialogs and
 * file actions behind them, and a timer that syncs the address books. installForApplication() must
 * run before sign-in, because it waits for signedIn to make one support object for each window.
 * These objects are kept in a process-wide list, through which the shared context menu target
 * finds the window that holds the clicked contacts. Actions that change contacts finish in
 * contactsChanged(), which brings the window's list and details up to date.
 */
#include "DLContactsWindowSupport.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>

#include "DLAddressBooksDialog.h"
#include "DLBundle.h"
#include "DLCardDAVSync.h"
#include "DLContactDetailProviders.h"
#include "DLContactEditorDialog.h"
#include "DLContactExporter.h"
#include "DLContactImporter.h"
#include "DLDatabaseDocument.h"
#include "DLException.h"
#include "DLHostApplication.h"
#include "DLImportContactsDialog.h"
#include "DLMainWindowController.h"
#include "DLPObjectContext.h"
#include "DLSelector.h"
#include "DLTrashedContactsDialog.h"
#include "GWContact.h"
#include "MCMenuManager.h"
#include "TKAlert.h"

namespace {

// Delays in milliseconds: 30 seconds before the first sync, then 300 seconds counted from the end
// of each sync.
constexpr int kFirstSyncDelayMs = 30 * 1000;
constexpr int kSyncRepeatMs = 300 * 1000;

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}

// The support objects alive now. The list does not own them: each adds itself in its constructor
// and is taken out when it is destroyed.
QList<DLContactsWindowSupport*>& supports()
{
    static QList<DLContactsWindowSupport*> list;
    return list;
}

void alert(QWidget* parent, const QString& message, const QString& detail)
{
    TKAlert::warn(message, detail, parent);
}

// Finds the support whose window uses the same object context as the first object in the menu
// argument. The other objects are not looked at. Null when the argument holds no object or no
// window matches.
DLContactsWindowSupport* supportFor(const QVariantMap& argument)
{
    const QVariantList objects = argument.value(QString::fromLatin1(kMCMenuManagerObjectsKey)).toList();
    DLPObject* first = objects.isEmpty() ? nullptr : objects.first().value<DLPObject*>();
    // The parent is the window passed to the constructor, which is what makes the static_cast
    // valid.
    for (DLContactsWindowSupport* support : supports())
        if (first && support->parent()
            && static_cast<DLMainWindowController*>(support->parent())->objectContext() == first->objectContext())
            return support;
    return nullptr;
}

} // namespace

void DLContactsWindowSupport::installForApplication(DLHostApplication* application)
{
    // The forWindow() test keeps a window from getting a second set of menus and a second timer if
    // the signal comes again. The window becomes the QObject parent and so owns the new object.
    QObject::connect(application, &DLHostApplication::signedIn, application, [](DLDatabaseDocument* document) {
        if (document && document->mainWindowController() && !forWindow(document->mainWindowController()))
            new DLContactsWindowSupport(document->mainWindowController());
    });
    // Once per process: the contacts' context menu and the mark of contacts from an address book.
    static bool registered = false;
    if (!registered) {
        registered = true;
        DLContactDetailProviders::add([](GWContact* contact, QWidget* parent) -> QWidget* {
            // Without a context and a valid key there is nothing to look the book up by. Null
            // means that no mark is shown.
            if (!contact || !contact->objectContext() || !contact->primaryKeyValue().isValid())
                return nullptr;
            QString book;
            try {
                book = DLCardDAVSync::bookOfContact(*contact->objectContext(), contact->primaryKeyValue().toLongLong());
            } catch (const DLException&) {
                // A failed lookup is treated like a contact that belongs to no book.
                return nullptr;
            }
            if (book.isEmpty())
                return nullptr;
            auto* label = new QLabel(text("CardDAV.FromBook").arg(book), parent);
            label->setObjectName(QStringLiteral("addressBookMark"));
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("color: #555"));
            return label;
        });
        MCMenuManager* menus = MCMenuManager::defaultManager();
        // The action names match the methods of DLContactsMenuTarget, so they have to be renamed
        // together. The target is shared by all windows, which is why it works out the window from
        // the argument.
        menus->registerMenuItemActionWithDisplayString(
            text("Contacts.EditContact"), QStringLiteral("editContactAction:"), {QStringLiteral("GWContact")},
            DLContactsMenuTarget::instance(), false, false);
        menus->registerMenuItemActionWithDisplayString(
            text("Contacts.MoveToTrash"), QStringLiteral("trashContactsAction:"), {QStringLiteral("GWContact")},
            DLContactsMenuTarget::instance(), false, false);
    }
}

DLContactsWindowSupport* DLContactsWindowSupport::forWindow(DLMainWindowController* window)
{
    for (DLContactsWindowSupport* support : supports())
        if (support->parent() == window)
            return support;
    return nullptr;
}

DLContactsWindowSupport::DLContactsWindowSupport(DLMainWindowController* window)
    : QObject(window)
    , m_window(window)
{
    supports() << this;
    // By the time destroyed() is emitted this object is already being torn down, so the lambda
    // only compares the pointer and does not use the object behind it.
    connect(this, &QObject::destroyed, [this] { supports().removeAll(this); });
    auto* main = qobject_cast<QMainWindow*>(window->window());
    QMenuBar* bar = main->menuBar();
    // The first menu in the bar is taken to be File; an empty bar gets a new one.
    QMenu* file = bar->actions().isEmpty() ? bar->addMenu(text("Menu.File")) : bar->actions().first()->menu();
    // New entries go in front of what was the first entry, so they appear at the top in the order
    // of the calls below. In an empty menu `before` is null and insertAction() appends.
    QAction* before = file->actions().value(0);
    // Creates an action, inserts it and records it in m_actions, where action() finds it by object
    // name. The main window owns the action, while `this` is the context of the connection, so the
    // slot is no longer called once the support is gone.
    auto add = [&](QMenu* menu, QAction* beforeAction, const char* name, const char* key, const QKeySequence& shortcut,
                   auto slot) {
        auto* action = new QAction(text(key), main);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        menu->insertAction(beforeAction, action);
        m_actions << action;
        return action;
    };
    add(file, before, "newContactAction", "Contacts.NewContact", QKeySequence::New, [this] { newContact(); });
    file->insertSeparator(before);
    add(file, before, "importContactsAction", "Contacts.Import", {}, [this] { importContacts(); });
    add(file, before, "exportAllContactsAction", "Contacts.ExportAll", {}, [this] { exportContacts(false); });
    add(file, before, "exportSelectedContactsAction", "Contacts.ExportSelected", {}, [this] { exportContacts(true); });
    file->insertSeparator(before);
    add(file, before, "addressBooksAction", "Contacts.AddressBooks", {}, [this] { showAddressBooks(); });
    file->insertSeparator(before);

    auto* edit = new QMenu(text("Menu.Edit"), main);
    edit->setObjectName(QStringLiteral("editMenu"));
    // Inserting before the second entry puts Edit right after File: File, View becomes File, Edit,
    // View. If File stands alone this is null and Edit is appended.
    QAction* afterFile = bar->actions().value(1);
    bar->insertMenu(afterFile, edit);
    QAction* undo = add(edit, nullptr, "undoImportAction", "Contacts.UndoImport", {}, [this] { undoImport(); });
    edit->addSeparator();
    add(edit, nullptr, "editContactAction", "Contacts.EditContact", QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { editContact(); });
    QAction* trash = add(edit, nullptr, "trashContactsAction", "Contacts.MoveToTrash", QKeySequence::Delete,
                         [this] { trashSelectedContacts(); });
    add(edit, nullptr, "showTrashAction", "Contacts.ShowTrash", {}, [this] { showTrash(); });
    // The address books follow their servers while the window is open: first soon after
    // sign-in, then every few minutes (the delays of the framework's cron jobs).
    auto* timer = new QTimer(this);
    // Single shot, and started again only when a sync has ended, so timed syncs cannot pile up. If
    // one takes 40 seconds, the next starts 340 seconds after it began.
    timer->setSingleShot(true);
    timer->setInterval(kFirstSyncDelayMs);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        timer->setInterval(kSyncRepeatMs);
        // Relies on syncAddressBooks() calling back even when it has nothing to do; a path without
        // the call would stop the timer for good. The timer is a child of this object, and a
        // background result is dropped once this object is gone, so the captured pointer stays
        // valid.
        syncAddressBooks([timer] { timer->start(); });
    });
    timer->start();

    // The state is worked out each time the menu opens. Trash needs at least one selected contact,
    // Edit exactly one.
    connect(edit, &QMenu::aboutToShow, this, [this, trash, undo] {
        const int selected = m_window ? m_window->selectedContactCount() : 0;
        trash->setEnabled(selected > 0);
        action(QStringLiteral("editContactAction"))->setEnabled(selected == 1);
        bool undoable = false;
        if (m_window && m_window->objectContext()) {
            try {
                for (const DLContactImporter::ImportInfo& info : DLContactImporter::imports(*m_window->objectContext()))
                    if (!info.undone) {
                        // The first import not yet undone is the one undoImport() picks, so the
                        // entry names the import it will act on.
                        undoable = true;
                        undo->setText(text("Contacts.UndoImportOf").arg(info.source));
                        break;
                    }
            } catch (const DLException&) { }
        }
        undo->setEnabled(undoable);
    });
}

QAction* DLContactsWindowSupport::action(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// The order matters: the list is reloaded first so that new contacts can be selected, and the
// details are refreshed last, for the selection that results. An empty `select` asks for no
// selection of its own.
void DLContactsWindowSupport::contactsChanged(const QList<qint64>& select)
{
    if (!m_window)
        return;
    m_window->reloadContacts();
    if (!select.isEmpty())
        m_window->selectContactsWithIds(select);
    m_window->refreshDetails();
}

void DLContactsWindowSupport::showAddressBooks()
{
    if (!m_window)
        return;
    DLAddressBooksDialog dialog(m_window->objectContext(), m_window->window());
    // The list behind the dialog is updated after each sync, while the dialog is still open.
    connect(&dialog, &DLAddressBooksDialog::synced, this, [this] { contactsChanged(); });
    dialog.exec();
}

// Syncs in the background without showing errors. `then` is called once on each path: at once when
// there is nothing to sync, a sync started here is running or the books cannot be read, otherwise
// after the results have arrived. It is not called if this object is destroyed in the meantime.
void DLContactsWindowSupport::syncAddressBooks(const std::function<void()>& then)
{
    if (!m_window || !m_window->objectContext() || m_syncing) {
        if (then)
            then();
        return;
    }
    try {
        // With no books there is no need to start a thread.
        if (DLCardDAVSync::books(*m_window->objectContext()).isEmpty()) {
            if (then)
                then();
            return;
        }
    } catch (const DLException&) {
        if (then)
            then();
        return;
    }
    m_syncing = true;
    DLSyncAddressBooksInBackground(m_window->objectContext(), this,
                                   [this, then](const QList<DLCardDAVSync::Result>& results, const QString&) {
                                       // Cleared before `then` is called, so `then` may start
                                       // another sync.
                                       m_syncing = false;
                                       bool changed = false;
                                       // The window is reloaded only if some book brought a
                                       // change. When every count is 0, the user's list is left
                                       // alone.
                                       for (const DLCardDAVSync::Result& r : results)
                                           changed = changed || r.added || r.updated || r.removed;
                                       if (changed)
                                           contactsChanged();
                                       if (then)
                                           then();
                                   });
}

void DLContactsWindowSupport::newContact()
{
    if (!m_window || !m_window->objectContext())
        return;
    DLContactEditorDialog dialog(m_window->objectContext(), nullptr, m_window->window());
    // The contact has its key once it is saved, so the new entry can be selected in the list by
    // id.
    if (dialog.exec() == QDialog::Accepted && dialog.contact())
        contactsChanged({dialog.contact()->primaryKeyValue().toLongLong()});
}

void DLContactsWindowSupport::editContact()
{
    // Tested here as well as in the Edit menu, because the context menu also leads to this method.
    if (!m_window || m_window->selectedContactCount() != 1)
        return;
    GWContact* contact = m_window->selectedContacts().value(0);
    if (!contact)
        return;
    DLContactEditorDialog dialog(m_window->objectContext(), contact, m_window->window());
    if (dialog.exec() == QDialog::Accepted)
        contactsChanged({contact->primaryKeyValue().toLongLong()});
}

void DLContactsWindowSupport::trashSelectedContacts()
{
    if (!m_window)
        return;
    const QList<qint64> ids = m_window->selectedContactIds();
    if (ids.isEmpty())
        return;
    try {
        DLTrashedContactsDialog::setTrashed(*m_window->objectContext(), ids, true);
    } catch (const DLException& e) {
        alert(m_window->window(), text("Contacts.TrashFailed"), e.reason());
        // Nothing is reloaded after a failure; the alert is the only effect.
        return;
    }
    contactsChanged();
}

void DLContactsWindowSupport::showTrash()
{
    if (!m_window)
        return;
    DLTrashedContactsDialog dialog(m_window->objectContext(), m_window->window());
    // The restored contacts are selected in the list, so the user sees where they went.
    connect(&dialog, &DLTrashedContactsDialog::restored, this,
            [this](const QList<qint64>& ids) { contactsChanged(ids); });
    dialog.exec();
}

// Uses `given` as the path, or asks for a file when it is empty. Cancelling the file dialog gives
// an empty path and ends the import.
void DLContactsWindowSupport::importContacts(const QString& given)
{
    if (!m_window)
        return;
    const QString path = given.isEmpty()
        ? QFileDialog::getOpenFileName(m_window->window(), text("Contacts.ImportChoose"), QString(),
                                       text("Contacts.ImportFilter"))
        : given;
    if (path.isEmpty())
        return;
    // open() returns at once, so this dialog must outlive the method. It lives on the heap and
    // deletes itself when closed, unlike the dialogs here that run with exec() on the stack.
    auto* dialog = new DLImportContactsDialog(m_window->objectContext(), path, m_window->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &DLImportContactsDialog::imported, this, [this] { contactsChanged(); });
    dialog->open();
}

void DLContactsWindowSupport::exportContacts(bool selectedOnly, const QString& given)
{
    if (!m_window)
        return;
    const QList<qint64> ids = selectedOnly ? m_window->selectedContactIds() : QList<qint64>();
    // An empty id list stands for all contacts in the call below, so an empty selection has to
    // stop here or everything would be exported.
    if (selectedOnly && ids.isEmpty())
        return;
    const QString path = given.isEmpty()
        ? QFileDialog::getSaveFileName(m_window->window(), text("Contacts.ExportChoose"),
                                       QStringLiteral("contacts.vcf"), text("Contacts.ExportFilter"))
        : given;
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Until then an
    // existing file of that name keeps its contents.
    QSaveFile file(path);
    try {
        // File errors are turned into the exception the exporter's errors are caught as, so one
        // handler deals with both.
        if (!file.open(QIODevice::WriteOnly))
            throw DLStoreError(file.errorString());
        // The format follows the ending of the name: "people.CSV" gives CSV, while "people.vcf" or
        // a name without an ending gives vCard.
        const auto format = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? DLContactExporter::CSV
                                                                                      : DLContactExporter::VCard;
        DLContactExporter::exportContacts(*m_window->objectContext(), &file, format, {}, ids);
        if (!file.commit())
            throw DLStoreError(file.errorString());
    } catch (const DLException& e) {
        file.cancelWriting();
        alert(m_window->window(), text("Contacts.ExportFailed"), e.reason());
    }
    // The export let go of the contacts it read; the list and detail read theirs again.
    contactsChanged();
}

// Undoes one import, the first in the list that is not yet undone, after asking. Calling it again
// moves on to the next one.
void DLContactsWindowSupport::undoImport()
{
    if (!m_window)
        return;
    try {
        for (const DLContactImporter::ImportInfo& info : DLContactImporter::imports(*m_window->objectContext()))
            if (!info.undone) {
                const int answer = TKAlert::ask(text("Contacts.UndoImportQuestion").arg(info.source),
                                                text("Contacts.UndoImportDetail").arg(info.added).arg(info.updated),
                                                {text("Contacts.UndoImport"), text("Cancel")}, m_window->window());
                // The answer is the index of the button, and 0 is Undo. Any other answer leaves
                // without a reload.
                if (answer != 0)
                    return;
                DLContactImporter::undo(*m_window->objectContext(), info.id);
                break;
            }
    } catch (const DLException& e) {
        alert(m_window->window(), text("Contacts.UndoFailed"), e.reason());
    }
    // Reached after a failed undo as well, so the window shows what the database then holds.
    contactsChanged();
}

// One target serves all windows. Being static, it outlives them, so the pointer given to the menu
// manager stays valid when a window closes.
DLContactsMenuTarget* DLContactsMenuTarget::instance()
{
    static DLContactsMenuTarget target;
    return &target;
}

// The argument only serves to find the window. The contact edited is the one selected there, and
// nothing happens when no window matches.
void DLContactsMenuTarget::editContactAction(const QVariantMap& argument)
{
    if (DLContactsWindowSupport* support = supportFor(argument))
        support->editContact();
}

// As with editing, the contacts moved are those selected in the window that was found, not those
// listed in the argument.
void DLContactsMenuTarget::trashContactsAction(const QVariantMap& argument)
{
    if (DLContactsWindowSupport* support = supportFor(argument))
        support->trashSelectedContacts();
}
