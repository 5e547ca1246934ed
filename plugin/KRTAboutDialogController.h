#pragma once

#include <KRTDialogController.h>

#include <QVariantMap>

#include <memory>

namespace Ui {
class KRTAboutDialogController;
}
class QLabel;
class QPushButton;

// The About sheet: product name, version with the short source revision, copyright line.
class KRTAboutDialogController : public KRTDialogController
{
    Q_OBJECT
public:
    explicit KRTAboutDialogController(QObject* parent = nullptr);
    ~KRTAboutDialogController() override;

    // The information read at loading: the plug-in bundle's, unless one is given first.
    void setInfoDictionary(const QVariantMap& info)
    {
        m_info = info;
        m_hasInfo = true;
    }

    QLabel* titleLabel() const;
    QLabel* versionLabel() const;
    QLabel* copyrightLabel() const;
    QPushButton* closeButton() const;

    // "version (first 7 characters of the revision)".
    static QString buildText(const QString& version, const QString& revision);

    // The principal's About command opens this sheet on the front window.
    static void installAsAboutDialogOpener();

protected:
    QDialog* loadWindow() override;
    void windowDidLoad() override;

private:
    std::unique_ptr<Ui::KRTAboutDialogController> m_ui;
    QVariantMap m_info;
    bool m_hasInfo = false;
};
