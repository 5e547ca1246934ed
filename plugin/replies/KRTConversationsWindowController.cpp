/*
 * Lists the stored inbound messages by phone number in a two-pane window and answers them through
 * the send journal. refresh() rebuilds the list from KRTInboxStore and hands over to
 * showSelected(), which loads the thread, settles m_contactId and marks the conversation read.
 * sendReply() turns the editor's text into a journal job with one KRTSendJobRunner at a time,
 * whose finish leads back to refresh(). Inbox notifications drive the same refresh() and, once the
 * menu item is added, the unread count. The widgets are raw pointers owned by m_window, so they
 * must not be touched after dispose().
 */
#include "KRTConversationsWindowController.h"

#include <TKWindowPlacement.h>

#include "KRTSendJobRunner.h"

#include "KRTAbstractSMSService.h"
#include "KRTContactMessagesView.h"
#include "KRTConversationThread.h"
#include "KRTDefaults.h"
#include "KRTInboxJob.h"
#include "KRTInboxStore.h"
#include "KRTMergeKeyMenu.h"
#include "KRTReplySender.h"
#include "KRTSegmentCounterLabel.h"
#include "KRTSendJobRunner.h"
#include "KRTSendJobSteps.h"
#include "KRTSendJournal.h"
#include "KRWrenlo.h"

#include <KRTHelper.h>
#include <KRTLog.h>
#include <KRTPlugin.h>
#include <KRTToxTextView.h>
#include <KRTToxTokenPool.h>

#include <DLBundle.h>
#include <DLException.h>
#include <DLNotificationCenter.h>
#include <DLObjectTabView.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWEntities.h>
#include <GWPhone.h>
#include <TKAlert.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A row is identified by the number stored under this role, not by its text, which changes when
// the conversation is read.
constexpr int kNumberRole = Qt::UserRole;

// The QPointer turns null by itself when the controller is destroyed, so showConversations() can
// test it and build a new window.
QPointer<KRTConversationsWindowController>& sharedWindow()
{
    static QPointer<KRTConversationsWindowController> window;
    return window;
}

// The submenu owns the action. The QPointer lets refreshUnreadCount() skip the title once the menu
// has been destroyed.
QPointer<QAction>& menuItem()
{
    static QPointer<QAction> item;
    return item;
}

QString localized(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTConversationsWindowController"), key);
}

// Empty when nobody is signed in. The store counts and marks unread messages by this login.
QString currentLogin()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    GWUser* user = context ? context->user() : nullptr;
    return user ? user->valueForKey(QStringLiteral("login")).toString() : QString();
}

// The counts follow what the host's fetch stores and what this user reads.
void observeInbox()
{
    // A second addMenuItem() call must not register the observers again, or one notification would
    // trigger several counts.
    static bool observing = false;
    if (observing)
        return;
    observing = true;
    // The observer is static and the callback captures nothing, so counting goes on whether or not
    // a conversations window exists.
    static QObject observer;
    for (const char* name : {KRTInboxDidChangeNotification, KRTUserSignedInNotification})
        DLNotificationCenter::defaultCenter()->addObserver(
            &observer, QString::fromLatin1(name), nullptr,
            [](const DLNotification&) { KRTConversationsWindowController::refreshUnreadCount(); });
}

} // namespace

KRTConversationsWindowController::KRTConversationsWindowController()
{
    KRTPluginSession::sharedPluginSession()->registerSessionObject(this);
}

KRTConversationsWindowController::~KRTConversationsWindowController()
{
    KRTPluginSession::sharedPluginSession()->unregisterSessionObject(this);
}

QString KRTConversationsWindowController::text(const QString& key) const
{
    return localized(key);
}

QString KRTConversationsWindowController::login() const
{
    return currentLogin();
}

// Gives 0 without a database and also when the store throws, so a caller cannot tell a failed
// count from an empty one; the failure shows only in the log.
int KRTConversationsWindowController::unreadCount()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context)
        return 0;
    try {
        return KRTInboxStore(context).unreadCount(currentLogin());
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The unread replies cannot be counted: %1").arg(error.reason()));
        return 0;
    }
}

void KRTConversationsWindowController::refreshUnreadCount()
{
    const int unread = unreadCount();
    if (QAction* item = menuItem())
        item->setText(unread ? localized(QStringLiteral("Menu.ConversationsUnread")).arg(unread)
                             : localized(QStringLiteral("Menu.Conversations")));
    // The menu title is already up to date at this point; without an active main window only the
    // status bar part is skipped.
    auto* window = qobject_cast<QMainWindow*>(KRTHelper::activeMainWindow());
    if (!window)
        return;
    // The label is found by its object name in the active window's status bar, so a window gets it
    // once and later calls reuse it.
    auto* label = window->statusBar()->findChild<QLabel*>(QStringLiteral("KRTUnreadRepliesLabel"));
    if (!label) {
        label = new QLabel(window->statusBar());
        label->setObjectName(QStringLiteral("KRTUnreadRepliesLabel"));
        window->statusBar()->addPermanentWidget(label);
    }
    label->setText(unread ? DLLocalizePlural(QStringLiteral("KRTConversationsWindowController"),
                                             QStringLiteral("Status.Unread"), int(unread))
                          : QString());
    label->setVisible(unread > 0);
}

void KRTConversationsWindowController::addMenuItem(QMenu* pluginsMenu)
{
    if (!pluginsMenu)
        return;
    // The loop runs to the end, so with several submenus the last one takes the item. A submenu
    // without entries is left alone.
    QMenu* submenu = nullptr;
    for (QAction* action : pluginsMenu->actions())
        if (action->menu())
            submenu = action->menu();
    if (!submenu || submenu->actions().isEmpty())
        return;
    auto* item = new QAction(localized(QStringLiteral("Menu.Conversations")), submenu);
    item->setObjectName(QStringLiteral("KRTConversationsMenuItem"));
    QObject::connect(item, &QAction::triggered, item, [] {
        if (KRTPlugin::objectContext())
            showConversations();
    });
    // The principal's items keep their order; the module's own come after them.
    submenu->addAction(item);
    // The item has to be stored before refreshUnreadCount() runs, since that is where its title
    // gets the first count.
    menuItem() = item;
    observeInbox();
    refreshUnreadCount();
}

void KRTConversationsWindowController::installContactTab()
{
    // Makes the pointer type known to Qt's meta-type system; the tab itself is registered with the
    // class name as a string.
    qRegisterMetaType<KRTContactMessagesView*>();
    DLObjectTabView::registerTabForTabViewIdentifier(
        QString::fromLatin1(DLObjectTabView::ContactTabViewIdentifier), QStringLiteral("wrenloMessagesTab"),
        localized(QStringLiteral("Tab.Messages")), QStringLiteral("KRTContactMessagesView"));
}

// The first call builds the window; later calls refresh and raise the same one, with its draft
// still in the editor. The returned controller is not the caller's to delete: it deletes itself in
// dispose().
KRTConversationsWindowController* KRTConversationsWindowController::showConversations()
{
    if (!sharedWindow()) {
        auto* controller = new KRTConversationsWindowController;
        controller->build();
        sharedWindow() = controller;
    }
    KRTConversationsWindowController* controller = sharedWindow();
    controller->refresh();
    QWidget* shown = controller->m_window.get();
    tkPlaceOverActiveWindow(shown);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return controller;
}

void KRTConversationsWindowController::build()
{
    // The window has no parent, so the unique_ptr is its sole owner. Everything below is parented
    // inside it and goes when m_window is reset.
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("KRTConversationsWindowController"));
    m_window->setWindowTitle(text(QStringLiteral("Window.Title")));
    m_window->resize(900, 600);
    auto* layout = new QVBoxLayout(m_window.get());
    m_serviceNote = new QLabel(m_window.get());
    m_serviceNote->setWordWrap(true);
    m_serviceNote->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; padding: 6px; }"));
    layout->addWidget(m_serviceNote);

    auto* splitter = new QSplitter(Qt::Horizontal, m_window.get());
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(left);
    m_search->setPlaceholderText(text(QStringLiteral("Search.Placeholder")));
    m_search->setClearButtonEnabled(true);
    // The "Unknown numbers" list: messages from numbers no contact has.
    m_unknownOnly = new QCheckBox(text(QStringLiteral("List.UnknownOnly")), left);
    m_list = new QListWidget(left);
    m_list->setWordWrap(true);
    m_list->setSpacing(3);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_unknownOnly);
    leftLayout->addWidget(m_list);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_header = new QLabel(right);
    // The header shows a contact's name; plain text keeps a name with angle brackets from being
    // rendered as markup.
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_sharing = new QLabel(right);
    m_sharing->setWordWrap(true);
    m_unknownRow = new QWidget(right);
    auto* unknownLayout = new QHBoxLayout(m_unknownRow);
    unknownLayout->setContentsMargins(0, 0, 0, 0);
    auto* attach = new QPushButton(text(QStringLiteral("Unknown.Attach")), m_unknownRow);
    auto* create = new QPushButton(text(QStringLiteral("Unknown.NewContact")), m_unknownRow);
    unknownLayout->addWidget(new QLabel(text(QStringLiteral("Unknown.Explained")), m_unknownRow), 1);
    unknownLayout->addWidget(attach);
    unknownLayout->addWidget(create);
    m_thread = new QTextBrowser(right);
    // A click on a link must not make the browser navigate away from the thread.
    m_thread->setOpenLinks(false);
    m_editor = new KRTToxTextView(right);
    m_editor->setObjectName(QStringLiteral("replyEditor"));
    m_editor->setTabChangesFocus(true);
    m_editor->setMaximumHeight(90);
    m_editor->setTokenPool(KRWrenlo::messageTokenPool());
    auto* row = new QHBoxLayout;
    auto* fields = new QToolButton(right);
    fields->setText(text(QStringLiteral("Reply.MergeFields")));
    fields->setPopupMode(QToolButton::InstantPopup);
    // The merge field's identifier travels in the action's data; entries without data insert
    // nothing. The pool is fetched again on each choice.
    QMenu* menu = KRTMergeKeyMenu::mergeKeyMenu([this](QAction* item) {
        KRTToxTokenPool* pool = KRWrenlo::messageTokenPool();
        if (item && pool && !item->data().toString().isEmpty())
            m_editor->insertToken(pool->tokenForIdentifier(item->data().toString()));
    });
    // Setting a parent without flags would reset the window flags and turn the popup menu into an
    // embedded child widget, so its own flags are passed along. The button now owns the menu.
    menu->setParent(fields, menu->windowFlags());
    fields->setMenu(menu);
    m_counter = new KRTSegmentCounterLabel(right);
    m_counter->setEditor(m_editor);
    // Reads m_contactId when called, so the counter follows the selection. An unknown or deleted
    // contact gives an empty list.
    m_counter->setRecipients([this]() -> QList<GWContact*> {
        GWContact* contact = contactOf(m_contactId);
        return contact ? QList<GWContact*>{contact} : QList<GWContact*>{};
    });
    m_send = new QPushButton(text(QStringLiteral("Reply.Send")), right);
    m_send->setDefault(true);
    row->addWidget(fields);
    row->addWidget(m_counter, 1);
    row->addWidget(m_send);
    m_status = new QLabel(right);
    m_status->setWordWrap(true);
    rightLayout->addWidget(m_header);
    rightLayout->addWidget(m_sharing);
    rightLayout->addWidget(m_unknownRow);
    rightLayout->addWidget(m_thread, 1);
    rightLayout->addWidget(m_editor);
    rightLayout->addLayout(row);
    rightLayout->addWidget(m_status);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    // The two panes add up to the window's initial width of 900.
    splitter->setSizes({300, 600});
    layout->addWidget(splitter, 1);

    // The signals are connected once all the widgets exist, because refresh() and showSelected()
    // reach into both panes.
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_unknownOnly, &QCheckBox::toggled, this, [this] { refresh(); });
    // Runs when the user picks a row. refresh() blocks the list's signals, so a rebuild does not
    // pass here and a status text such as the result of a send stays visible.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        m_status->clear();
        showSelected();
    });
    connect(m_send, &QPushButton::clicked, this, [this] { sendReply(); });
    connect(attach, &QPushButton::clicked, this, [this] {
        DLPObjectContext* context = KRTPlugin::objectContext();
        bool ok = false;
        const QString name
            = QInputDialog::getText(m_window.get(), text(QStringLiteral("Unknown.Attach")),
                                    text(QStringLiteral("Unknown.AttachPrompt")), QLineEdit::Normal, {}, &ok)
                  .trimmed();
        if (!ok || name.isEmpty() || !context)
            return;
        QStringList names;
        QList<qint64> ids;
        // Matches the beginning of either name, ignoring case, and takes at most 50 contacts: "an"
        // finds the last name Anders as well as the first name Anna. The ids list runs parallel to
        // the names list.
        for (DLPObject* object : context->objectsForEntityNamed(
                 QStringLiteral("Contact"), QStringLiteral("lastName BEGINSWITH[c] $p OR firstName BEGINSWITH[c] $p"),
                 {{QStringLiteral("p"), name}}, {QStringLiteral("lastName"), QStringLiteral("firstName")}, 50)) {
            names << object->name();
            ids << object->primaryKeyValue().toLongLong();
        }
        if (ids.isEmpty()) {
            m_status->setText(text(QStringLiteral("Unknown.NoSuchContact")).arg(name));
            return;
        }
        // A single match is taken without asking, as index 0; only two or more bring up the
        // choice.
        qsizetype chosen = 0;
        if (ids.size() > 1) {
            const QString item = QInputDialog::getItem(m_window.get(), text(QStringLiteral("Unknown.Attach")),
                                                       text(QStringLiteral("Unknown.Choose")), names, 0, false, &ok);
            if (!ok)
                return;
            chosen = names.indexOf(item);
        }
        attachToContact(ids.value(chosen));
    });
    connect(create, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QString name
            = QInputDialog::getText(m_window.get(), text(QStringLiteral("Unknown.NewContact")),
                                    text(QStringLiteral("Unknown.NewContactPrompt")), QLineEdit::Normal, {}, &ok)
                  .trimmed();
        if (ok && !name.isEmpty())
            makeContact(name);
    });
    DLNotificationCenter::defaultCenter()->addObserver(this, QString::fromLatin1(KRTInboxDidChangeNotification),
                                                       nullptr, [this](const DLNotification&) { refresh(); });
}

// An id of 0 stands for "no contact". The result is also null without a database or when the
// object found is not a GWContact.
GWContact* KRTConversationsWindowController::contactOf(qint64 id) const
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    return id && context ? qobject_cast<GWContact*>(context->objectForEntityNamed(QStringLiteral("Contact"), id))
                         : nullptr;
}

// Empty when no row is selected, which the callers treat as nothing to do.
QString KRTConversationsWindowController::selectedNumber() const
{
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->data(kNumberRole).toString();
}

// Without a matching row the selection stays as it is. Unless the list's signals are blocked, a
// changed selection runs showSelected() and so marks the conversation read.
void KRTConversationsWindowController::selectNumber(const QString& number)
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(kNumberRole).toString() == number)
            m_list->setCurrentRow(i);
}

// Rebuilds the list and restores the selection by number. Does nothing without a database or after
// dispose() has released the window.
void KRTConversationsWindowController::refresh()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context || !m_window)
        return;
    if (!m_list)
        return;
    // Replies come through Twilio only.
    const QString service = KRTDefaults::sharedDefaults()->selectedService();
    m_serviceNote->setText(service == QLatin1String("whateverMobile") ? text(QStringLiteral("Service.WhateverMobile"))
                                                                      : text(QStringLiteral("Service.TwilioOnly")));
    m_serviceNote->setVisible(service != QLatin1String("twilio"));
    // Has to be read before the list is cleared, since clearing drops the selection.
    const QString selected = selectedNumber();
    QList<KRTConversation> conversations;
    // The store is asked before the list is touched, so on an exception the old rows stay and only
    // the status text changes.
    try {
        conversations = KRTInboxStore(context).conversations(login(), m_search->text());
    } catch (const DLException& error) {
        m_status->setText(error.reason());
        return;
    }
    // The names are fetched in one lookup for all the conversations instead of one per row. A
    // contact id that brings back no object is listed as deleted further down.
    QList<qint64> ids;
    for (const KRTConversation& c : conversations)
        if (c.contactId)
            ids << c.contactId;
    QHash<qint64, QString> names;
    for (DLPObject* object : context->objectsWithPrimaryKeys(QStringLiteral("Contact"), ids))
        names.insert(object->primaryKeyValue().toLongLong(), object->name());
    {
        // Clearing and filling would otherwise emit selection changes, which clear the status text
        // and load threads in the middle of the rebuild.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const KRTConversation& c : conversations) {
            if (m_unknownOnly->isChecked() && c.contactId)
                continue;
            const QString who = !c.contactId  ? text(QStringLiteral("List.Unknown"))
                : names.contains(c.contactId) ? names.value(c.contactId)
                                              : text(QStringLiteral("List.Deleted"));
            // simplified() folds line breaks into spaces, so the text stays on the row's last
            // line. More than 60 characters become 59 plus the ellipsis: a text of 75 ends up 60
            // long.
            QString last = c.lastText.simplified();
            if (last.size() > 60)
                last = last.left(59) + QChar(0x2026);
            // The arguments go in with one arg() call, so a "%1" inside a name or a message is
            // shown as written and not replaced by a later argument.
            const QString line = QStringLiteral("%1%2\n%3 · %4\n%5")
                                     .arg(c.unread ? QStringLiteral("\u25CF ") : QString(), who, c.number,
                                          QLocale().toString(c.lastAt.toLocalTime(), QLocale::ShortFormat), last);
            auto* item = new QListWidgetItem(line, m_list);
            item->setData(kNumberRole, c.number);
            // The bold font is more than decoration: showSelected() tells by it that a
            // conversation still has to be marked read.
            if (c.unread) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setToolTip(text(QStringLiteral("List.UnreadTip")).arg(c.unread));
            }
        }
    }
    // The selection is restored silently; showSelected() is then called once, directly, below.
    if (!selected.isEmpty()) {
        const QSignalBlocker blocker(m_list);
        selectNumber(selected);
    }
    // Nothing was selected, or the search or the check box has filtered the selected number out.
    // The right pane is emptied and m_contactId reset so that the segment counter has no
    // recipient; the draft in the editor stays.
    if (selectedNumber().isEmpty()) {
        m_header->setText(conversations.isEmpty() ? text(QStringLiteral("List.None")) : QString());
        m_sharing->clear();
        m_unknownRow->hide();
        m_thread->clear();
        m_send->setEnabled(false);
        m_contactId = 0;
    } else {
        // Also covers a message that arrives while its conversation is open: the thread is
        // reloaded and the new message marked read at once.
        showSelected();
    }
    refreshUnreadCount();
}

void KRTConversationsWindowController::showSelected()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    const QString number = selectedNumber();
    if (!context || number.isEmpty())
        return;
    KRTInboxStore store(context);
    const QList<KRTInboundMessage> received = store.messagesFrom(number);
    // The last received message decides which contact the whole thread belongs to, for the header,
    // the counter and the reply.
    const KRTInboundMessage last = received.isEmpty() ? KRTInboundMessage() : received.last();
    m_contactId = last.contactId;
    GWContact* contact = contactOf(m_contactId);
    const QString who = !m_contactId ? text(QStringLiteral("List.Unknown"))
        : contact                    ? contact->name()
                                     : text(QStringLiteral("List.Deleted"));
    m_header->setText(QStringLiteral("%1 \u2013 %2").arg(who, number));
    // Other contacts who share this number. Ids that no longer lead to a contact are left out, and
    // with no names the line is hidden.
    QStringList others;
    for (qint64 id : last.othersSharing)
        if (GWContact* other = contactOf(id))
            others << other->name();
    m_sharing->setText(others.isEmpty() ? QString() : text(QStringLiteral("Thread.Shared")).arg(others.join(", ")));
    m_sharing->setVisible(!others.isEmpty());
    m_unknownRow->setVisible(!m_contactId);
    m_thread->setHtml(KRTConversationThread::html(KRTConversationThread::items(context, number)));
    // Scrolls to the newest message at the end of the thread.
    m_thread->moveCursor(QTextCursor::End);
    // Only a number in international form can be answered; a sender such as "INFO" or "12345"
    // leaves the button disabled.
    m_send->setEnabled(!isSending() && number.startsWith(QLatin1Char('+')));
    m_counter->refresh();
    // Opening it reads it, for this user on every machine.
    bool wasUnread = false;
    // The row is changed in place, without a rebuild: the bold goes, and mid(2) cuts off the dot
    // and the space after it.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        if (item->data(kNumberRole).toString() == number && item->font().bold()) {
            wasUnread = true;
            QFont font = item->font();
            font.setBold(false);
            item->setFont(font);
            QString shown = item->text();
            if (shown.startsWith(QStringLiteral("\u25CF ")))
                item->setText(shown.mid(2));
        }
    }
    // A conversation already read causes no write to the store when it is opened or refreshed
    // again.
    if (wasUnread) {
        store.markRead(login(), number);
        refreshUnreadCount();
    }
}

// One reply at a time: while a runner exists the call does nothing. A refusal or an exception
// leaves the text in the editor for another try.
void KRTConversationsWindowController::sendReply()
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    const QString number = selectedNumber();
    if (!context || number.isEmpty() || isSending())
        return;
    // The journal is tied to one database context, so another context needs a new one. It is a
    // member because the finish handler still reads it after this method has returned.
    if (!m_journal || m_journal->context() != context)
        m_journal = std::make_unique<KRTSendJournal>(context);
    try {
        const KRTReplySender::Prepared prepared
            = KRTReplySender::prepare(m_journal.get(), contactOf(m_contactId), number, m_editor->encodedString());
        // A job id of 0 means that nothing was prepared; the refusal says why.
        if (!prepared.jobId) {
            TKAlert::inform(QStringLiteral("Wrenlo"), prepared.refusal);
            m_status->setText(prepared.refusal);
            return;
        }
        // The one road into a job, as every send takes it.
        QString refusal;
        std::unique_ptr<KRTSendJobRunner> started
            = KRTSendJobSteps::resume(m_journal.get(), prepared.jobId, KRTSendJobSteps::ResumeOptions(), &refusal);
        if (!started) {
            m_status->setText(refusal);
            return;
        }
        // Ownership moves from the unique_ptr to this controller as the QObject parent; the finish
        // handler deletes the runner earlier than that.
        KRTSendJobRunner* runner = started.release();
        runner->setParent(this);
        const qint64 id = prepared.jobId;
        // The queued connection runs the handler from the event loop and not inside the runner's
        // own signal. With this controller as the receiver, it no longer runs once the controller
        // is destroyed.
        connect(
            runner, &KRTSendJobRunner::finished, this,
            [this, runner, id] {
                runner->deleteLater();
                // Must come before refresh(): deleteLater() leaves the runner alive for now, and
                // showSelected() would see isSending() and keep the button disabled.
                m_runner = nullptr;
                const bool sent = KRTSendJobSteps::everyoneAccepted(m_journal.get(), id);
                m_status->setText(sent ? text(QStringLiteral("Reply.Sent"))
                                       : KRTSendJobSteps::summary(m_journal.get(), id, 3));
                // The draft is dropped only when everyone was accepted; otherwise it stays for
                // another attempt.
                if (sent)
                    m_editor->setEncodedString(QString());
                // An answer moves its conversation up.
                refresh();
            },
            Qt::QueuedConnection);
        m_runner = runner;
        m_send->setEnabled(false);
        m_status->setText(text(QStringLiteral("Reply.Sending")));
    } catch (const DLException& error) {
        KRT_LOG_WARNING(QStringLiteral("The reply could not be sent: %1").arg(error.reason()));
        m_status->setText(error.reason());
    }
}

// Needs a selected number and a contact id other than 0. The store returns how many it attached,
// which goes into the status text, and refresh() then shows the conversation under the contact.
void KRTConversationsWindowController::attachToContact(qint64 contactId)
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    const QString number = selectedNumber();
    if (!context || number.isEmpty() || !contactId)
        return;
    const int attached = KRTInboxStore(context).attachNumberToContact(number, contactId);
    m_status->setText(text(QStringLiteral("Unknown.Attached")).arg(attached).arg(contactOf(contactId)->name()));
    refresh();
}

void KRTConversationsWindowController::makeContact(const QString& name)
{
    DLPObjectContext* context = KRTPlugin::objectContext();
    const QString number = selectedNumber();
    if (!context || number.isEmpty())
        return;
    // The contact, its phone and, if need be, the label are created first and saved together
    // below.
    auto* contact = qobject_cast<GWContact*>(context->createObjectForEntityNamed(QStringLiteral("Contact")));
    contact->setName(name);
    // The number as a mobile phone, so the next send finds it.
    const QStringList labels = KRTDefaults::sharedDefaults()->labelTokens();
    // The first label token from the settings is used, or "mobile" when there are none. An
    // existing label of that name is reused, so repeated calls do not pile up equal labels.
    const QString labelName = labels.isEmpty() ? QStringLiteral("mobile") : labels.first();
    DLPObject* label = context
                           ->objectsForEntityNamed(QStringLiteral("Label"), QStringLiteral("name == $n"),
                                                   {{QStringLiteral("n"), labelName}})
                           .value(0);
    if (!label) {
        label = context->createObjectForEntityNamed(QStringLiteral("Label"));
        label->setValueForKey(labelName, QStringLiteral("name"));
    }
    DLPObject* phone = context->createObjectForEntityNamed(QStringLiteral("Phone"));
    phone->setValueForKey(number, QStringLiteral("phoneNumber"));
    phone->setValueForKey(QVariant::fromValue(label), QStringLiteral("label"));
    phone->setValueForKey(QVariant::fromValue<DLPObject*>(contact), QStringLiteral("contact"));
    phone->setValueForKey(0, QStringLiteral("position"));
    // The save comes before the key is read, because attachToContact() takes the contact by its
    // primary key and ignores 0.
    context->saveChanges();
    attachToContact(contact->primaryKeyValue().toLongLong());
}

void KRTConversationsWindowController::dispose()
{
    // A reply still running is given up before the window goes, since its finish handler writes to
    // the widgets.
    if (m_runner)
        m_runner->abandon();
    // The editor holds the signed-in principal's token pool, which goes with the sign-off.
    m_window.reset();
    // Clearing the shared pointer now, ahead of the deferred deletion, lets the next
    // showConversations() build a new window instead of using this one.
    if (sharedWindow() == this)
        sharedWindow() = nullptr;
    // The deletion waits for the event loop, so the caller can still finish with the object; the
    // destructor then unregisters it from the session.
    deleteLater();
}
