/*
 * Builds the upgrade sheet from an upgrade document. The presenter registered with KRTPlugin
 * creates a controller per call, gives it the document, loads the window and runs it as a sheet
 * with the caller's completion. windowDidLoad reads the document once, so it has to be set before
 * the window loads. A click on the checkbox's label toggles the box, and the box in turn enables
 * the download button.
 */
#include "KRTUpgradeReminderDialogController.h"

#include "ui_KRFUpgradeReminderDialogController.h"

#include <KRTHelper.h>
#include <KRTPlugin.h>

#include <DLBundle.h>
#include <DLHTTPClient.h>
#include <DLLocalization.h>

#include <QEvent>
#include <QPointer>

namespace {

const QString kProductName = QStringLiteral("Wrenlo");

// The texts for the user's locale or language, else the "default" set, else none.
QVariantMap textSet(const QVariantMap& document)
{
    const QVariantMap localized = document.value(QStringLiteral("localized")).toMap();
    // The order of documentKeys() decides. An entry that is not a map is passed over and the next
    // key tried; a document without a "localized" map gives an empty set, and the sheet then has
    // no document texts to show.
    for (const QString& key : DLLocalization::documentKeys()) {
        const QVariant own = localized.value(key);
        if (own.typeId() == QMetaType::QVariantMap)
            return own.toMap();
    }
    return {};
}

// The type is checked because QVariant::toString would turn a number into text: 5 gives an empty
// string here, not "5", and so does a missing value.
QString stringValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

KRTUpgradeReminderDialogController::KRTUpgradeReminderDialogController(QObject* parent)
    : KRTDialogController(parent)
{ }

KRTUpgradeReminderDialogController::~KRTUpgradeReminderDialogController() = default;

QDialog* KRTUpgradeReminderDialogController::loadWindow()
{
    auto* dialog = new QDialog;
    m_ui = std::make_unique<Ui::KRFUpgradeReminderDialogController>();
    m_ui->setupUi(dialog);
    return dialog;
}

void KRTUpgradeReminderDialogController::windowDidLoad()
{
    KRTDialogController::windowDidLoad();
    if (!m_ui)
        return;

    const QString version = stringValue(m_dataDict.value(QStringLiteral("latest-version")));
    const QVariantMap texts = textSet(m_dataDict);

    const QString info = stringValue(texts.value(QStringLiteral("info")));
    // With "Faster" the part is that word with a line break on each side; a missing entry adds
    // nothing.
    const QString infoPart = texts.contains(QStringLiteral("info")) ? QStringLiteral("\n%1\n").arg(info) : QString();
    QString changePart;
    const QVariantList changes = texts.value(QStringLiteral("changes")).toList();
    for (const QVariant& change : changes) {
        if (change.typeId() == QMetaType::QString)
            changePart += QStringLiteral("\u2022 %1\n").arg(change.toString());
    }

    // The two-argument arg() fills both places in one pass, so a "%1" inside the document's
    // version is not replaced in turn.
    m_ui->titleLabel->setText(KRTHelper::KRFlocalizeString(QStringLiteral("Upgrade.Title")).arg(kProductName, version));
    const QString available = KRTHelper::KRFlocalizeString(QStringLiteral("Upgrade.Available")).arg(kProductName);
    const QString whatsNew = KRTHelper::KRFlocalizeString(QStringLiteral("Upgrade.WhatsNew")).arg(version);
    // Filled in one go so that a "%1" inside a downloaded text stays as it is.
    m_ui->messageLabel->setText(available + QLatin1Char('\n') + infoPart + QLatin1Char('\n') + whatsNew
                                + QStringLiteral("\n\n") + changePart);
    m_ui->checkboxTitleLabel->setText(stringValue(texts.value(QStringLiteral("confirmationString"))));

    m_ui->skipUpgradeButton->setText(KRTHelper::KRFlocalizeString(QStringLiteral("Upgrade.Button.Skip")));
    m_ui->notNowButton->setText(KRTHelper::KRFlocalizeString(QStringLiteral("Update.Button.Cancel")));
    m_ui->downloadUpgradeButton->setText(KRTHelper::KRFlocalizeString(QStringLiteral("Upgrade.Button.Accept")));
    // toggled fires on a change, so the button's first state has to be taken from the box here.
    m_ui->downloadUpgradeButton->setEnabled(m_ui->confirmationCheckbox->isChecked());

    for (QPushButton* button : {m_ui->skipUpgradeButton, m_ui->notNowButton, m_ui->downloadUpgradeButton})
        connect(button, &QPushButton::clicked, this, [this, button] { closeWithTagOfSenderAsResult(button); });
    connect(m_ui->confirmationCheckbox, &QCheckBox::toggled, this,
            [this] { confirmationAction(m_ui->confirmationCheckbox); });
    // The label belongs to the checkbox: clicking it ticks the box.
    m_ui->checkboxTitleLabel->installEventFilter(this);

    // Set before the fetch starts, so the host's icon, if there is one, shows at once and stays
    // when the fetch is refused or fails.
    m_ui->imageView->setPixmap(hostApplicationIcon());
    fetchIcon(stringValue(m_dataDict.value(QStringLiteral("plugin-icon-url"))));
}

void KRTUpgradeReminderDialogController::fetchIcon(const QString& url)
{
    // The window does not wait for the icon; only web addresses are fetched.
    if (!KRTPlugin::isWebURL(url))
        return;
    // The reply can come after the label is gone; the QPointer is then null and the reply is
    // dropped.
    QPointer<QLabel> view(m_ui->imageView);
    DLHTTPClient::getAsync(url, KRTPlugin::VersionRequestTimeoutSeconds, view, [view](const DLHTTPResponse& response) {
        QPixmap icon;
        // A 404 page, or bytes that are no image, leave the present icon in place; loadFromData
        // stands last, so the body of a failed answer is not decoded.
        if (view && !response.failed() && response.statusCode == 200 && icon.loadFromData(response.body))
            view->setPixmap(icon);
    });
}

bool KRTUpgradeReminderDialogController::eventFilter(QObject* watched, QEvent* event)
{
    // toggle() emits toggled, which leads to confirmationAction, so a click on the label takes the
    // same path as one on the box. The event still goes on to the base class.
    if (m_ui && watched == m_ui->checkboxTitleLabel && event->type() == QEvent::MouseButtonRelease)
        m_ui->confirmationCheckbox->toggle();
    return KRTDialogController::eventFilter(watched, event);
}

void KRTUpgradeReminderDialogController::confirmationAction(QObject* sender)
{
    const auto* checkbox = qobject_cast<QCheckBox*>(sender);
    if (m_ui)
        m_ui->downloadUpgradeButton->setEnabled(checkbox && checkbox->isChecked());
}

QPixmap KRTUpgradeReminderDialogController::hostApplicationIcon()
{
    const DLBundle* bundle = DLBundle::mainBundle();
    const QString path
        = bundle ? bundle->pathForResource(QStringLiteral("DLAppIcon"), QStringLiteral("png")) : QString();
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

void KRTUpgradeReminderDialogController::installAsUpgradeReminder()
{
    KRTPlugin::setUpgradeReminderPresenter([](const QVariantMap& document, std::function<void(qint64)> completion) {
        auto* reminder = new KRTUpgradeReminderDialogController;
        reminder->setDataDict(document);
        reminder->window();
        reminder->runSheetInWindow(KRTHelper::activeMainWindow(), std::move(completion));
    });
}

// Each accessor takes its return type from the form's own member, and gives nullptr as long as
// loadWindow has not run.
#define KRT_OUTLET(name)                                                                                               \
    decltype(Ui::KRFUpgradeReminderDialogController::name) KRTUpgradeReminderDialogController::name() const            \
    {                                                                                                                  \
        return m_ui ? m_ui->name : nullptr;                                                                            \
    }
KRT_OUTLET(imageView)
KRT_OUTLET(titleLabel)
KRT_OUTLET(messageLabel)
KRT_OUTLET(checkboxTitleLabel)
KRT_OUTLET(confirmationCheckbox)
KRT_OUTLET(skipUpgradeButton)
KRT_OUTLET(notNowButton)
KRT_OUTLET(downloadUpgradeButton)
#undef KRT_OUTLET
