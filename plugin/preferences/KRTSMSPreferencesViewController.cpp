/*
 * Runs the service panel: a pop-up lists the services that can send, and choosing one swaps its
 * sub-panel into the container and stores the choice. viewDidLoad fills the pop-up, selects the
 * stored service and calls serviceSelected itself, so set-up and a user's choice take the same
 * path. Sub-panels are made on first choice and filled once from the stored connection values. The
 * quiet hours row is built in code below the form; its values are only read out through
 * quietHoursValue, not stored here.
 */
#include "KRTSMSPreferencesViewController.h"

#include "KRTAppleMessagesPreferencesViewController.h"
#include "KRTDefaults.h"
#include "KRTQuietHours.h"
#include "KRTTwilioPreferencesViewController.h"
#include "KRTWhateverMobilePreferencesViewController.h"
#include "ui_KRTSMSPreferencesViewController.h"

#include <KRTContainerView.h>
#include <KRTPlugin.h>
#include <QComboBoxKRF.h>
#include <QWidgetKRF.h>

#include <DLBundle.h>
#include <TKMessagesBridge.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>

namespace {

// The tag picks the sub-panel and doesn't depend on an entry's position: where the Messages app
// isn't offered, Twilio stands at index 0 but still has tag 1.
enum ServiceTag { AppleMessagesTag = 0, TwilioTag = 1, WhateverMobileTag = 2 };

} // namespace

QString KRTSMSPreferencesViewController::preferencesPanelTitle()
{
    return DLLocalizeString(QStringLiteral("KRTSMSPreferencesViewController"), QStringLiteral("ServicePreferences"));
}

// The controller is made without a parent, so the caller owns it until it gives it one.
KRTSMSPreferencesViewController* KRTSMSPreferencesViewController::createPreferencesPanelController()
{
    return new KRTSMSPreferencesViewController;
}

KRTSMSPreferencesViewController::KRTSMSPreferencesViewController(QObject* parent)
    : TKViewController(parent)
{ }

// Defined here because m_ui points to a class the header only forward-declares; deleting it needs
// the full type from the ui header.
KRTSMSPreferencesViewController::~KRTSMSPreferencesViewController() = default;

QComboBox* KRTSMSPreferencesViewController::servicePopup() const
{
    return m_ui ? m_ui->servicePopup : nullptr;
}

QLabel* KRTSMSPreferencesViewController::serviceLabel() const
{
    return m_ui ? m_ui->serviceLabel : nullptr;
}

KRTContainerView* KRTSMSPreferencesViewController::containerView() const
{
    return m_ui ? m_ui->containerView : nullptr;
}

bool KRTSMSPreferencesViewController::offersMessagesApp()
{
    // Any Linux release number passes the version test; the Messages app exists only where
    // its bridge does.
    KRTPlugin* plugin = KRTPlugin::sharedPlugin();
    TKMessagesBridge* bridge = TKMessagesBridge::shared();
    return plugin && plugin->currentOSXVersionIsHigherOrEqualToVersion(QStringLiteral("10.10")) && bridge
        && bridge->isAvailable();
}

// m_ui is made first because the layout fills its widget pointers. Until then the accessors above
// return null.
QWidget* KRTSMSPreferencesViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTSMSPreferencesViewController>();
    return krtViewFromLayout(*m_ui, DLBundle::bundleForClass(QStringLiteral("KRTSMSPreferencesViewController")));
}

void KRTSMSPreferencesViewController::viewDidLoad()
{
    QComboBox* popup = m_ui->servicePopup;
    popup->clear();
    // An entry carries two values: the service identifier under Qt::UserRole, which is what gets
    // stored, and the tag under the role after it, which serviceSelected compares.
    auto addEntry = [popup](const QString& title, int tag, const char* identifier) {
        popup->addItem(title, QString::fromLatin1(identifier));
        popup->setItemData(popup->count() - 1, tag, Qt::UserRole + 1);
    };
    if (offersMessagesApp())
        addEntry(DLLocalizeString(this, QStringLiteral("AppleMessages")), AppleMessagesTag, kServiceAppleMessages);
    addEntry(QStringLiteral("Twilio"), TwilioTag, kServiceTwilio);
    addEntry(QStringLiteral("Whatever Mobile"), WhateverMobileTag, kServiceWhateverMobile);

    m_ui->containerView->setUseAutoLayout(true);
    krtSelectItemWithRepresentedObject(popup, KRTDefaults::sharedDefaults()->selectedService());
    // Selecting an entry in code doesn't emit activated, so the sub-panel has to be shown by this
    // call. It also writes the selected service back to the defaults.
    serviceSelected(nullptr);
    m_ui->serviceLabel->setText(DLLocalizeString(this, QStringLiteral("Service")));
    connect(popup, &QComboBox::activated, this, [this] { serviceSelected(m_ui->servicePopup); });

    // Quiet hours for every service: nobody is texted between them, in the recipient's time.
    auto* grid = qobject_cast<QGridLayout*>(view()->layout());
    // Without a grid layout the row isn't built, the three pointers stay null and quietHoursValue
    // reports no quiet hours.
    if (grid) {
        const KRTQuietHours stored = KRTQuietHours::fromSetting(KRTDefaults::sharedDefaults()->quietHours());
        auto* row = new QHBoxLayout;
        m_quietHours = new QCheckBox(DLLocalizeString(this, QStringLiteral("QuietHours.From")), view());
        m_quietHours->setObjectName(QStringLiteral("quietHoursCheckBox"));
        m_quietHours->setChecked(stored.isSet());
        // With nothing stored the fields suggest 21:00 to 08:00, but the box is unchecked, so
        // these times don't count until the user ticks it.
        m_quietStart = new QTimeEdit(stored.isSet() ? stored.start() : QTime(21, 0), view());
        m_quietEnd = new QTimeEdit(stored.isSet() ? stored.end() : QTime(8, 0), view());
        m_quietStart->setObjectName(QStringLiteral("quietHoursStart"));
        m_quietEnd->setObjectName(QStringLiteral("quietHoursEnd"));
        for (QTimeEdit* edit : {m_quietStart, m_quietEnd}) {
            edit->setDisplayFormat(QStringLiteral("HH:mm"));
            // The box was set before this connection exists, so toggled can't give the fields
            // their first state; it is set by hand.
            edit->setEnabled(stored.isSet());
            connect(m_quietHours, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        }
        auto* to = new QLabel(DLLocalizeString(this, QStringLiteral("QuietHours.To")), view());
        auto* note = new QLabel(DLLocalizeString(this, QStringLiteral("QuietHours.Note")), view());
        note->setWordWrap(true);
        row->addWidget(m_quietHours);
        row->addWidget(m_quietStart);
        row->addWidget(to);
        row->addWidget(m_quietEnd);
        row->addStretch(1);
        // rowCount grows with the first addition, so the note lands one row below the times. Both
        // start in column 1 and span two columns.
        grid->addLayout(row, grid->rowCount(), 1, 1, 2);
        grid->addWidget(note, grid->rowCount(), 1, 1, 2);
    }
}

// An unchecked box gives an empty map even though the fields still show times. The null test
// covers calls before the view is loaded.
QVariantMap KRTSMSPreferencesViewController::quietHoursValue() const
{
    if (!m_quietHours || !m_quietHours->isChecked())
        return {};
    return KRTQuietHours(m_quietStart->time(), m_quietEnd->time()).toSetting();
}

// The sender is ignored; the pop-up's current entry decides. The work runs in two steps: the tag
// chooses the sub-panel, then the identifier is stored as the selected service.
void KRTSMSPreferencesViewController::serviceSelected(QObject*)
{
    QComboBox* popup = m_ui->servicePopup;
    const int index = popup->currentIndex();
    const QVariant tag = index >= 0 ? popup->itemData(index, Qt::UserRole + 1) : QVariant();
    KRTContainerView* container = m_ui->containerView;
    const QVariantMap stored = KRTDefaults::sharedDefaults()->connectionValues();
    if (tag == TwilioTag) {
        // The view is loaded before the values are set, since they go straight into its fields.
        // Filling happens only when the controller is made: after typing a SID, switching to
        // Whatever Mobile and coming back, the same controller returns with the typed text, not
        // the stored one.
        if (!m_twilioController) {
            m_twilioController = new KRTTwilioPreferencesViewController(this);
            m_twilioController->view();
            m_twilioController->setDefaultDicionary(stored.value(QString::fromLatin1(kServiceTwilio)).toMap());
        }
        container->setContentViewController(m_twilioController);
    } else if (tag == WhateverMobileTag) {
        if (!m_whateverController) {
            m_whateverController = new KRTWhateverMobilePreferencesViewController(this);
            m_whateverController->view();
            m_whateverController->setDefaultDicionary(
                stored.value(QString::fromLatin1(kServiceWhateverMobile)).toMap());
        }
        container->setContentViewController(m_whateverController);
    } else if (tag == AppleMessagesTag) {
        // This sub-panel gets no connection values, only its view.
        if (!m_appleMessageController) {
            m_appleMessageController = new KRTAppleMessagesPreferencesViewController(this);
            m_appleMessageController->view();
        }
        container->setContentViewController(m_appleMessageController);
    }
    // With no entry selected nothing is shown and the stored service is cleared.
    KRTDefaults::sharedDefaults()->setSelectedService(index >= 0 ? popup->itemData(index).toString() : QString());
}
