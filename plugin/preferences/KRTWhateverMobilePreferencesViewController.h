/*
 * Declares a settings page whose user name, password and sender number fields are offered by
 * string key through an override of the credentials base class.
 */
#pragma once

#include "KRTServiceCredentialsViewController.h"

#include <memory>

namespace Ui {
class KRTWhateverMobilePreferencesViewController;
}

class KRTWhateverMobilePreferencesViewController : public KRTServiceCredentialsViewController
{
    Q_OBJECT
public:
    explicit KRTWhateverMobilePreferencesViewController(QObject* parent = nullptr);
    /* Defined out of line, since m_ui can only delete the Ui class where that type is complete. */
    ~KRTWhateverMobilePreferencesViewController() override;

    QLineEdit* usernameTextField() const;
    QLineEdit* passwordSecureTextField() const;
    QLineEdit* fromNumberTextField() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    QList<QPair<QString, QLineEdit*>> fieldsByKey() const override;

private:
    std::unique_ptr<Ui::KRTWhateverMobilePreferencesViewController> m_ui;
};
