/*
 * Declares a view controller around a single label, whose layout object is held by pointer and
 * created when the view is loaded.
 */
#pragma once

#include <TKViewController.h>

#include <memory>

class QLabel;

namespace Ui {
class KRTAppleMessagesPreferencesViewController;
}

// The Messages app needs no credentials; the sub-panel only says so.
class KRTAppleMessagesPreferencesViewController : public TKViewController
{
    Q_OBJECT
public:
    explicit KRTAppleMessagesPreferencesViewController(QObject* parent = nullptr);
    // Defined in the source file, because destroying m_ui needs the complete Ui class, which is
    // only declared here.
    ~KRTAppleMessagesPreferencesViewController() override;

    QLabel* descriptionLabel() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<Ui::KRTAppleMessagesPreferencesViewController> m_ui;
};
