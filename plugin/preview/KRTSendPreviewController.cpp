/*
 * Builds a live segment counter, a punctuation button and a preview pane into an existing window's
 * layout, then keeps the pane current. Edits restart a timer, while a change of recipients or
 * opening the pane refreshes it directly. Each refresh reads the text, recipients and settings
 * anew, turns them into rows and totals, and hands those to the pane. If the expected layout is
 * not found, no widgets are made and the pane pointer stays null, which the later methods test.
 */
#include "KRTSendPreviewController.h"

#include "KRTDefaults.h"
#include "KRTQuietHours.h"
#include "KRTSMSSegmentCounter.h"
#include "KRTSegmentCounterLabel.h"
#include "KRTSendOptionsController.h"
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
    // Both callbacks go through the tracked pointer, so once the window is destroyed they give 0
    // and an empty list.
    m_counter->setRecipientCount([this] { return m_window ? m_window->recipientCount() : 0; });
    m_counter->setRecipients([this] { return m_window ? m_window->recipients() : QList<GWContact*>(); });
    m_counter->setEditor(window->messageContentTextView());
    // The characters that force UCS-2 may make a long line: it wraps rather than widen the window.
    m_counter->setWordWrap(true);
    // Beside the counter: typographic quotes and dashes made plain, so the text stays GSM-7.
    auto* counterRow = new QHBoxLayout;
    counterRow->addWidget(m_counter, 1);
    m_gsmButton = new QPushButton(DLLocalizeString(this, QStringLiteral("Counter.UseGsmPunctuation")), shown);
    m_gsmButton->setObjectName(QStringLiteral("gsmPunctuationButton"));
    // In a QDialog, Enter could otherwise press this button.
    m_gsmButton->setAutoDefault(false);
    m_gsmButton->hide();
    counterRow->addWidget(m_gsmButton);
    connect(m_counter, &KRTSegmentCounterLabel::counted, m_gsmButton, &QWidget::setVisible);
    connect(m_gsmButton, &QPushButton::clicked, this, [this] {
        KRTToxTextView* text = m_window->messageContentTextView();
        text->setString(KRTSMSSegmentCounter::withGsmPunctuation(text->string()));
        m_counter->refresh();
    });
    // Positions are taken relative to the editor: with it at index 2, this row goes to 3 and the
    // pane below to 4.
    main->insertLayout(main->indexOf(editor) + 1, counterRow);

    m_pane = new KRTSendPreviewPane(shown);
    m_pane->hide();
    main->insertWidget(main->indexOf(counterRow) + 1, m_pane, 2);

    m_button = new QPushButton(DLLocalizeString(this, QStringLiteral("Preview.Button")), shown);
    m_button->setObjectName(QStringLiteral("previewButton"));
    m_button->setCheckable(true);
    m_button->setAutoDefault(false);
    buttons->insertWidget(0, m_button);
    connect(m_button, &QPushButton::toggled, this, &KRTSendPreviewController::setPreviewShown);

    // Contacts given by their keys have their numbers checked when the preview or the send needs them.
    if (window->contactsRead()) {
        // Lists under 200 contacts return at once. For longer ones the phone records are read here
        // and only the number checks go to the thread pool.
        try {
            KRTSendPreview::fromSettings(KRTPlugin::objectContext()).checkNumbersAhead(window->contacts());
        } catch (const DLException&) {
            // The preview reports it when it is opened.
        }
    }

    // Each edit restarts the wait: changes at 0, 200 and 400 ms give one refresh, at about 700 ms.
    m_pause.setSingleShot(true);
    m_pause.setInterval(300);
    connect(&m_pause, &QTimer::timeout, this, &KRTSendPreviewController::refreshPreview);
    if (KRTSendOptionsController* options = window->optionsController())
        connect(options, &KRTSendOptionsController::recipientsChanged, this, [this] {
            if (m_pane->isVisible())
                refreshPreview();
        });
    connect(window->messageContentTextView(), &KRTToxTextView::encodedStringChanged, this, [this] {
        if (m_pane->isVisible())
            m_pause.start();
    });
    m_counter->refresh();
}

void KRTSendPreviewController::setPreviewShown(bool shown)
{
    if (!m_pane)
        return;
    // setChecked emits toggled, which calls this method again. The states match by then, so it
    // goes no deeper.
    if (m_button->isChecked() != shown)
        m_button->setChecked(shown);
    m_pane->setVisible(shown);
    if (shown) {
        refreshPreview();
        // The pane takes room of its own instead of squeezing the editor.
        QWidget* window = m_window->window();
        // The requested size is never below the current one: a window of 1200 by 500 with a hint
        // of 600 asks for 1200 by 760. The pane is made visible first so that the hint includes
        // it.
        KRTSendSMSWindowController::resizeOnScreen(
            window, QSize(qMax(window->width(), 980), qMax(window->height(), window->sizeHint().height() + 160)));
    }
}

void KRTSendPreviewController::refreshPreview()
{
    // This run already covers the latest text, so a refresh still pending from typing is dropped.
    m_pause.stop();
    if (!m_window || !m_pane)
        return;
    const QString content = m_window->messageContentTextView()->string();
    try {
        // Built anew each time, so a changed service, region, opt-out list or price counts from
        // the next refresh.
        const KRTSendPreview preview = KRTSendPreview::fromSettings(KRTPlugin::objectContext());
        const QList<KRTPreviewRow> rows = preview.rows(content, m_window->recipients());
        m_pane->showPreview(rows, preview.totals(rows));
        KRTSendOptionsController* options = m_window->optionsController();
        QStringList notes;
        if (options && options->eachNumberOnce() && !options->sharedNumbersText().isEmpty())
            notes << options->sharedNumbersText();
        // Who is in quiet hours now and waits for them to end.
        const KRTQuietHours quiet = KRTQuietHours::fromSetting(KRTDefaults::sharedDefaults()->quietHours());
        if (quiet.isSet()) {
            // One moment is used for every row, so all recipients are judged alike.
            const QDateTime now = QDateTime::currentDateTime();
            QStringList waiting;
            int count = 0;
            // The increment comes last, so only waiting recipients are counted. Counting goes on
            // past ten but naming stops: 13 waiting gives ten names and a remainder of 3.
            for (const KRTPreviewRow& row : rows)
                if (row.willBeSent() && quiet.isQuiet(row.number.number, now) && ++count <= 10)
                    waiting << row.name();
            if (count > 10)
                waiting << DLLocalizeString(this, QStringLiteral("ContactsList.More")).arg(count - 10);
            // The three values go into a single arg call, so a percent sign and digit within a
            // name is not taken for a placeholder.
            if (count > 0)
                notes << DLLocalizeString(this, QStringLiteral("Preview.QuietHoursWait"))
                             .arg(quiet.start().toString(QStringLiteral("HH:mm")),
                                  quiet.end().toString(QStringLiteral("HH:mm")), waiting.join(QStringLiteral(", ")));
        }
        m_pane->setSharedNumbersText(notes.join(QLatin1Char('\n')));
    } catch (const DLException& exception) {
        m_pane->showError(exception.reason());
    }
}
