#pragma once

#include "KRTPreferencesPanel.h"

#include <KRTDialogController.h>

#include <QList>
#include <QPointer>
#include <QSize>

#include <memory>

class KRTContainerView;
class KRTHelpPopoverViewController;
class QPushButton;
class QToolButton;
class TKSegmentedControl;
class TKViewController;

namespace Ui {
class KRTPreferencesDialogController;
}

// The preferences sheet: a segment per registered panel, the chosen panel below it, a help
// button for the service panel and a close button. Panels are made when first chosen and
// kept until the dialog goes; closing saves every panel that was made.
class KRTPreferencesDialogController : public KRTDialogController
{
    Q_OBJECT
    Q_PROPERTY(quint64 selectedTabIndex READ selectedTabIndex WRITE setSelectedTabIndex NOTIFY selectedTabIndexChanged)
public:
    // All panels are registered when the principal is made, before any dialog exists.
    static void registerPreferencesPanelClass(const KRTPreferencesPanel& panelClass);
    static QList<KRTPreferencesPanel> registeredPanelClasses();

    explicit KRTPreferencesDialogController(const QString& windowNibName
                                            = QStringLiteral("KRTPreferencesDialogController"),
                                            QObject* parent = nullptr);
    ~KRTPreferencesDialogController() override;

    // A new dialog as a sheet on the active window; what the Preferences command does.
    static KRTPreferencesDialogController* openPreferences();

    quint64 selectedTabIndex() const { return m_selectedTabIndex; }
    void setSelectedTabIndex(quint64 index);

    // One slot per registered class; none while that panel has not been made.
    QList<TKViewController*> preferencesPanelControllers() const;

    KRTContainerView* containerView() const;
    TKSegmentedControl* areaSelectorSegmentedControl() const;
    QToolButton* helpButton() const;
    QPushButton* closeButton() const;
    // The popover opened last, while it is shown.
    KRTHelpPopoverViewController* helpPopover() const;

    void openHelpPopover(QObject* sender);
    // Saves every panel that was made, then closes with the sender's tag.
    void closeWithTagOfSenderAsResult(QObject* sender);

signals:
    void selectedTabIndexChanged(quint64 index);

protected:
    QDialog* loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void showPanel(quint64 index);
    void savePanels();

    std::unique_ptr<Ui::KRTPreferencesDialogController> m_ui;
    // Panel controllers are children of the dialog controller.
    QList<TKViewController*> m_preferencesPanelControllers;
    quint64 m_selectedTabIndex = 0;
    // One size for every panel, so the window keeps its size as panels change and text is typed.
    QSize m_panelSize;
    QPointer<KRTHelpPopoverViewController> m_helpPopover;
};
