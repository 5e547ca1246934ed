#include "KRTSendPreviewController.h"

#include "KRTSegmentCounterLabel.h"
#include "KRTSendPreview.h"
#include "KRTSendPreviewPane.h"
#include "KRTSendSMSWindowController.h"

#include <KRTPlugin.h>
#include <KRTToxTextView.h>

#include <DLBundle.h>
#include <DLException.h>

#include <QBoxLayout>
#include <QPushButton>
#include <QWidget>

KRTSendPreviewController::KRTSendPreviewController(KRTSendSMSWindowController* window)
    : QObject(window)
    , m_window(window)
{
    QWidget* shown = window->window();
    auto* main = qobject_cast<QVBoxLayout*>(shown->layout());
    auto* buttons = shown->findChild<QHBoxLayout*>(QStringLiteral("buttonRow"));
    QWidget* editor = shown->findChild<QWidget*>(QStringLiteral("editorSplitter"));
    if (!main || !buttons || !editor)
        return;

    m_counter = new KRTSegmentCounterLabel(shown);
    m_counter->setRecipients([this] { return m_window ? m_window->contacts() : QList<GWContact*>(); });
    m_counter->setEditor(window->messageContentTextView());
    main->insertWidget(main->indexOf(editor) + 1, m_counter);

    m_pane = new KRTSendPreviewPane(shown);
    m_pane->hide();
    main->insertWidget(main->indexOf(m_counter) + 1, m_pane, 2);

    m_button = new QPushButton(DLLocalizeString(this, QStringLiteral("Preview.Button")), shown);
    m_button->setObjectName(QStringLiteral("previewButton"));
    m_button->setCheckable(true);
    m_button->setAutoDefault(false);
    buttons->insertWidget(0, m_button);
    connect(m_button, &QPushButton::toggled, this, &KRTSendPreviewController::setPreviewShown);

    try {
        KRTSendPreview::fromSettings(KRTPlugin::objectContext()).checkNumbersAhead(window->contacts());
    } catch (const DLException&) {
        // The preview reports it when it is opened.
    }

    m_pause.setSingleShot(true);
    m_pause.setInterval(300);
    connect(&m_pause, &QTimer::timeout, this, &KRTSendPreviewController::refreshPreview);
    connect(window->messageContentTextView(), &KRTToxTextView::encodedStringChanged, this, [this] {
        if (m_pane->isVisible())
            m_pause.start();
    });
}

void KRTSendPreviewController::setPreviewShown(bool shown)
{
    if (!m_pane)
        return;
    if (m_button->isChecked() != shown)
        m_button->setChecked(shown);
    m_pane->setVisible(shown);
    if (shown) {
        refreshPreview();
        // The pane takes room of its own instead of squeezing the editor.
        QWidget* window = m_window->window();
        KRTSendSMSWindowController::resizeOnScreen(
            window, QSize(qMax(window->width(), 980), qMax(window->height(), window->sizeHint().height() + 160)));
    }
}

void KRTSendPreviewController::refreshPreview()
{
    m_pause.stop();
    if (!m_window || !m_pane)
        return;
    const QString content = m_window->messageContentTextView()->string();
    try {
        const KRTSendPreview preview = KRTSendPreview::fromSettings(KRTPlugin::objectContext());
        const QList<KRTPreviewRow> rows = preview.rows(content, m_window->contacts());
        m_pane->showPreview(rows, preview.totals(rows));
    } catch (const DLException& exception) {
        m_pane->showError(exception.reason());
    }
}
