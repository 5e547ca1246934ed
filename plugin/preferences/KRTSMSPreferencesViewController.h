#pragma once

#include <TKViewController.h>

#include <QVariantMap>

#include <memory>

class KRTAppleMessagesPreferencesViewController;
class KRTContainerView;
class KRTTwilioPreferencesViewController;
class KRTWhateverMobilePreferencesViewController;
class QCheckBox;
class QComboBox;
class QTimeEdit;
class QLabel;

namespace Ui {
class KRTSMSPreferencesViewController;
}

// The service panel: which service sends, and below the choice that service's sub-panel.
// The choice is stored at once; the sub-panels' fields are stored by the dialog on close.
class KRTSMSPreferencesViewController : public TKViewController
{
    Q_OBJECT
public:
    static QString preferencesPanelTitle();
    static KRTSMSPreferencesViewController* createPreferencesPanelController();

    explicit KRTSMSPreferencesViewController(QObject* parent = nullptr);
    ~KRTSMSPreferencesViewController() override;

    // Each entry's data is its service identifier, its "tag" property 0, 1 or 2.
    QComboBox* servicePopup() const;
    QLabel* serviceLabel() const;
    KRTContainerView* containerView() const;

    // Made at the first choice of their service, then kept.
    KRTAppleMessagesPreferencesViewController* appleMessageController() const { return m_appleMessageController; }
    KRTTwilioPreferencesViewController* twilioController() const { return m_twilioController; }
    KRTWhateverMobilePreferencesViewController* whateverController() const { return m_whateverController; }

    // Shows the chosen service's sub-panel and stores the choice; no sender from set-up.
    void serviceSelected(QObject* sender);
    // Whether the Messages app is offered here.
    static bool offersMessagesApp();

    // The quiet hours as edited, {"start", "end"}, or empty when they are off.
    QVariantMap quietHoursValue() const;
    QCheckBox* quietHoursBox() const { return m_quietHours; }
    QTimeEdit* quietStartEdit() const { return m_quietStart; }
    QTimeEdit* quietEndEdit() const { return m_quietEnd; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<Ui::KRTSMSPreferencesViewController> m_ui;
    // Children of this controller.
    KRTAppleMessagesPreferencesViewController* m_appleMessageController = nullptr;
    KRTTwilioPreferencesViewController* m_twilioController = nullptr;
    KRTWhateverMobilePreferencesViewController* m_whateverController = nullptr;
    QCheckBox* m_quietHours = nullptr;
    QTimeEdit* m_quietStart = nullptr;
    QTimeEdit* m_quietEnd = nullptr;
};
