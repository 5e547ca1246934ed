/*
 * Builds and drives the main window of a database: the contact list, the details of the selected
 * contact, and the menus through which plug-ins act on the selection. The list's selection is the
 * centre: a change runs refreshDetails(), and menu actions receive it through actionArgument().
 * Building, validating and performing plug-in items runs inside runGuarded(), which turns an
 * exception into an alert. The list model may not know its full count at first, so the code works
 * with ids and counts and fetches contact objects only where needed. Closing, signing off and
 * quitting are only signalled; the listener acts on them.
 */
#include "DLMainWindowController.h"

#include "DLMWDualListContactContentView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "DLBundle.h"
#include "DLContactDetailProviders.h"
#include "DLContactListModel.h"
#include "DLContactListView.h"
#include "DLContactNotesTabView.h"
#include "DLContactPhonesTabView.h"
#include "DLContactQuickSearch.h"
#include "DLQuickSearchField.h"
#include "DLObjectTabView.h"
#include "DLDatabaseDocument.h"
#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLPluginInterface.h"
#include "DLPreferencesDialog.h"
#include "DLReportsMenu.h"
#include "DLRowSelectionModel.h"
#include "DLSelector.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWNote.h"
#include "GWPhone.h"
#include "MCMenuManager.h"
#include "TKAlert.h"

Q_LOGGING_CATEGORY(lcMainWindow, "wrenlo.host.window")

namespace {

// The class name under which the context menu's actions are looked up in MCMenuManager.
const char* const kContactClassName = "GWContact";

// A URL's password never reaches a window title.
QString displayNameForDatabase(const QString& database)
{
    // A server URL loses the user name too. A plain path has no scheme starting with "postgres",
    // so /data/crm.db is shown as crm.db.
    const QUrl url(database);
    if (url.scheme().startsWith(QLatin1String("postgres")))
        return url.toDisplayString(QUrl::RemovePassword | QUrl::RemoveUserInfo);
    return QFileInfo(database).fileName();
}

// Plug-in code must not throw through the event loop: what escapes is reported and the host goes on.
template <typename Call> bool runGuarded(QWidget* window, const QString& what, Call call)
{
    // DLException is caught first because it offers a name and a reason; anything that is no
    // std::exception is reported as unknown. False means that the call threw. The reason goes both
    // to the log and to the alert.
    QString reason;
    try {
        call();
        return true;
    } catch (const DLException& e) {
        reason = e.name() + QStringLiteral(": ") + e.reason();
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown exception");
    }
    qCWarning(lcMainWindow).noquote() << what << "failed:" << reason;
    TKAlert::warn(DLLocalizeString(QStringLiteral("DLMainWindowController"), QStringLiteral("MainWindow.PluginFailed")),
                  reason, window);
    return false;
}

} // namespace

DLMainWindowController::DLMainWindowController(DLDatabaseDocument* document, const QList<DLPluginInterface*>& plugins)
    : m_document(document)
    , m_plugins(plugins)
    , m_window(new QMainWindow)
{
    m_window->setObjectName(QStringLiteral("DLMainWindow"));
    // The controller deletes the window itself, so closing must not do it.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->resize(960, 620);
    QString title = DLLocalizeString(this, QStringLiteral("MainWindow.Title"))
                        .arg(displayNameForDatabase(document->databaseName()));
    // Without a context or a user the title names the database alone.
    if (DLPObjectContext* context = objectContext()) {
        if (GWUser* user = context->user())
            title += QStringLiteral(" — ") + user->valueForKey(QStringLiteral("login")).toString();
    }
    m_window->setWindowTitle(title);

    m_contentView = new DLMWDualListContactContentView(m_window);
    auto* splitter = new QSplitter(m_contentView);
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // A contact chosen in the quick search goes to showContact(), which selects it in the list.
    m_quickSearch = new DLContactQuickSearch(
        objectContext(), [this](GWContact* contact) { showContact(contact); }, this);
    sideLayout->addWidget(m_quickSearch->field());
    m_contactList = new DLContactListView(side);
    sideLayout->addWidget(m_contactList, 1);
    m_contactList->setObjectName(QStringLiteral("contactList"));
    m_contactList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_contactModel = new DLContactListModel(objectContext(), this);
    m_contactList->setModel(m_contactModel);
    // This connects to the selection model the list has now, after setModel(). If the list were
    // given another selection model, the details would no longer follow it.
    connect(m_contactList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DLMainWindowController::refreshDetails);
    // The count arrives after the first page is shown.
    connect(m_contactModel, &DLContactListModel::counted, this, &DLMainWindowController::showContactCount);
    connect(m_contactList, &QWidget::customContextMenuRequested, this,
            &DLMainWindowController::showContactsContextMenu);

    auto* details = new QWidget(splitter);
    auto* layout = new QVBoxLayout(details);
    m_detailTitle = new QLabel(details);
    m_detailTitle->setObjectName(QStringLiteral("detailTitle"));
    m_detailTitle->setTextFormat(Qt::PlainText); // a contact's name, as it is stored
    QFont titleFont = m_detailTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_detailTitle->setFont(titleFont);
    layout->addWidget(m_detailTitle);
    // Plug-ins' sections about the contact (DLContactDetailProviders), above its tabs.
    m_pluginDetails = new QWidget(details);
    m_pluginDetails->setObjectName(QStringLiteral("pluginDetails"));
    // Empty until refreshDetails() adds the sections that the providers return.
    auto* pluginLayout = new QVBoxLayout(m_pluginDetails);
    pluginLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pluginDetails);
    // Phones, notes and the tabs plug-ins register for contacts.
    m_detailTabs = new DLObjectTabView(QString::fromLatin1(DLObjectTabView::ContactTabViewIdentifier), details);
    layout->addWidget(m_detailTabs, 1);
    // A refresh may bring a new name for the same contact, so the title is read again. Without a
    // contact in the tabs it is left alone.
    connect(m_detailTabs, &DLObjectTabView::modelDidRefresh, this, [this] {
        if (auto* contact = qobject_cast<GWContact*>(m_detailTabs->model()))
            m_detailTitle->setText(contact->name());
    });

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // 300 and 660 add up to the 960 pixels the window starts with.
    splitter->setSizes({300, 660});
    m_contentView->setContent(splitter);
    m_window->setCentralWidget(m_contentView);
    m_window->setStatusBar(new QStatusBar(m_window));
    // A permanent label: menus clear the status bar's temporary message when they open.
    m_contactCount = new QLabel(m_window->statusBar());
    m_contactCount->setTextFormat(Qt::PlainText);
    m_window->statusBar()->addWidget(m_contactCount);

    buildMenus();
    // The model has read its first page already.
    showContacts();
    // Other processes (wrenlo-send, workers) write to the database too: one cheap question every
    // few seconds, asked only while the window is shown, finds their saves; this process's own
    // saves are told at once.
    m_changeCheck = new QTimer(this);
    m_changeCheck->setInterval(2000);
    connect(m_changeCheck, &QTimer::timeout, this, [this] {
        if (m_window->isVisible() && !m_window->isMinimized())
            checkForOutsideChanges();
    });
    m_changeCheck->start();
    checkForOutsideChanges();
    announceWhenMain(m_window);
}

// Asks the context for changes made by other processes. It runs from the timer, when the window is
// activated and once during construction. A DLException is logged and not passed on, so a lost
// connection does not end the periodic check.
void DLMainWindowController::checkForOutsideChanges()
{
    DLPObjectContext* context = objectContext();
    if (!context)
        return;
    try {
        context->checkForOutsideChanges();
        // Forgetting the old failure after a success lets the same reason be logged again if it
        // comes back: three failures in a row give one line, and a fourth after a success gives a
        // second.
        m_changeCheckFailure.clear();
    } catch (const DLException& e) {
        // Said once, not every few seconds while the server is away.
        if (e.reason() != m_changeCheckFailure)
            qCWarning(lcMainWindow).noquote()
                << "Could not ask the database for changes:" << e.reason() << "- asked again later.";
        m_changeCheckFailure = e.reason();
    }
}

bool DLMainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the database window is signing off; the host hides it and shows the login.
    if (watched == m_window && event->type() == QEvent::Close) {
        // Ignoring the event refuses the close and returning true keeps it from the window, which
        // therefore stays as it is until the listener acts.
        event->ignore();
        emit signOffRequested();
        return true;
    }
    // Back from a plug-in window or another program, which may have logged notes on the contact.
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        // The check comes first, so the details are rebuilt after outside changes have been asked
        // for. The activation is only observed: it still goes on to the base class.
        checkForOutsideChanges();
        refreshDetails();
    }
    return DLWindowController::eventFilter(watched, event);
}

DLMainWindowController::~DLMainWindowController()
{
    // The window was created without a parent, so it is deleted here along with its child widgets.
    delete m_window;
}

QWidget* DLMainWindowController::window() const
{
    return m_window;
}

DLPObjectContext* DLMainWindowController::objectContext() const
{
    // Null when there is no document; callers have to allow for it, as fetchContacts() does.
    return m_document ? m_document->objectContext() : nullptr;
}

DLDatabaseDocument* DLMainWindowController::document() const
{
    return m_document;
}

DLContactListModel* DLMainWindowController::contactListModel() const
{
    return m_contactModel;
}

DLContactListView* DLMainWindowController::contactListView() const
{
    return m_contactList;
}

namespace {

// Turns primary keys into contact objects. A failed read is logged and gives an empty list, so
// callers must check the size of the result and not assume one contact for each id.
QList<GWContact*> fetchContacts(DLPObjectContext* context, const QList<qint64>& ids)
{
    QList<GWContact*> contacts;
    if (!context || ids.isEmpty())
        return contacts;
    try {
        for (DLPObject* object : context->objectsWithPrimaryKeys(QStringLiteral("Contact"), ids))
            if (auto* contact = qobject_cast<GWContact*>(object))
                contacts << contact;
    } catch (const DLException& e) {
        qCWarning(lcMainWindow).noquote() << "The contacts cannot be read:" << e.reason();
    }
    return contacts;
}

} // namespace

QList<GWContact*> DLMainWindowController::contacts() const
{
    // Counting first makes rowCount() stand for the whole list. The range includes both ends, so
    // 50 rows give {0, 49}. This fetches every listed contact and costs accordingly on a large
    // database.
    m_contactModel->ensureCounted();
    return fetchContacts(objectContext(), m_contactModel->contactIdsInRows({{0, m_contactModel->rowCount() - 1}}));
}

QList<qint64> DLMainWindowController::selectedContactIds() const
{
    // The selection keeps runs of rows, in list order.
    return m_contactModel->contactIdsInRows(m_contactList->rowSelectionModel()->selectedRowRanges());
}

int DLMainWindowController::selectedContactCount() const
{
    return m_contactList->rowSelectionModel()->selectedRowCount();
}

// Describes the selection without fetching a contact. With 10000 contacts listed, no search text
// and all of them selected, the ids become all() instead of 10000 single ids. Under a search the
// ids are listed, because all() would reach past the matches. The model must also be counted:
// before that, rowCount() may cover only a part, and selecting that part would pass for
// everything.
DLObjectSelection DLMainWindowController::selectedContactSelection() const
{
    DLObjectSelection selection;
    selection.entityName = QStringLiteral("Contact");
    selection.context = objectContext();
    DLRowSelectionModel* rows = m_contactList->rowSelectionModel();
    selection.count = rows->selectedRowCount();
    if (selection.count == 0)
        return selection;
    // Select all on the whole list is every contact out of the trash, which the list shows.
    if (m_contactModel->isCounted() && m_contactModel->searchText().isEmpty()
        && selection.count == m_contactModel->rowCount())
        selection.ids = DLIdRanges::all();
    else
        selection.ids = DLIdRanges::fromIds(selectedContactIds());
    return selection;
}

// Menu actions come in two kinds, told apart by the key in the map. The object form fetches every
// selected contact; the selection form carries ids and a count only, which suits large selections.
QVariantMap DLMainWindowController::actionArgument(bool takesObjectSelection) const
{
    if (takesObjectSelection)
        return {{QString::fromLatin1(kMCMenuManagerSelectionKey), QVariant::fromValue(selectedContactSelection())}};
    return {{QString::fromLatin1(kMCMenuManagerObjectsKey), selectionArgument()}};
}

QList<GWContact*> DLMainWindowController::selectedContacts() const
{
    return fetchContacts(objectContext(), selectedContactIds());
}

void DLMainWindowController::selectContacts(const QList<GWContact*>& contacts)
{
    QList<qint64> ids;
    // Null entries and contacts without a valid primary key are skipped, as the list is searched
    // by id. If none remain, the selection is cleared.
    for (GWContact* contact : contacts)
        if (contact && contact->primaryKeyValue().isValid())
            ids << contact->primaryKeyValue().toLongLong();
    selectContactsWithIds(ids);
}

// Selects the rows of these ids and brings the first of them into view. Ids that are not in the
// list come back as row -1 and are dropped; if none are found, the selection ends up empty.
void DLMainWindowController::selectContactsWithIds(const QList<qint64>& ids)
{
    QList<int> rows = m_contactModel->rowsOfContactIds(ids);
    rows.removeAll(-1);
    std::sort(rows.begin(), rows.end());
    // The rows are sorted, so the last is the largest. If it lies beyond the rows known so far,
    // the model is counted first, so that index() can address it.
    if (!rows.isEmpty() && rows.last() >= m_contactModel->rowCount())
        m_contactModel->ensureCounted();
    QItemSelection selection;
    for (int i = 0; i < rows.size();) {
        int end = i;
        // Joins neighbouring rows into runs: 2, 3, 4, 8 become 2 to 4 and 8 to 8. Comparing with
        // <= also lets a repeated row fall into the current run.
        while (end + 1 < rows.size() && rows[end + 1] <= rows[end] + 1)
            ++end;
        selection.select(m_contactModel->index(rows[i]), m_contactModel->index(rows[end]));
        i = end + 1;
    }
    // One call for all the runs replaces the old selection in a single step, so the details are
    // not refreshed for each run.
    m_contactList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty()) {
        // NoUpdate moves the current row without touching the selection just made.
        m_contactList->selectionModel()->setCurrentIndex(m_contactModel->index(rows.first()),
                                                         QItemSelectionModel::NoUpdate);
        m_contactList->scrollTo(m_contactModel->index(rows.first()));
    }
}

// Objects that are not contacts are ignored. A list without contacts clears the selection and
// answers false.
bool DLMainWindowController::selectObjects(const QList<DLPObject*>& objects)
{
    QList<GWContact*> contacts;
    for (DLPObject* object : objects)
        if (auto* contact = qobject_cast<GWContact*>(object))
            contacts << contact;
    selectContacts(contacts);
    return selectedContactCount() > 0;
}

QObject* DLMainWindowController::currentContentView() const
{
    return m_contentView;
}

QMenu* DLMainWindowController::reportsMenu() const
{
    return m_reportsMenu;
}

QMenu* DLMainWindowController::pluginsMenu() const
{
    return m_pluginsMenu;
}

void DLMainWindowController::buildMenus()
{
    QMenuBar* bar = m_window->menuBar();
    QMenu* file = bar->addMenu(DLLocalizeString(this, QStringLiteral("Menu.File")));
    QAction* preferences = file->addAction(DLLocalizeString(this, QStringLiteral("Menu.HostPreferences")));
    preferences->setObjectName(QStringLiteral("hostPreferencesAction"));
    // On macOS this role moves the item into the application menu.
    preferences->setMenuRole(QAction::PreferencesRole);
    connect(preferences, &QAction::triggered, this, [this] {
        DLPreferencesDialog dialog(m_window);
        dialog.exec();
    });
    file->addSeparator();
    QAction* signOff = file->addAction(DLLocalizeString(this, QStringLiteral("Menu.SignOff")));
    signOff->setObjectName(QStringLiteral("signOffAction"));
    signOff->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    connect(signOff, &QAction::triggered, this, &DLMainWindowController::signOffRequested);
    file->addSeparator();
    QAction* quit = file->addAction(DLLocalizeString(this, QStringLiteral("Menu.Quit")));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence::Quit);
    // Not QApplication::quit: it closes the windows first, and closing this one signs off.
    connect(quit, &QAction::triggered, this, &DLMainWindowController::quitRequested);

    m_pluginsMenu = bar->addMenu(DLLocalizeString(this, QStringLiteral("Menu.Plugins")));
    m_pluginsMenu->setObjectName(QStringLiteral("pluginsMenu"));
    addPluginMenus();

    m_reportsMenu = bar->addMenu(DLLocalizeString(this, QStringLiteral("Menu.Reports")));
    m_reportsMenu->setObjectName(QStringLiteral("reportsMenu"));
    new DLReportsMenu(m_reportsMenu, this);
}

// Lets each plug-in add to the shared menu and finds its items by comparing the actions before and
// after, so that each item is later validated and delivered by the right plug-in. If a plug-in
// throws halfway, the items it had already added are still wired.
void DLMainWindowController::addPluginMenus()
{
    for (DLPluginInterface* plugin : m_plugins) {
        const QList<QAction*> before = m_pluginsMenu->actions();
        runGuarded(m_window, QStringLiteral("Building the plug-in menu"),
                   [&] { plugin->addSubmenusForPluginsMenu(m_pluginsMenu); });
        QList<QAction*> added;
        for (QAction* action : m_pluginsMenu->actions()) {
            if (!before.contains(action))
                added << action;
        }
        // Walk what the plug-in added: validate its menus before they open, deliver its items.
        std::function<void(const QList<QAction*>&)> wire = [&](const QList<QAction*>& actions) {
            // The function calls itself for nested menus and is used only during this loop, so
            // capturing by reference is enough; the connections outlive it and copy their
            // pointers. Items added to a submenu after this walk are still validated when it
            // opens, but are not connected to deliverPluginItem().
            for (QAction* action : actions) {
                if (QMenu* submenu = action->menu()) {
                    connect(submenu, &QMenu::aboutToShow, this,
                            [this, plugin, submenu] { validatePluginItems(plugin, submenu); });
                    wire(submenu->actions());
                } else if (action->property("actionString").isValid() && !action->property("target").isValid()) {
                    // Items with a target are wired by the plug-in itself.
                    connect(action, &QAction::triggered, this,
                            [this, plugin, action] { deliverPluginItem(plugin, action); });
                }
            }
        };
        wire(added);
        // The connection lasts as long as the menu, while a plug-in may delete its items sooner. A
        // QPointer then turns null and the item is skipped.
        const QList<QPointer<QAction>> guardedAdded(added.cbegin(), added.cend());
        connect(m_pluginsMenu, &QMenu::aboutToShow, this, [this, plugin, guardedAdded] {
            for (QAction* action : guardedAdded) {
                if (action && !action->isSeparator())
                    runGuarded(m_window, QStringLiteral("Validating a menu item"),
                               [&] { action->setEnabled(plugin->validateMenuItem(action)); });
            }
        });
    }
    if (m_pluginsMenu->isEmpty()) {
        QAction* none = m_pluginsMenu->addAction(DLLocalizeString(this, QStringLiteral("Menu.NoPlugins")));
        none->setEnabled(false);
    }
}

// Runs just before a submenu opens and asks the plug-in about each entry, nested menus included.
// If the plug-in throws, setEnabled() is not reached and the entry keeps its state, and the next
// entry is still asked.
void DLMainWindowController::validatePluginItems(DLPluginInterface* plugin, QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            runGuarded(m_window, QStringLiteral("Validating a menu item"),
                       [&] { action->setEnabled(plugin->validateMenuItem(action)); });
    }
}

QVariantList DLMainWindowController::selectionArgument() const
{
    QVariantList objects;
    // Stored as DLPObject*, the base type, so a receiver can read the list without knowing the
    // contact class.
    for (GWContact* contact : selectedContacts())
        objects << QVariant::fromValue<DLPObject*>(contact);
    return objects;
}

void DLMainWindowController::deliverPluginItem(DLPluginInterface* owner, QAction* item)
{
    const QString actionString = item->property("actionString").toString();
    // Built once before a receiver is sought, so it holds the selection at the time of the click.
    const QVariantMap argument = actionArgument(item->property("takesObjectSelection").toBool());
    bool delivered = false;
    // The responder chain ends at the plug-in principals, the item's own first.
    QList<QObject*> principals;
    if (QObject* own = owner->principal())
        principals << own;
    // With plug-ins A, B and C, an item of B is offered to B, then A, then C. Plug-ins without a
    // principal are left out, and a principal already in the list is not added again.
    for (DLPluginInterface* plugin : m_plugins) {
        QObject* principal = plugin->principal();
        if (principal && !principals.contains(principal))
            principals << principal;
    }
    for (QObject* principal : principals) {
        if (DLSelector::respondsToAction(principal, actionString)) {
            // Set before the call, so a receiver that throws still counts as having taken the
            // action. The first principal that responds is the only one asked.
            delivered = true;
            runGuarded(m_window, actionString,
                       [&] { DLSelector::performAction(principal, actionString, argument, item); });
            break;
        }
    }
    if (!delivered)
        qCWarning(lcMainWindow).noquote() << "No receiver for the menu action" << actionString << "- nothing was done.";
    // The action may have changed the contact, so its details are read again even if the selection
    // is the same.
    refreshDetails();
}

// Builds a new menu from the actions registered for contacts, so the entries match the current
// registrations and selection. The list is the menu's parent; showContactsContextMenu() also has
// it deleted on closing.
QMenu* DLMainWindowController::buildContactsContextMenu()
{
    auto* menu = new QMenu(m_contactList);
    menu->setObjectName(QStringLiteral("contactsContextMenu"));
    const bool hasSelection = selectedContactCount() > 0;
    const QList<MCMenuItemAction> actions
        = MCMenuManager::defaultManager()->actionsForClassName(QString::fromLatin1(kContactClassName));
    for (const MCMenuItemAction& entry : actions) {
        QAction* action = menu->addAction(entry.displayString);
        action->setToolTip(entry.itemDescription);
        action->setProperty("actionString", entry.actionString);
        // Entries that always validate stay enabled with nothing selected and then receive an
        // empty selection.
        action->setEnabled(hasSelection || entry.alwaysValidates);
        // The entry is copied into the connection because the list of actions ends with this
        // method. The argument is built when the item is triggered, not when the menu is.
        connect(action, &QAction::triggered, this, [this, entry] {
            runGuarded(m_window, entry.actionString, [&] {
                MCMenuManager::defaultManager()->performActionWithArgument(entry,
                                                                           actionArgument(entry.takesObjectSelection));
            });
            refreshDetails();
        });
    }
    if (actions.isEmpty()) {
        QAction* none = menu->addAction(DLLocalizeString(this, QStringLiteral("Menu.NoActions")));
        none->setEnabled(false);
    }
    return menu;
}

void DLMainWindowController::showContactsContextMenu(const QPoint& position)
{
    // A right click on a contact outside the selection selects that contact alone.
    const QModelIndex index = m_contactList->indexAt(position);
    // A right click inside the selection keeps it, so an action can apply to several contacts.
    if (index.isValid() && !m_contactList->rowSelectionModel()->isRowSelected(index.row()))
        m_contactList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    QMenu* menu = buildContactsContextMenu();
    // popup() returns at once while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_contactList->viewport()->mapToGlobal(position));
}

// Reads the list anew and restores the selection. Ids are remembered, not rows, because contacts
// may have moved to other rows. If none of them is left, showContacts() selects the first row.
void DLMainWindowController::reloadContacts()
{
    const QList<qint64> previouslySelected = selectedContactIds();
    {
        // Blocked so that the details are not refreshed for a selection that exists only during
        // the reload.
        QSignalBlocker blocker(m_contactList->selectionModel());
        m_contactModel->reload();
    }
    selectContactsWithIds(previouslySelected);
    showContacts();
}

void DLMainWindowController::showContacts()
{
    if (selectedContactCount() == 0 && m_contactModel->rowCount() > 0) {
        // The signal is held back because refreshDetails() runs below anyway. The list does not
        // hear of the change either, so it is told to repaint.
        QSignalBlocker blocker(m_contactList->selectionModel());
        m_contactList->selectionModel()->select(m_contactModel->index(0), QItemSelectionModel::ClearAndSelect);
        m_contactList->viewport()->update();
    }
    showContactCount();
    refreshDetails();
}

void DLMainWindowController::showContactCount()
{
    // Until the model is counted the label stays empty, so a partial number is never shown as the
    // total.
    m_contactCount->setText(m_contactModel->isCounted() ? DLLocalizePlural(
                                this, QStringLiteral("MainWindow.ContactCount"), m_contactModel->rowCount())
                                                        : QString());
}

void DLMainWindowController::showContact(GWContact* contact)
{
    // The detail follows the selection; the chosen contact stands in the middle of the list.
    selectContacts({contact});
    // Relies on selectContacts() having made the contact's row current.
    m_contactList->scrollTo(m_contactList->currentIndex(), QAbstractItemView::PositionAtCenter);
    m_contactList->setFocus();
}

void DLMainWindowController::refreshDetails()
{
    // Later: a section may be refreshing the detail from its own button.
    for (QWidget* section : m_pluginDetails->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden at once, so that old sections do not stand beside the new ones until the event
        // loop deletes them.
        section->hide();
        section->deleteLater();
    }
    // Only a single selected contact is fetched; for more the count is enough.
    const int count = selectedContactCount();
    // With 500 contacts selected none is read. The size is tested below as well, because the fetch
    // can fail even for a single one.
    const QList<GWContact*> selected = count == 1 ? selectedContacts() : QList<GWContact*>();
    if (selected.size() != 1) {
        m_detailTitle->setText(count == 0 ? DLLocalizeString(this, QStringLiteral("MainWindow.NoSelection"))
                                          : DLLocalizePlural(this, QStringLiteral("MainWindow.ManySelected"), count));
        m_detailTabs->setModel(nullptr);
        return;
    }
    GWContact* contact = selected.first();
    m_detailTitle->setText(contact->name());
    // A provider may return null when it has nothing to show. If one throws, the sections already
    // added stay and the remaining providers are skipped.
    try {
        for (const DLContactDetailProviders::Provider& provider : DLContactDetailProviders::providers())
            if (QWidget* section = provider(contact, m_pluginDetails))
                m_pluginDetails->layout()->addWidget(section);
    } catch (const DLException& e) {
        qCWarning(lcMainWindow).noquote() << "Could not read the contact's details:" << e.reason();
    }
    // Outside the try block, so the tabs still show the contact when a provider's section could
    // not be read.
    m_detailTabs->setModel(contact);
}

QStringList DLMainWindowController::shownPhones() const
{
    // The cast gives null when the tab is absent or of another class, and the answer is then an
    // empty list, just as for a contact without phones.
    auto* tab = qobject_cast<DLContactPhonesTabView*>(m_detailTabs->viewForTab(QStringLiteral("phonesTab")));
    return tab ? tab->shownLines() : QStringList();
}

QStringList DLMainWindowController::shownNotes() const
{
    auto* tab = qobject_cast<DLContactNotesTabView*>(m_detailTabs->viewForTab(QStringLiteral("notesTab")));
    return tab ? tab->shownLines() : QStringList();
}
