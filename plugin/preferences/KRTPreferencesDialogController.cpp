/*
 * Runs the preferences window: a row of segments, one per registered panel, above a container that
 * shows the chosen one. A panel's controller is made when its segment is first shown and then
 * kept, so edits survive switching between panels. The button, the close box and Escape all lead
 * to closeWithTagOfSenderAsResult(), which saves the panels opened so far and closes only if that
 * succeeds. Registry order fixes the segment numbers, the controller slots and the stored tab
 * index alike.
 */
#include "KRTPreferencesDialogController.h"

#include "KRTDefaults.h"
#include "KRTHelpPopoverViewController.h"
#include "KRTLabelPreferencesViewController.h"
#include "KRTSMSPreferencesViewController.h"
#include "KRTTemplatesPreferencesViewController.h"
#include "KRTTwilioPreferencesViewController.h"
#include "KRTWhateverMobilePreferencesViewController.h"
#include "ui_KRTPreferencesDialogController.h"

#include <KRTContainerView.h>
#include <KRTLog.h>
#include <KRTPlugin.h>
#include <QWidgetKRF.h>

#include <DLBundle.h>
#include <DLPObject.h>
#include <DLPObjectContext.h>
#include <TKPopover.h>
#include <TKSegmentedControl.h>
#include <TKTokenField.h>

#include <QKeyEvent>
#include <QLineEdit>

#include <exception>
#include <mutex>

namespace {

// The list is made on first use, so a registration during static initialization finds it whatever
// the order of the source files. It is never deleted, so it also outlasts other static objects at
// exit.
QList<KRTPreferencesPanel>& panelRegistry()
{
    static std::once_flag once;
    static QList<KRTPreferencesPanel>* registry = nullptr;
    std::call_once(once, [] { registry = new QList<KRTPreferencesPanel>; });
    return *registry;
}

} // namespace

// Register panels before a dialog is constructed: the constructor makes one controller slot per
// panel registered by then, while showPanel() reads the registry anew and uses its index on those
// slots. The order of the calls is the order of the segments.
void KRTPreferencesDialogController::registerPreferencesPanelClass(const KRTPreferencesPanel& panelClass)
{
    panelRegistry().append(panelClass);
}

QList<KRTPreferencesPanel> KRTPreferencesDialogController::registeredPanelClasses()
{
    return panelRegistry();
}

KRTPreferencesDialogController::KRTPreferencesDialogController(const QString& windowNibName, QObject* parent)
    : KRTDialogController(parent)
{
    Q_UNUSED(windowNibName) // the layout is compiled in under this class's name
    m_preferencesPanelControllers.fill(nullptr, panelRegistry().size());
}

KRTPreferencesDialogController::~KRTPreferencesDialogController() = default;

KRTPreferencesDialogController* KRTPreferencesDialogController::openPreferences()
{
    auto* dialog = new KRTPreferencesDialogController;
    dialog->runSheetInWindow(nullptr);
    return dialog;
}

// Creates m_ui, which the getters below and showPanel() test for null; until then the getters
// return null and showPanel() does nothing.
QDialog* KRTPreferencesDialogController::loadWindow()
{
    auto* window = new QDialog;
    m_ui = std::make_unique<Ui::KRTPreferencesDialogController>();
    m_ui->setupUi(window);
    krtLocalizeWithTable(window, QString(), DLBundle::bundleForClass(QStringLiteral("KRTPreferencesDialogController")));
    return window;
}

void KRTPreferencesDialogController::windowDidLoad()
{
    KRTDialogController::windowDidLoad();
    awakeFromNib();
}

void KRTPreferencesDialogController::awakeFromNib()
{
    // What another connection wrote since the last look counts from this opening on.
    KRTDefaults::sharedDefaults()->flushCachedKeys();
    const QList<KRTPreferencesPanel> classes = panelRegistry();
    TKSegmentedControl* selector = m_ui->areaSelectorSegmentedControl;
    selector->setSegmentCount(int(classes.size()));
    for (int i = 0; i < classes.size(); ++i)
        selector->setLabel(classes.at(i).preferencesPanelTitle(), i);
    connect(selector, &TKSegmentedControl::segmentSelected, this,
            [this](int segment) { setSelectedTabIndex(quint64(segment)); });

    m_ui->containerView->setUseAutoLayout(true);
    // The layout's size is the least every panel gets; a panel that needs more widens it for all.
    m_panelSize = m_ui->containerView->minimumSize();
    // A negative value has to be caught before the cast: -1 would turn into the largest quint64,
    // and showPanel() would cut that down to the last panel instead of the first. An index that is
    // too high, perhaps stored when more panels were registered, is left to showPanel().
    const qint64 stored = KRTDefaults::sharedDefaults()->prefsViewSelectedTabIndex();
    setSelectedTabIndex(stored < 0 ? 0 : quint64(stored));
    m_ui->closeButton->setText(DLLocalizeString(this, QStringLiteral("Sheet.Close")));

    connect(m_ui->helpButton, &QToolButton::clicked, this, [this] { openHelpPopover(m_ui->helpButton); });
    connect(m_ui->closeButton, &QPushButton::clicked, this,
            [this] { closeWithTagOfSenderAsResult(m_ui->closeButton); });
    // The window's own ways of closing (its close box, Escape) save like the close button.
    window()->installEventFilter(this);
}

// Called from a signal of the selector, and Qt does not support exceptions thrown out of a slot,
// so a panel that fails to load is logged here and the dialog stays usable.
void KRTPreferencesDialogController::setSelectedTabIndex(quint64 index)
{
    try {
        showPanel(index);
    } catch (const std::exception& exception) {
        KRT_LOG(QStringLiteral("caught exception: %1").arg(QString::fromUtf8(exception.what())));
    }
}

void KRTPreferencesDialogController::showPanel(quint64 index)
{
    const QList<KRTPreferencesPanel> classes = panelRegistry();
    if (classes.isEmpty() || !m_ui)
        return;
    // The list is known not to be empty here, so the subtraction cannot go below zero. With three
    // panels, an index of 7 becomes 2.
    const quint64 last = quint64(classes.size() - 1);
    if (index > last)
        index = last;
    m_selectedTabIndex = index;
    m_ui->areaSelectorSegmentedControl->setSelectedSegment(int(index));

    // A reference, so that the controller made below lands in the list itself. A slot stays null
    // until its panel is first shown, and savePanels() passes over null slots, which leaves the
    // settings of unopened panels as they were.
    TKViewController*& slot = m_preferencesPanelControllers[qsizetype(index)];
    const bool created = !slot;
    if (!slot) {
        slot = classes.at(qsizetype(index)).createPreferencesPanelController();
        if (slot)
            slot->setParent(this);
    }
    // Only the services panel has help; openHelpPopover() looks for the same type.
    m_ui->helpButton->setVisible(qobject_cast<KRTSMSPreferencesViewController*>(slot) != nullptr);

    if (slot) {
        // view() comes before the size hints because they are asked of the finished view.
        // expandedTo() takes the larger of each dimension, so the size only grows: 400 x 300 with
        // a hint of 360 x 340 gives 400 x 340.
        QWidget* view = slot->view();
        // A new panel may ask for its preferred size; later only for what it cannot do without,
        // so what was typed into it meanwhile never grows the window.
        m_panelSize = m_panelSize.expandedTo(view->minimumSizeHint());
        if (created)
            m_panelSize = m_panelSize.expandedTo(view->sizeHint());
        KRTContainerView* container = m_ui->containerView;
        container->setFixedSize(m_panelSize);
        // The transition fades between panels of the one size.
        view->resize(m_panelSize);
        // Choosing the segment already shown leaves the view in place. The second argument is
        // false for the first panel, when there is no earlier one to fade from.
        if (container->contentView() != view)
            container->setContentView(view, container->contentView() != nullptr, {});
    }
    // The index is stored after the limit above was applied, so a stored value that was too high
    // is replaced by a valid one.
    KRTDefaults::sharedDefaults()->setPrefsViewSelectedTabIndex(qint64(index));
    emit selectedTabIndexChanged(index);
}

QList<TKViewController*> KRTPreferencesDialogController::preferencesPanelControllers() const
{
    return m_preferencesPanelControllers;
}

KRTContainerView* KRTPreferencesDialogController::containerView() const
{
    return m_ui ? m_ui->containerView : nullptr;
}

TKSegmentedControl* KRTPreferencesDialogController::areaSelectorSegmentedControl() const
{
    return m_ui ? m_ui->areaSelectorSegmentedControl : nullptr;
}

QToolButton* KRTPreferencesDialogController::helpButton() const
{
    return m_ui ? m_ui->helpButton : nullptr;
}

QPushButton* KRTPreferencesDialogController::closeButton() const
{
    return m_ui ? m_ui->closeButton : nullptr;
}

KRTHelpPopoverViewController* KRTPreferencesDialogController::helpPopover() const
{
    return m_helpPopover;
}

void KRTPreferencesDialogController::openHelpPopover(QObject* sender)
{
    // Beside the window rather than the button, so the fields it explains stay in sight.
    Q_UNUSED(sender)
    for (TKViewController* slot : std::as_const(m_preferencesPanelControllers)) {
        auto* service = qobject_cast<KRTSMSPreferencesViewController*>(slot);
        if (!service)
            continue;
        // The services panel holds a panel of its own for each service; the help is for the one in
        // its container now.
        TKViewController* shown = service->containerView()->contentViewController();
        // The help controller compares this name with its table, so renaming a service panel's
        // class means changing that table too. With nothing shown the name is empty and matches no
        // entry.
        const QString className = shown ? QString::fromLatin1(shown->metaObject()->className()) : QString();
        // Created without a parent: it deletes itself when its popover closes, or at once if the
        // popover could not be shown.
        auto* popover = new KRTHelpPopoverViewController(className);
        m_helpPopover = popover;
        popover->showRelativeToView(window(), TKPopover::RightEdge, shown ? shown->view() : nullptr);
    }
}

// Saving comes before the base class closes the dialog, because the values are read from the
// panels' own fields.
void KRTPreferencesDialogController::closeWithTagOfSenderAsResult(QObject* sender)
{
    try {
        savePanels();
    } catch (const std::exception& exception) {
        // Nothing is lost: the dialog stays open with the edits.
        KRTPlugin::handleException(exception);
        return;
    }
    KRTDialogController::closeWithTagOfSenderAsResult(sender);
}

// Goes by the type of each controller, so a newly registered panel with settings needs its own
// branch here or its edits are not saved.
void KRTPreferencesDialogController::savePanels()
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    for (TKViewController* slot : std::as_const(m_preferencesPanelControllers)) {
        if (auto* service = qobject_cast<KRTSMSPreferencesViewController*>(slot)) {
            // Starts from the stored values and replaces only the entries of services whose
            // controllers exist, so the credentials of a service not opened this time are kept.
            QVariantMap values = defaults->connectionValues();
            if (KRTTwilioPreferencesViewController* twilio = service->twilioController())
                values.insert(QString::fromLatin1(kServiceTwilio), twilio->connectionValues());
            if (KRTWhateverMobilePreferencesViewController* whatever = service->whateverController())
                values.insert(QString::fromLatin1(kServiceWhateverMobile), whatever->connectionValues());
            defaults->setConnectionValues(values);
            defaults->setQuietHours(service->quietHoursValue());
        } else if (auto* labels = qobject_cast<KRTLabelPreferencesViewController*>(slot)) {
            // The field may hold tokens that are no labels, since a pasted list is accepted on its
            // first name alone. With the labels Mobile and Home, the tokens Mobile and Fax are
            // saved as Mobile.
            const QStringList names = KRTLabelPreferencesViewController::labelNames();
            QStringList kept;
            for (const QString& token : labels->labelTokenField()->objectValue()) {
                if (names.contains(token))
                    kept << token;
            }
            defaults->setLabelTokens(kept);
        } else if (auto* templates = qobject_cast<KRTTemplatesPreferencesViewController*>(slot)) {
            // The template being edited is put away first, so that the array read next includes
            // it.
            templates->saveCurrentTemplate();
            defaults->setTemplates(templates->dataArray());
        }
    }
}

bool KRTPreferencesDialogController::eventFilter(QObject* watched, QEvent* event)
{
    if (isWindowLoaded() && watched == window()) {
        const bool escape
            = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::Close || escape) {
            // An ignored close event leaves the window open, and returning true keeps Escape from
            // reaching the dialog's own handling, which would close it without saving. Whether the
            // window goes is then up to closeWithTagOfSenderAsResult() alone.
            event->ignore();
            closeWithTagOfSenderAsResult(m_ui->closeButton);
            return true;
        }
    }
    return KRTDialogController::eventFilter(watched, event);
}
