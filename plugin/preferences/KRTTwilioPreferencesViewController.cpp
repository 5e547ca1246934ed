#include "KRTTwilioPreferencesViewController.h"

#include "ui_KRTTwilioPreferencesViewController.h"

#include <QWidgetKRF.h>

KRTTwilioPreferencesViewController::KRTTwilioPreferencesViewController(QObject* parent)
    : KRTServiceCredentialsViewController(parent)
{
}

KRTTwilioPreferencesViewController::~KRTTwilioPreferencesViewController() = default;

QWidget* KRTTwilioPreferencesViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTTwilioPreferencesViewController>();
    return krtViewFromLayout(*m_ui, pluginBundle());
}

void KRTTwilioPreferencesViewController::viewDidLoad()
{
    m_ui->sidLabel->setText(text(QStringLiteral("SID")));
    m_ui->secretLabel->setText(text(QStringLiteral("Secret")));
    m_ui->fromNumberLabel->setText(text(QStringLiteral("FromNumber")));
}

QList<QPair<QString, QLineEdit*>> KRTTwilioPreferencesViewController::fieldsByKey() const
{
    return {
        {QStringLiteral("sid"), m_ui ? m_ui->sidTextField : nullptr},
        {QStringLiteral("secret"), m_ui ? m_ui->secretTextField : nullptr},
        {QStringLiteral("fromNumber"), m_ui ? m_ui->fromNumberTextField : nullptr},
    };
}

QLineEdit* KRTTwilioPreferencesViewController::sidTextField() const
{
    return m_ui ? m_ui->sidTextField : nullptr;
}

QLineEdit* KRTTwilioPreferencesViewController::secretTextField() const
{
    return m_ui ? m_ui->secretTextField : nullptr;
}

QLineEdit* KRTTwilioPreferencesViewController::fromNumberTextField() const
{
    return m_ui ? m_ui->fromNumberTextField : nullptr;
}


