#pragma once

#include "KRTServiceCredentialsViewController.h"

#include <memory>

class QComboBox;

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
    // Numbers without a country code are read in this region; stored at once.
    QComboBox* regionPopup() const { return m_region; }
    // "0.0079 USD": the price of one segment, for the preview's estimate; stored when edited.
    QLineEdit* priceTextField() const { return m_price; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    QList<QPair<QString, QLineEdit*>> fieldsByKey() const override;

private:
    void addSendingFields();
    void storePrice();

    std::unique_ptr<Ui::KRTTwilioPreferencesViewController> m_ui;
    QComboBox* m_region = nullptr;
    QLineEdit* m_price = nullptr;
};
