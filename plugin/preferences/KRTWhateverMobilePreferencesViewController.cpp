/*
 * Supplies the credentials base class with a form of three text fields: loadView creates it,
 * viewDidLoad labels it, and fieldsByKey pairs each field with a string key.
 */
#include "KRTWhateverMobilePreferencesViewController.h"

#include "ui_KRTWhateverMobilePreferencesViewController.h"

#include <QWidgetKRF.h>

KRTWhateverMobilePreferencesViewController::KRTWhateverMobilePreferencesViewController(QObject* parent)
    : KRTServiceCredentialsViewController(parent)
{ }

KRTWhateverMobilePreferencesViewController::~KRTWhateverMobilePreferencesViewController() = default;

QWidget* KRTWhateverMobilePreferencesViewController::loadView()
{
    // Until this runs m_ui is null. The accessors and fieldsByKey allow for that, but viewDidLoad
    // dereferences it, so the view has to be loaded first.
    m_ui = std::make_unique<Ui::KRTWhateverMobilePreferencesViewController>();
    return krtViewFromLayout(*m_ui, pluginBundle());
}

void KRTWhateverMobilePreferencesViewController::viewDidLoad()
{
    m_ui->usernameLabel->setText(text(QStringLiteral("Username")));
    m_ui->passwordLabel->setText(text(QStringLiteral("Password")));
    m_ui->fromNumberLabel->setText(text(QStringLiteral("FromNumber")));
}

QList<QPair<QString, QLineEdit*>> KRTWhateverMobilePreferencesViewController::fieldsByKey() const
{
    // All three keys are returned even before the view exists, each with a null field then, so a
    // caller must test the pointer before using it.
    return {
        {QStringLiteral("user"), m_ui ? m_ui->usernameTextField : nullptr},
        {QStringLiteral("password"), m_ui ? m_ui->passwordSecureTextField : nullptr},
        {QStringLiteral("fromNumber"), m_ui ? m_ui->fromNumberTextField : nullptr},
    };
}

QLineEdit* KRTWhateverMobilePreferencesViewController::usernameTextField() const
{
    return m_ui ? m_ui->usernameTextField : nullptr;
}

QLineEdit* KRTWhateverMobilePreferencesViewController::passwordSecureTextField() const
{
    return m_ui ? m_ui->passwordSecureTextField : nullptr;
}

QLineEdit* KRTWhateverMobilePreferencesViewController::fromNumberTextField() const
{
    return m_ui ? m_ui->fromNumberTextField : nullptr;
}
