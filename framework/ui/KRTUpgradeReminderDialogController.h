#pragma once

#include "KRTDialogController.h"

#include <QPixmap>
#include <QVariantMap>

#include <memory>

namespace Ui {
class KRFUpgradeReminderDialogController;
}
class QCheckBox;
class QLabel;
class QPushButton;

// The sheet that announces an upgrade: icon, title, message with the document's texts in
// the user's language, a confirmation checkbox that gates the download button, and the
// results 1 (skip this version), 2 (download) or 3 (not now).
class KRTUpgradeReminderDialogController : public KRTDialogController
{
    Q_OBJECT
public:
    explicit KRTUpgradeReminderDialogController(QObject* parent = nullptr);
    ~KRTUpgradeReminderDialogController() override;

    // Set before the window loads: the whole upgrade document.
    void setDataDict(const QVariantMap& dataDict) { m_dataDict = dataDict; }
    QVariantMap dataDict() const { return m_dataDict; }

    QLabel* imageView() const;
    QLabel* titleLabel() const;
    QLabel* messageLabel() const;
    QLabel* checkboxTitleLabel() const;
    QCheckBox* confirmationCheckbox() const;
    QPushButton* skipUpgradeButton() const;
    QPushButton* notNowButton() const;
    QPushButton* downloadUpgradeButton() const;

    // The host's own icon, shown until (or instead of) the document's icon.
    static QPixmap hostApplicationIcon();

    // Makes the upgrade check show this sheet on the main window.
    static void installAsUpgradeReminder();

public slots:
    void confirmationAction(QObject* sender);

protected:
    QDialog* loadWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void windowDidLoad() override;

private:
    void fetchIcon(const QString& url);

    QVariantMap m_dataDict;
    std::unique_ptr<Ui::KRFUpgradeReminderDialogController> m_ui;
};
