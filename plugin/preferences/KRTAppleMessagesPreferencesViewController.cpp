/*
 * Shows a panel with a single localized text and no settings to read or save; loadView() builds
 * the layout from the bundle the service panels share, and viewDidLoad() then fills in the label,
 * so it relies on that layout being there.
 */
#include "KRTAppleMessagesPreferencesViewController.h"

#include "KRTServiceCredentialsViewController.h"
#include "ui_KRTAppleMessagesPreferencesViewController.h"

#include <QWidgetKRF.h>

#include <DLBundle.h>

KRTAppleMessagesPreferencesViewController::KRTAppleMessagesPreferencesViewController(QObject* parent)
    : TKViewController(parent)
{ }

KRTAppleMessagesPreferencesViewController::~KRTAppleMessagesPreferencesViewController() = default;

// Null until loadView() has made the layout.
QLabel* KRTAppleMessagesPreferencesViewController::descriptionLabel() const
{
    return m_ui ? m_ui->descriptionLabel : nullptr;
}

QWidget* KRTAppleMessagesPreferencesViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTAppleMessagesPreferencesViewController>();
    return krtViewFromLayout(*m_ui, KRTServiceCredentialsViewController::pluginBundle());
}

void KRTAppleMessagesPreferencesViewController::viewDidLoad()
{
    m_ui->descriptionLabel->setText(DLLocalizeString(this, QStringLiteral("NothingToDo")));
}
