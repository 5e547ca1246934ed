#include "KRTAboutDialogController.h"

#include "KRWrenlo.h"
#include "ui_KRTAboutDialogController.h"

#include <KRTHelper.h>
#include <KRTUpgradeReminderDialogController.h>

#include <DLBundle.h>
#include <DLLocalization.h>

namespace {

const QString kProductName = QStringLiteral("Wrenlo");

QString text(const QString& key)
{
    return DLLocalizeString(QStringLiteral("KRTAboutDialogController"), key);
}

} // namespace

KRTAboutDialogController::KRTAboutDialogController(QObject* parent)
    : KRTDialogController(parent)
{ }

KRTAboutDialogController::~KRTAboutDialogController() = default;

QDialog* KRTAboutDialogController::loadWindow()
{
    auto* dialog = new QDialog;
    // The generated object only holds pointers to the widgets, which belong to the dialog; it is
    // kept in m_ui because windowDidLoad() and the widget getters reach them through it, and the
    // getters answer null until then.
    m_ui = std::make_unique<Ui::KRTAboutDialogController>();
    m_ui->setupUi(dialog);
    return dialog;
}

QString KRTAboutDialogController::buildText(const QString& version, const QString& revision)
{
    // The two-argument arg() fills both places in one pass, so a percent sign in the version is
    // not taken for a place marker. Version "2.1" and revision "0123456789" give "2.1 (0123456)";
    // an empty revision leaves "2.1 ()".
    return QStringLiteral("%1 (%2)").arg(version, revision.left(7));
}

void KRTAboutDialogController::windowDidLoad()
{
    KRTDialogController::windowDidLoad();
    if (!m_ui)
        return;
    // A dictionary given through setInfoDictionary() wins even when it is empty, since the flag
    // and not the content is tested.
    if (!m_hasInfo) {
        const DLBundle* bundle = DLBundle::bundleForObject(this);
        m_info = bundle ? bundle->infoDictionary() : QVariantMap();
    }
    const QString build = buildText(m_info.value(QStringLiteral("CFBundleShortVersionString")).toString(),
                                    m_info.value(QStringLiteral("git-commit")).toString());
    window()->setWindowTitle(text(QStringLiteral("About.WindowTitle")).arg(kProductName));
    m_ui->iconView->setPixmap(KRTUpgradeReminderDialogController::hostApplicationIcon().scaled(
        64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_ui->titleLabel->setText(text(QStringLiteral("About.Title")).arg(kProductName));
    m_ui->versionLabel->setText(text(QStringLiteral("About.Version")).arg(build));
    // Info.plist speaks English; other languages translate its texts in table "InfoPlist",
    // keyed by the plist key (its English entry is a copy, for the translators and the check).
    const QString copyright = m_info.value(QStringLiteral("NSHumanReadableCopyright")).toString();
    const DLBundle* bundle = DLBundle::bundleForClass(QStringLiteral("KRTAboutDialogController"));
    m_ui->copyrightLabel->setText(bundle && DLLocalization::language() != QLatin1String("en")
                                      ? bundle->localizedString(QStringLiteral("NSHumanReadableCopyright"), copyright,
                                                                QStringLiteral("InfoPlist"))
                                      : copyright);
    m_ui->closeButton->setText(text(QStringLiteral("Sheet.Close")));
    connect(m_ui->closeButton, &QPushButton::clicked, this,
            [this] { closeWithTagOfSenderAsResult(m_ui->closeButton); });
}

void KRTAboutDialogController::installAsAboutDialogOpener()
{
    KRWrenlo::setAboutDialogOpener([] {
        auto* about = new KRTAboutDialogController;
        about->runSheetInWindow(KRTHelper::activeMainWindow());
    });
}

QLabel* KRTAboutDialogController::titleLabel() const
{
    return m_ui ? m_ui->titleLabel : nullptr;
}
QLabel* KRTAboutDialogController::versionLabel() const
{
    return m_ui ? m_ui->versionLabel : nullptr;
}
QLabel* KRTAboutDialogController::copyrightLabel() const
{
    return m_ui ? m_ui->copyrightLabel : nullptr;
}
QPushButton* KRTAboutDialogController::closeButton() const
{
    return m_ui ? m_ui->closeButton : nullptr;
}
