/*
 * Runs the Send SMS window from its opening to its own deletion: it takes the message, turns it
 * into a job in the journal and follows the runner that sends it. window() builds everything on
 * first use; sendPressed() leads through startJob() to runJob(), and the runner's signals come
 * back to showSendProgress() and jobFinished(). m_jobId divides the window's life: while it is 0
 * the message can be edited, afterwards the text is locked and the same button resumes the job.
 * The ways out meet in clearSelfReference(), which hides the window and schedules the deletion.
 */
#include "KRTSendSMSWindowController.h"

#include "KRTAbstractSMSService.h"
#include "KRTDefaults.h"
#include "KRTMergeKeyMenu.h"
#include "KRTSendOptionsController.h"
#include "KRTQuitWhileSending.h"
#include "KRTSendJobRunner.h"
#include "KRTSendJobSteps.h"
#include "KRTSendJournal.h"
#include "KRTSMSSegmentCounter.h"
#include "KRTSendPreview.h"
#include "KRTSendPreviewController.h"
#include "KRWrenlo.h"
#include "ui_KRTSendSMSWindowController.h"

#include <KRTLog.h>
#include <KRTPlugin.h>
#include <KRTToxController.h>
#include <KRTToxTextView.h>
#include <KRTToxToken.h>
#include <KRTToxTokenPool.h>
#include <KRTToxTokenPoolView.h>
#include <QToolButtonKRF.h>

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <MCUserDefaults.h>
#include <DLPOptionsCache.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <TKAlert.h>
#include <TKPopover.h>
#include <TKPropertyList.h>

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QApplication>
#include <QScreen>
#include <QRegularExpression>
#include <QToolButton>

#include <utility>

namespace {

// A local static exists from its first use on, whatever the order in which other static objects
// are set up. It is empty until setServiceFactory() fills it.
KRTSendSMSWindowController::ServiceFactory& serviceFactory()
{
    static KRTSendSMSWindowController::ServiceFactory factory;
    return factory;
}

// The window the Send SMS window was opened from: the signed-in database's front window,
// else the active one. When the command runs from an alert, that alert is gone by now.
QWidget* openedFrom(QWidget* shown)
{
    const auto usable = [shown](QWidget* window) { return window && window != shown && window->isVisible(); };
    if (DLApplication* application = DLApplication::instance()) {
        DLPObjectContext* signedIn = KRTPlugin::objectContext();
        for (DLDocument* document : application->documents()) {
            DLWindowController* controller = document->firstOrderedMainWindowController();
            QWidget* window = controller ? controller->window() : nullptr;
            // With nobody signed in, the front window of any document will do; the first usable
            // one is taken.
            if ((!signedIn || document->objectContext() == signedIn) && usable(window))
                return window;
        }
    }
    QWidget* active = QApplication::activeWindow();
    return usable(active) ? active : nullptr;
}

// The part of the screen a window may take: without panels, and without the frame the
// window manager puts around it.
QRect roomOnScreen(const QWidget* window, QScreen* screen, QSize* frame)
{
    *frame = window->frameGeometry().size() - window->geometry().size();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // An empty rectangle tells the callers that there is no screen to fit the window into.
    return screen ? screen->availableGeometry() : QRect();
}

// `outer` (the frame) moved as little as possible to lie inside `room`.
QPoint inside(QRect outer, const QRect& room)
{
    // QRect::right() is left + width - 1, hence the + 1. In a room from 0 to 1919, a frame 800
    // wide at 1500 moves to min(1500, 1920 - 800) = 1120. qMax is applied last, so a frame too
    // large for the room keeps its top left corner inside.
    outer.moveLeft(qMax(room.left(), qMin(outer.left(), room.right() + 1 - outer.width())));
    outer.moveTop(qMax(room.top(), qMin(outer.top(), room.bottom() + 1 - outer.height())));
    return outer.topLeft();
}

} // namespace

KRTSendSMSWindowController::KRTSendSMSWindowController(const QList<GWContact*>& selectedContacts)
{
    // Set for as long as the window is open; clearSelfReference() tests it, so that closing
    // happens once.
    m_selfReference = this;
    for (GWContact* contact : selectedContacts)
        m_contacts << contact;
}

// Only the ids are kept here. contacts() reads the objects when somebody needs them, so a large
// selection does not hold up the opening.
KRTSendSMSWindowController::KRTSendSMSWindowController(DLPObjectContext* context, const QList<qint64>& contactIds)
    : m_contactIds(contactIds)
    , m_context(context)
{
    m_selfReference = this;
}

// The counterpart of the registration in windowDidLoad(); without it the session would go on
// listing a deleted object.
KRTSendSMSWindowController::~KRTSendSMSWindowController()
{
    KRTPluginSession::sharedPluginSession()->unregisterSessionObject(this);
}

void KRTSendSMSWindowController::installAsSendSMSWindowOpener()
{
    KRWrenlo::setSendSMSWindowOpener([](const QList<GWContact*>& contacts) { openWithContacts(contacts); });
    KRWrenlo::setSendSMSWindowKeysOpener(
        [](DLPObjectContext* context, const QList<qint64>& contactIds) { openWithContactIds(context, contactIds); });
}

KRTSendSMSWindowController* KRTSendSMSWindowController::openWithContacts(const QList<GWContact*>& contacts)
{
    // The window keeps itself alive; nobody else holds it.
    auto* controller = new KRTSendSMSWindowController(contacts);
    // Builds the window as well, since showWindow() goes through window(); the constructor only
    // stores the recipients.
    controller->showWindow();
    return controller;
}

KRTSendSMSWindowController* KRTSendSMSWindowController::openWithContactIds(DLPObjectContext* context,
                                                                           const QList<qint64>& contactIds)
{
    auto* controller = new KRTSendSMSWindowController(context, contactIds);
    controller->showWindow();
    return controller;
}

// Unread ids are counted without touching the database. Once contacts() has read them,
// m_contactIds is empty and the contacts that still exist are counted: 500 ids of which 2 were
// trashed give 500 at first and 498 afterwards.
qsizetype KRTSendSMSWindowController::contactCount() const
{
    return m_contactIds.isEmpty() ? contacts().size() : m_contactIds.size();
}

QList<GWContact*> KRTSendSMSWindowController::contacts() const
{
    // The ids are taken out of the member before the reading, so a second call skips this branch
    // and appends no contact twice.
    if (!m_contactIds.isEmpty()) {
        // Read once, in batches; a contact trashed since it was chosen is left out.
        const QList<qint64> ids = std::exchange(m_contactIds, {});
        if (m_context)
            for (DLPObject* object : m_context->objectsWithPrimaryKeys(QStringLiteral("Contact"), ids))
                if (auto* contact = qobject_cast<GWContact*>(object))
                    m_contacts << contact;
    }
    QList<GWContact*> list;
    // A contact deleted in the meantime has turned null in its QPointer and is left out, so the
    // list can be shorter than when the window opened.
    for (const QPointer<GWContact>& contact : m_contacts) {
        if (contact)
            list << contact.data();
    }
    return list;
}

QString KRTSendSMSWindowController::text(const QString& key) const
{
    return DLLocalizeString(this, key);
}

// Builds on the first call and returns the same widget afterwards. The order counts:
// awakeFromNib() writes into the controls of the template popover and hands the token pool to the
// tox controller, so both have to exist by then.
QWidget* KRTSendSMSWindowController::window()
{
    if (!m_window) {
        m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
        m_ui = std::make_unique<Ui::KRTSendSMSWindowController>();
        m_ui->setupUi(m_window.get());
        // The message gets most of the width; the merge fields sit beside it.
        m_ui->editorSplitter->setStretchFactor(0, 3);
        m_ui->editorSplitter->setStretchFactor(1, 2);
        m_ui->editorSplitter->setSizes({380, 240});
        m_toxController = new KRTToxController(this);
        m_toxController->setEditor(m_ui->MessageContentTextView);
        m_toxController->setPoolView(m_ui->tokenPoolView);
        m_toxController->awakeFromNib();
        buildTemplatePopover();
        m_window->installEventFilter(this);
        // The pull-down arrows keep a gap to their labels.
        for (QToolButton* pullDown : {m_ui->templatePopup, m_ui->placeholderPopup})
            pullDown->setStyleSheet(QStringLiteral("QToolButton { padding-left: 8px; padding-right: 24px; }"
                                                   "QToolButton::menu-indicator { subcontrol-origin: padding;"
                                                   " subcontrol-position: right center; right: 8px; }"));
        windowDidLoad();
        awakeFromNib();
        // Until this line m_optionsController is null and recipients() gives the plain contacts.
        // It comes after setupUi(), because its constructor looks for the layouts made there.
        m_optionsController = new KRTSendOptionsController(this);
        m_previewController = new KRTSendPreviewController(this);
    }
    return m_window.get();
}

// For a window that is already open this only brings it to the front; its position is left as the
// user has it.
void KRTSendSMSWindowController::showWindow(QObject*)
{
    QWidget* shown = window();
    // Over the database window it was opened from, not where the window manager finds room.
    if (!shown->isVisible())
        placeWindow(shown, openedFrom(shown));
    shown->show();
    shown->raise();
    shown->activateWindow();
    m_ui->MessageContentTextView->setFocus();
}

void KRTSendSMSWindowController::placeWindow(QWidget* window, QWidget* over)
{
    window->adjustSize();
    // Before it is shown a window has no frame yet; it gets the one its anchor has.
    QSize frame;
    const QRect room = roomOnScreen(over ? over : window, over ? over->screen() : window->screen(), &frame);
    if (room.isEmpty())
        return;
    // Frame and content together have to fit: a room 1080 high and a frame taking 30 leave at most
    // 1050 for the content.
    window->resize(window->size().boundedTo(room.size() - frame));
    QRect outer(QPoint(), window->size() + frame);
    // Centred over the anchor, or in the room without one; inside() then corrects whatever would
    // lie off the screen.
    outer.moveCenter(over ? over->frameGeometry().center() : room.center());
    // move() places the frame's corner; an explicit position is one the window manager keeps.
    window->move(inside(outer, room));
}

// Changes the size and keeps the top left corner, unless the new frame would leave the screen;
// then the window moves only as far as needed. A size larger than the room is cut down to it.
void KRTSendSMSWindowController::resizeOnScreen(QWidget* window, const QSize& size)
{
    QSize frame;
    const QRect room = roomOnScreen(window, window->screen(), &frame);
    if (room.isEmpty()) {
        window->resize(size);
        return;
    }
    const QSize fitting = size.boundedTo(room.size() - frame);
    const QPoint corner = inside(QRect(window->frameGeometry().topLeft(), fitting + frame), room);
    window->resize(fitting);
    if (corner != window->frameGeometry().topLeft())
        window->move(corner);
}

void KRTSendSMSWindowController::windowDidLoad()
{
    // While signed in the window belongs to the session; signing off ends it.
    KRTPluginSession::sharedPluginSession()->registerSessionObject(this);
}

// Builds the form for a template's name without its texts, which awakeFromNib() sets. Return in
// the field and the Create button both lead to createTemplate().
void KRTSendSMSWindowController::buildTemplatePopover()
{
    m_templatePopover = std::make_unique<TKPopover>();
    auto* content = new QWidget;
    auto* layout = new QGridLayout(content);
    m_templateNameLabel = new QLabel(content);
    m_templatePopoverNameField = new QLineEdit(content);
    m_templatePopoverNameField->setMinimumWidth(220);
    m_templateCancelButton = new QPushButton(content);
    m_templateCreateButton = new QPushButton(content);
    m_templateCreateButton->setDefault(true);
    m_templateNameLabel->setBuddy(m_templatePopoverNameField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_templateCancelButton);
    buttons->addWidget(m_templateCreateButton);
    layout->addWidget(m_templateNameLabel, 0, 0);
    layout->addWidget(m_templatePopoverNameField, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    m_templatePopover->setContentWidget(content);
    m_templatePopoverViewController = content;

    connect(m_templateCreateButton, &QPushButton::clicked, this, [this] { createTemplate(m_templateCreateButton); });
    connect(m_templatePopoverNameField, &QLineEdit::returnPressed, this,
            [this] { createTemplate(m_templatePopoverNameField); });
    connect(m_templateCancelButton, &QPushButton::clicked, this,
            [this] { cancelTemplateCreation(m_templateCancelButton); });
}

void KRTSendSMSWindowController::awakeFromNib()
{
    m_window->setWindowTitle(text(QStringLiteral("__PRODUCT_NAME__")));
    // The recipient's name and the send's summary are the database's texts.
    m_ui->currentLinkedObjectLabel->setTextFormat(Qt::PlainText);
    m_ui->sendProgressLabel->setTextFormat(Qt::PlainText);

    m_ui->instuctionText->setText(text(QStringLiteral("Wrenlo.instructionText")));
    m_ui->mainCancelButton->setText(text(QStringLiteral("Wrenlo.mainCancelButton")));
    m_ui->sendButton->setText(text(QStringLiteral("Wrenlo.sendButton")));
    m_templateCancelButton->setText(text(QStringLiteral("Wrenlo.templateCancelButton")));
    m_templateNameLabel->setText(text(QStringLiteral("Wrenlo.templateNameLabel")));
    m_templateCreateButton->setText(text(QStringLiteral("Wrenlo.templateCreateButton")));
    m_ui->mergeFieldsLabel->setText(text(QStringLiteral("Wrenlo.mergeFieldsLabel")));
    m_ui->sendProgressLabel->clear();
    // The summary after a send names each recipient that did not get the message.
    m_ui->sendProgressLabel->setWordWrap(true);
    m_ui->sendProgressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const QString service = KRTDefaults::sharedDefaults()->selectedService();
    m_ui->currentService->setText(text(QStringLiteral("CurrentService")).arg(text(service)));

    // One recipient is named with the number; for more, the count is enough.
    const qsizetype count = contactCount();
    // contacts() would read the whole selection from the database, so it is asked only when a
    // single contact was chosen.
    const QList<GWContact*> recipients = count == 1 ? contacts() : QList<GWContact*>();
    // The one contact may have been trashed since it was chosen; the list is then empty and the
    // text with the count is used.
    if (recipients.size() == 1) {
        GWPhone* phone = findPhoneForContact(recipients.first());
        m_ui->currentLinkedObjectLabel->setText(
            text(QStringLiteral("CurrentObjectRecipient"))
                .arg(recipients.first()->name(), phone ? phone->phoneNumber() : QString()));
    } else {
        m_ui->currentLinkedObjectLabel->setText(
            DLLocalizePlural(this, QStringLiteral("CurrentObjectRecipients"), int(count)));
    }

    // Fills both pull-downs, the templates and the merge keys.
    refreshTemplatePopupMenu();

    m_toxController->setTokenPool(KRWrenlo::messageTokenPool());

    // No tab characters in a text message; Tab moves on to the next control.
    m_ui->MessageContentTextView->setTabChangesFocus(true);
    connect(m_ui->sendButton, &QPushButton::clicked, this, [this] { sendPressed(m_ui->sendButton); });
    connect(m_ui->mainCancelButton, &QPushButton::clicked, this, [this] { cancelPressed(m_ui->mainCancelButton); });
}

// Builds the menu anew from the stored templates, at the opening and after a template is added.
// Each action carries its template's text as data, so templateSelected() needs no lookup and two
// templates may have the same name.
void KRTSendSMSWindowController::refreshTemplatePopupMenu()
{
    auto* menu = new QMenu(m_window.get());
    const QVariantList templates = KRTDefaults::sharedDefaults()->templates();
    for (const QVariant& value : templates) {
        const QVariantMap record = value.toMap();
        QAction* item = menu->addAction(record.value(QStringLiteral("name")).toString());
        item->setData(record.value(QStringLiteral("text")).toString());
        connect(item, &QAction::triggered, this, [this, item] { templateSelected(item); });
    }
    auto* title = new QAction(text(QStringLiteral("pullDown.Templates")), menu);
    // The title goes above the first template. With no templates the position is null, and
    // insertAction() then appends.
    menu->insertAction(menu->actions().isEmpty() ? nullptr : menu->actions().first(), title);
    menu->addSeparator();
    QAction* save = menu->addAction(text(QStringLiteral("pullDown.SaveAsTemplate")));
    connect(save, &QAction::triggered, this, [this, save] { saveAsTemplateSelected(save); });
    krtSetPullDownMenu(m_ui->templatePopup, menu);

    setPopupMenuWithMergeKeys();
}

void KRTSendSMSWindowController::setPopupMenuWithMergeKeys()
{
    QMenu* menu = KRTMergeKeyMenu::mergeKeyMenu([this](QAction* item) { insertMergeKeySelected(item); });
    // setParent() with the parent alone would reset the window flags and turn the popup into a
    // plain child widget, so the menu's own flags are passed along.
    menu->setParent(m_window.get(), menu->windowFlags());
    krtSetPullDownMenu(m_ui->placeholderPopup, menu);
}

QMenu* KRTSendSMSWindowController::getMenuForMergeKeysFromArray(const QVariantList& array)
{
    return KRTMergeKeyMenu::menuForMergeKeysFromArray(array, [this](QAction* item) { insertMergeKeySelected(item); });
}

void KRTSendSMSWindowController::templateSelected(QAction* item)
{
    if (item)
        m_ui->MessageContentTextView->setString(item->data().toString());
}

void KRTSendSMSWindowController::saveAsTemplateSelected(QAction*)
{
    m_templatePopover->show(m_ui->templatePopup, TKPopover::BottomEdge);
}

// The stored list is read, extended and written back as a whole. The menu is rebuilt afterwards,
// since it would otherwise lack the new template.
void KRTSendSMSWindowController::createTemplate(QObject*)
{
    QVariantList templates = KRTDefaults::sharedDefaults()->templates();
    templates.append(QVariantMap{{QStringLiteral("name"), m_templatePopoverNameField->text()},
                                 {QStringLiteral("text"), m_ui->MessageContentTextView->string()}});
    KRTDefaults::sharedDefaults()->setTemplates(templates);
    m_templatePopover->close();
    refreshTemplatePopupMenu();
}

void KRTSendSMSWindowController::cancelTemplateCreation(QObject*)
{
    m_templatePopoverNameField->clear();
    m_templatePopover->close();
}

void KRTSendSMSWindowController::insertMergeKeySelected(QAction* item)
{
    KRTToxTokenPool* pool = m_toxController->tokenPool();
    if (!item || !pool)
        return;
    // The action's data is the token's identifier, which the pool turns into the token to insert.
    m_ui->MessageContentTextView->insertToken(pool->tokenForIdentifier(item->data().toString()));
}

GWPhone* KRTSendSMSWindowController::findPhoneForContact(GWContact* contact) const
{
    return KRWrenlo::mobilePhoneForContact(contact);
}

// One button serves the first send and the resume; m_jobId decides which it is. An exception from
// either path ends here as an alert, because none may pass through Qt's event handling, and the
// window stays open.
void KRTSendSMSWindowController::sendPressed(QObject*)
{
    if (isSending())
        return;
    QList<GWPhone*> numbers;
    if (!m_jobId) {
        numbers = KRWrenlo::mobilePhonesForContacts(recipients());
        // Null entries, recipients without a phone to text, are dropped here, so neither the
        // confirmation nor the job counts them.
        numbers.removeAll(nullptr);
    }
    QString description;
    try {
        // After a send that stopped, the same button resumes it.
        if (m_jobId)
            runJob();
        else
            sendSMSToNumbers(numbers);
        return;
    } catch (const DLException& exception) {
        description = exception.description();
    } catch (const std::exception& exception) {
        description = QString::fromUtf8(exception.what());
    } catch (...) {
        description = text(QStringLiteral("Alert.UnknownException"));
    }
    m_ui->sendProgressLabel->clear();
    KRT_LOG(QStringLiteral("Wrenlo caught exception: %1").arg(description));
    TKAlert::warn(text(QStringLiteral("Alert.CaughtException")), description, nullptr, {},
                  text(QStringLiteral("Sheet.Close")));
}

// The first send, a resume and the test in the options row get their service here, so an installed
// factory replaces the service for all three. The callers treat null as a service that cannot be
// used.
std::unique_ptr<KRTAbstractSMSService> KRTSendSMSWindowController::serviceForIdentifier(const QString& identifier)
{
    if (serviceFactory())
        return serviceFactory()(identifier);
    return KRTAbstractSMSService::serviceForIdentifier(identifier);
}

void KRTSendSMSWindowController::setServiceFactory(ServiceFactory factory)
{
    serviceFactory() = std::move(factory);
}

void KRTSendSMSWindowController::sendSMSToNumbers(const QList<GWPhone*>& numbers)
{
    startJob(numbers);
}

// Made on first use and kept. The context is looked for in three places: the signed-in database,
// the one that came with the ids, and that of the first contact, whose list is read only when the
// other two are missing. Without any context it throws rather than return null.
KRTSendJournal* KRTSendSMSWindowController::journal()
{
    if (!m_journal) {
        DLPObjectContext* context = KRTPlugin::objectContext();
        if (!context)
            context = m_context;
        const QList<GWContact*> recipients = context ? QList<GWContact*>() : contacts();
        if (!context && !recipients.isEmpty())
            context = recipients.first()->objectContext();
        if (!context)
            throw DLStoreError(QStringLiteral("No database is open."));
        m_journal = std::make_unique<KRTSendJournal>(context);
    }
    return m_journal.get();
}

bool KRTSendSMSWindowController::isSending() const
{
    return m_runner && m_runner->isRunning();
}

// Goes from the checks to the steps that commit: message, service, length, confirmation, then the
// journal. Up to createJob() a return leaves no job behind. After it the job takes one of three
// ways: to the workers for a set time, to the workers because of its size, or to runJob() in this
// window.
void KRTSendSMSWindowController::startJob(const QList<GWPhone*>& numbers)
{
    // Checked before anything is written or sent; the window stays open for a correction.
    const QString message = m_ui->MessageContentTextView->string();
    const QString emptyRefusal = KRTSendJobSteps::refusalForMessage(message);
    if (!emptyRefusal.isEmpty()) {
        TKAlert::inform(text(QStringLiteral("__PRODUCT_NAME__")), emptyRefusal, nullptr, text(QStringLiteral("OK")));
        return;
    }
    const QString identifier = KRTDefaults::sharedDefaults()->selectedService();
    std::unique_ptr<KRTAbstractSMSService> service = serviceForIdentifier(identifier);
    if (!service) {
        QString refusal = KRTSendJobSteps::refusalForService(identifier);
        // Without a particular reason the general text names the identifier that was not found.
        if (refusal.isEmpty())
            refusal = text(QStringLiteral("Send.UnknownService")).arg(identifier);
        TKAlert::inform(text(QStringLiteral("Alert.ErrorTitle")).arg(text(QStringLiteral("__PRODUCT_NAME__"))), refusal,
                        nullptr, text(QStringLiteral("OK")));
        return;
    }
    // Twilio refuses a body past its limit: said here, before anyone is texted.
    if (identifier == QLatin1String(kServiceTwilio)) {
        // When the merge fails this stays at 0 characters, so the check of the limit lets the text
        // pass.
        KRTSMSSegmentCount longest;
        try {
            longest = KRTSendPreview(QString(), QString()).longest(message, recipients());
        } catch (const DLException&) {
            // The merge itself reports it below.
        }
        if (longest.characters > KRTSMSSegmentCount::kTwilioLimit) {
            TKAlert::inform(
                text(QStringLiteral("__PRODUCT_NAME__")),
                text(QStringLiteral("Send.TooLong"))
                    .arg(QLocale().toString(longest.characters), QLocale().toString(KRTSMSSegmentCount::kTwilioLimit)));
            return;
        }
    }
    // The phones come from recipients(), where shared numbers are already folded. The question and
    // the job both use this list, so they agree on who is texted.
    QList<GWContact*> recipients;
    for (GWPhone* phone : numbers)
        if (phone && phone->contact())
            recipients << phone->contact();
    // How many people, segments and what it costs, before anything is written.
    if (m_optionsController && !m_optionsController->confirmSend(recipients))
        return;
    // Every recipient and its merged text is in the journal before the first request.
    KRTSendJobRunner::Settings settings = KRTSendJobRunner::settingsForService(identifier);
    // The box was filled when the window opened. Untouched, it must not override a setting of the
    // service that was changed since.
    if (m_optionsController && m_optionsController->stopAtFirstRefusalChosen())
        settings.stopAtFirstRefusal = m_optionsController->stopAtFirstRefusal();
    const KRTSendJob job
        = KRTSendJobSteps::createJob(journal(), service.get(), identifier, message, recipients, settings);
    // Set before any start, since runJob() and the handler for its exceptions both work on this
    // id.
    m_jobId = job.id;
    const QDateTime later = m_optionsController ? m_optionsController->sendLaterAt() : QDateTime();
    if (later.isValid()) {
        // Left to the running host or the workers, which start it at its time.
        journal()->setJobStartAt(m_jobId, later.toUTC());
        // Handed over after the start time is written; in the other order a worker could find the
        // job without its time and start it at once.
        journal()->setJobRunner(m_jobId, QString::fromLatin1(KRTSendJob::Workers));
        TKAlert::inform(text(QStringLiteral("__PRODUCT_NAME__")),
                        text(QStringLiteral("Send.Scheduled"))
                            .arg(QLocale().toString(job.total), QLocale().toString(later, QLocale::ShortFormat))
                            .arg(job.id));
        clearSelfReference();
        return;
    }
    // A large job can go to the `wrenlo-send worker` processes (setting "KRTSendWorkersFrom",
    // a number of recipients; 0 or absent: the window always sends itself).
    const qint64 workersFrom
        = journal()->context()->userDefaults()->integerForKey(QStringLiteral("KRTSendWorkersFrom"));
    // With a setting of 1000, a job of 1000 recipients goes to the workers and one of 999 is sent
    // from here. A scheduled job has already returned above, whatever its size.
    if (workersFrom > 0 && job.total >= workersFrom) {
        journal()->setJobRunner(m_jobId, QString::fromLatin1(KRTSendJob::Workers));
        TKAlert::inform(text(QStringLiteral("__PRODUCT_NAME__")),
                        DLLocalizePlural(this, QStringLiteral("Send.HandedToWorkers"), int(job.total)).arg(job.id),
                        nullptr, text(QStringLiteral("OK")));
        clearSelfReference();
        return;
    }
    try {
        runJob();
    } catch (...) {
        // A job that never started stays in the history as stopped, to be resumed or left.
        journal()->settleJob(m_jobId, QStringLiteral("not started"));
        // Back to 0, so the next press starts a new job instead of resuming this one. The
        // exception goes on to sendPressed(), which shows it.
        m_jobId = 0;
        throw;
    }
}

void KRTSendSMSWindowController::runJob()
{
    if (!journal()->job(m_jobId))
        return;
    // A new job and a resumed one go the same way: what was in flight when it stopped is
    // looked up before anything goes out.
    KRTSendJobSteps::ResumeOptions options;
    options.serviceFactory = &KRTSendSMSWindowController::serviceForIdentifier;
    QString refusal;
    std::unique_ptr<KRTSendJobRunner> started = KRTSendJobSteps::resume(journal(), m_jobId, options, &refusal);
    // A refusal is no exception, so m_jobId stays and the button offers to resume: the same job
    // can be tried again when the reason is gone.
    if (!started) {
        TKAlert::warn(text(QStringLiteral("Alert.ErrorTitle")).arg(text(QStringLiteral("__PRODUCT_NAME__"))), refusal,
                      nullptr, {}, text(QStringLiteral("OK")));
        m_ui->sendProgressLabel->setText(KRTSendJobSteps::summary(journal(), m_jobId));
        m_ui->sendButton->setText(text(QStringLiteral("Wrenlo.resumeButton")));
        return;
    }
    // Ownership passes from the unique_ptr to this object as Qt parent; jobFinished() takes it
    // back.
    KRTSendJobRunner* runner = started.release();
    runner->setParent(this);
    KRTQuitWhileSending::watch(runner);
    // Remembered for jobFinished(), which announces success only for a service that sends over the
    // network.
    m_reportsSuccess = runner->service()->sendsOverNetwork();
    connect(runner, &KRTSendJobRunner::progress, this, &KRTSendSMSWindowController::showSendProgress);
    // Queued, because jobFinished() deletes the runner, which must not happen while the runner is
    // still inside its own signal.
    connect(runner, &KRTSendJobRunner::finished, this, &KRTSendSMSWindowController::jobFinished, Qt::QueuedConnection);
    m_runner = runner;
    setEditing(false);
    // Shows where the job stands before the first signal; a resumed job may already have handled
    // some of its recipients.
    showSendProgress(runner->handled(), runner->total());
}

// While a job exists, `editing` reaches only the button: setEditing(true) after a partial send
// enables Resume but leaves the message read-only and the templates and merge fields disabled.
void KRTSendSMSWindowController::setEditing(bool editing)
{
    // The message stays as written; while a job exists it is what the job sends.
    m_ui->MessageContentTextView->setReadOnly(!editing || m_jobId);
    m_ui->templatePopup->setEnabled(editing && !m_jobId);
    m_ui->placeholderPopup->setEnabled(editing && !m_jobId);
    m_ui->tokenPoolView->setEnabled(editing && !m_jobId);
    m_ui->sendButton->setEnabled(editing);
}

// Closes the window when nothing is left for the user to do, else shows the summary. The cases are
// tested in order: a close asked for during the send, a job held until later, complete success,
// and last the summary with what can be resumed.
void KRTSendSMSWindowController::jobFinished()
{
    // Kept until the summary is written: it says what the journal could not take.
    std::unique_ptr<KRTSendJobRunner> finished(m_runner.data());
    // `finished` owns the runner now and deletes it on whichever return is taken.
    m_runner = nullptr;
    if (m_closeWhenStopped) {
        clearSelfReference();
        return;
    }
    // Recipients in their quiet hours: the job goes on by itself when those end.
    const std::optional<KRTSendJob> held = journal()->job(m_jobId);
    // A held job is still Running but has a start time ahead. The comparison is made in UTC, and
    // only the text for the user is in local time.
    if (held && held->state == KRTSendJob::Running && held->startAt.isValid()
        && held->startAt > QDateTime::currentDateTimeUtc()) {
        TKAlert::inform(text(QStringLiteral("__PRODUCT_NAME__")),
                        text(QStringLiteral("Send.QuietHoursHeld"))
                            .arg(QLocale().toString(held->count(KRTSendRecipient::Accepted)),
                                 QLocale().toString(held->total),
                                 QLocale().toString(held->startAt.toLocalTime(), QLocale::ShortFormat)),
                        m_window.get());
        clearSelfReference();
        return;
    }
    // If the runner could not write to the journal, the journal alone does not prove success, so
    // the summary is shown instead.
    if (!(finished && finished->journalFailed()) && KRTSendJobSteps::everyoneAccepted(journal(), m_jobId)) {
        m_ui->sendProgressLabel->clear();
        if (m_reportsSuccess) {
            TKAlert::inform(text(QStringLiteral("__PRODUCT_NAME__")),
                            DLLocalizeString(QStringLiteral("KRTAbstractSMSService"),
                                             QStringLiteral("FeedbackAlert.SuccessMessage")),
                            nullptr, text(QStringLiteral("OK")));
        }
        clearSelfReference();
        return;
    }
    // Who got it and who did not; Resume sends to those still pending.
    m_ui->sendProgressLabel->setText(KRTSendJobSteps::summary(journal(), m_jobId, 8, finished.get()));
    // Uncertain recipients count as open too, because a resume looks up what was in flight before
    // it sends. If none are open, for example when the rest were refused, the button gets its Send
    // label back but is disabled.
    const bool pending
        = !journal()->recipients(m_jobId, {KRTSendRecipient::Pending, KRTSendRecipient::Uncertain}).isEmpty();
    m_ui->sendButton->setText(text(QString::fromLatin1(pending ? "Wrenlo.resumeButton" : "Wrenlo.sendButton")));
    setEditing(true);
    // Has to follow setEditing(true), which enables the button even when nothing is left to
    // resume.
    m_ui->sendButton->setEnabled(pending);
}

void KRTSendSMSWindowController::showSendProgress(int handled, int total)
{
    // The number of recipients handled so far and, once the pace is known, the time left.
    if (total <= 0 || handled >= total) {
        m_ui->sendProgressLabel->clear();
        return;
    }
    // Handled recipients are remembered when the clock starts, so those of an earlier run do not
    // make the pace look faster than it is.
    if (handled == 0 || !m_sendClock.isValid()) {
        m_sendClock.start();
        m_handledAtStart = handled;
    }
    QString line = text(QStringLiteral("Wrenlo.sendProgress")).arg(handled).arg(total);
    const qint64 elapsed = m_sendClock.elapsed();
    const int done = handled - m_handledAtStart;
    // The first three seconds are too short for a steady estimate; done > 0 also keeps the
    // division below from dividing by zero.
    if (elapsed >= 3000 && done > 0) {
        // From a start at 0, 20 of 100 handled in 10 seconds give 10000 * 80 / 20 / 1000 = 40
        // seconds. With 10 handled it is 90 seconds, shown as (90 + 59) / 60 = 2 minutes, rounded
        // up.
        const qint64 left = elapsed * (total - handled) / done / 1000;
        const QString time = left < 60 ? text(QStringLiteral("Send.Seconds")).arg(qMax<qint64>(left, 1))
                                       : text(QStringLiteral("Send.Minutes")).arg((left + 59) / 60);
        line += text(QStringLiteral("Send.TimeLeft")).arg(time);
    }
    m_ui->sendProgressLabel->setText(line);
}

// True only for the first button; any other answer lets the send go on.
bool KRTSendSMSWindowController::askToStopBeforeClosing()
{
    return TKAlert::ask(text(QStringLiteral("__PRODUCT_NAME__")), text(QStringLiteral("Send.CloseWhileSending")),
                        {text(QStringLiteral("Send.StopAndClose")), text(QStringLiteral("Send.KeepSending"))})
        == 0;
}

void KRTSendSMSWindowController::cancelPressed(QObject*)
{
    // While sending, Cancel stops the job before its next request; the window stays for the summary.
    if (isSending()) {
        // The runner's finished signal then brings jobFinished(), which replaces the text set here
        // with the outcome.
        m_runner->cancel();
        m_ui->sendProgressLabel->setText(text(QStringLiteral("Send.Stopping")));
        return;
    }
    if (!mayDiscardMessage())
        return;
    clearSelfReference();
}

// Asks nothing when a job exists, because the journal then holds the message, nor before the
// controls are built, nor for a text of blanks only.
bool KRTSendSMSWindowController::mayDiscardMessage()
{
    // A message written and not sent yet is not thrown away without a word.
    if (m_jobId || !m_ui || m_ui->MessageContentTextView->string().trimmed().isEmpty())
        return true;
    return TKAlert::ask(text(QStringLiteral("__PRODUCT_NAME__")), text(QStringLiteral("Send.DiscardQuestion")),
                        {text(QStringLiteral("Send.Discard")), text(QStringLiteral("Send.KeepEditing"))},
                        m_window.get())
        == 0;
}

void KRTSendSMSWindowController::clearSelfReference()
{
    if (!m_selfReference)
        return;
    // Cleared before anything is closed, so that a repeated call returns at once and the Close
    // branch of eventFilter() no longer steps in.
    m_selfReference = nullptr;
    if (m_templatePopover)
        m_templatePopover->close();
    if (m_window)
        m_window->hide();
    // Not a plain delete: this runs inside slots and the event filter, with this object and
    // widgets it owns still on the call stack.
    deleteLater();
}

// Unlike cancelPressed(), it asks no question and does not wait for jobFinished() before the
// window goes.
void KRTSendSMSWindowController::dispose()
{
    // The database goes with the sign-off: the send stops here and now.
    if (m_runner)
        m_runner->abandon();
    clearSelfReference();
}

bool KRTSendSMSWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is Cancel, as in any dialog; it reaches the window when no control takes it.
    if (watched == m_window.get() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelPressed(m_ui->mainCancelButton);
        return true;
    }
    // Closing the window by its title bar ends it like Cancel; during a send it asks first.
    if (watched == m_window.get() && event->type() == QEvent::Close && m_selfReference) {
        // During a send the close event is refused whatever the answer. If the user chose to stop,
        // the window stays until the runner has finished, and jobFinished() then sees
        // m_closeWhenStopped and closes it.
        if (isSending()) {
            event->ignore();
            if (askToStopBeforeClosing()) {
                m_closeWhenStopped = true;
                m_runner->cancel();
                m_ui->sendProgressLabel->setText(text(QStringLiteral("Send.Stopping")));
            }
            return true;
        }
        if (!mayDiscardMessage()) {
            event->ignore();
            return true;
        }
        clearSelfReference();
        // False lets Qt carry on with the close; the controller itself is deleted later from the
        // event loop.
        return false;
    }
    return QObject::eventFilter(watched, event);
}

// Like the other getters for controls, it gives null until window() has built them.
KRTToxTextView* KRTSendSMSWindowController::messageContentTextView() const
{
    return m_ui ? m_ui->MessageContentTextView : nullptr;
}

KRTToxTokenPoolView* KRTSendSMSWindowController::tokenPoolView() const
{
    return m_ui ? m_ui->tokenPoolView : nullptr;
}

QToolButton* KRTSendSMSWindowController::templatePopup() const
{
    return m_ui ? m_ui->templatePopup : nullptr;
}

QToolButton* KRTSendSMSWindowController::placeholderPopup() const
{
    return m_ui ? m_ui->placeholderPopup : nullptr;
}

QLabel* KRTSendSMSWindowController::currentService() const
{
    return m_ui ? m_ui->currentService : nullptr;
}

QLabel* KRTSendSMSWindowController::currentLinkedObjectLabel() const
{
    return m_ui ? m_ui->currentLinkedObjectLabel : nullptr;
}

QLabel* KRTSendSMSWindowController::sendProgressLabel() const
{
    return m_ui ? m_ui->sendProgressLabel : nullptr;
}

QPushButton* KRTSendSMSWindowController::sendButton() const
{
    return m_ui ? m_ui->sendButton : nullptr;
}

// The contacts that are really texted, after folding by shared number; contacts() gives the full
// selection.
QList<GWContact*> KRTSendSMSWindowController::recipients() const
{
    return m_optionsController ? m_optionsController->recipients() : contacts();
}

// Asking for the number must not set off the reading of the contacts, so unread ids are simply
// counted. The answer can shrink later: 500 ids count as 500, and perhaps as 480 once trashed
// contacts and shared numbers are left out.
qsizetype KRTSendSMSWindowController::recipientCount() const
{
    return contactsRead() ? recipients().size() : contactCount();
}

KRTSendPreviewController* KRTSendSMSWindowController::previewController() const
{
    return m_previewController;
}

QPushButton* KRTSendSMSWindowController::mainCancelButton() const
{
    return m_ui ? m_ui->mainCancelButton : nullptr;
}
