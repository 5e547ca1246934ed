#pragma once

#include "KRTServiceCredentialsViewController.h"

#include <memory>

namespace Ui {
class KRTTwilioPreferencesViewController;
}

class KRTTwilioPreferencesViewController : public KRTServiceCredentialsViewController
{
    Q_OBJECT
public:
    explicit KRTTwilioPreferencesViewController(QObject* parent = nullptr);
    ~KRTTwilioPreferencesViewController() override;

    QLineEdit* sidTextField() const;
    QLineEdit* secretTextField() const;
    QLineEdit* fromNumberTextField() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    QList<QPair<QString, QLineEdit*>> fieldsByKey() const override;

private:
    std::unique_ptr<Ui::KRTTwilioPreferencesViewController> m_ui;
};
