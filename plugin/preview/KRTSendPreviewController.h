#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class KRTSegmentCounterLabel;
class KRTSendPreviewPane;
class KRTSendSMSWindowController;
class QPushButton;

// Adds to the Send SMS window the live segment counter under the editor and the Preview
// button with its pane, which lists what every recipient would receive and is refilled
// after each pause in typing while it is open.
class KRTSendPreviewController : public QObject
{
    Q_OBJECT
public:
    explicit KRTSendPreviewController(KRTSendSMSWindowController* window);

    KRTSegmentCounterLabel* counter() const { return m_counter; }
    KRTSendPreviewPane* pane() const { return m_pane; }
    QPushButton* previewButton() const { return m_button; }
    QPushButton* gsmPunctuationButton() const { return m_gsmButton; }

    void setPreviewShown(bool shown);
    // Fills the pane now.
    void refreshPreview();

private:
    QPointer<KRTSendSMSWindowController> m_window;
    KRTSegmentCounterLabel* m_counter = nullptr;
    KRTSendPreviewPane* m_pane = nullptr;
    QPushButton* m_button = nullptr;
    QPushButton* m_gsmButton = nullptr;
    QTimer m_pause;
};
