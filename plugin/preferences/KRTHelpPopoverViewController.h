#pragma once

#include <TKViewController.h>

#include <memory>

class QLabel;
class TKPopover;

namespace Ui {
class KRTHelpPopoverViewController;
}

// Help for one service sub-panel in a popover: a plain text and a text with links, both
// chosen by the sub-panel's class name. Deletes itself when the popover closes.
class KRTHelpPopoverViewController : public TKViewController
{
    Q_OBJECT
public:
    explicit KRTHelpPopoverViewController(const QString& className, QObject* parent = nullptr);
    ~KRTHelpPopoverViewController() override;

    QString className() const { return m_className; }
    TKPopover* popover() const { return m_popover.get(); }
    QLabel* helpTextLabel() const;
    QLabel* linkTextLabel() const;

    // Semi-transient, at the given edge of the view's bounds.
    void showRelativeToView(QWidget* view, int preferredEdge);
    // Beside `view`, leaving the fields it explains (`explained`) in sight where the screen allows.
    void showRelativeToView(QWidget* view, int preferredEdge, QWidget* explained);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QString m_className;
    std::unique_ptr<Ui::KRTHelpPopoverViewController> m_ui;
    std::unique_ptr<TKPopover> m_popover;
};
