/*
 * Shows a container that switches between two panels with a transition, together with a sheet and
 * a popover. The buttons start each of these, and a status label shows which panel has arrived or
 * which sheet button was chosen. Both panels are built once at start and handed to the container
 * in turn. With "--scripted" timers press the same buttons and then end the program, so that run
 * takes the same paths as a person's clicks.
 */
#include "KRTContainerView.h"
#include "KRTSheetController.h"

#include <TKPopover.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget* servicePanel()
{
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("Account SID:"), new QLineEdit(QStringLiteral("AC0123456789")));
    // The lambda is called on the spot, so the field already hides its text when the row is added.
    form->addRow(QStringLiteral("Secret:"), [] {
        auto* e = new QLineEdit(QStringLiteral("secret"));
        e->setEchoMode(QLineEdit::Password);
        return e;
    }());
    form->addRow(QStringLiteral("From number:"), new QLineEdit(QStringLiteral("+15005550006")));
    // The larger value counts in each direction: a size hint of 300 x 160 becomes 380 x 160.
    panel->resize(panel->sizeHint().expandedTo(QSize(380, 140)));
    return panel;
}

QWidget* labelsPanel()
{
    auto* panel = new QWidget;
    auto* box = new QVBoxLayout(panel);
    box->addWidget(new QLabel(QStringLiteral("Phone labels that count as mobile numbers:")));
    for (const char* label : {"mobile", "iPhone", "cell", "work mobile", "private mobile"})
        box->addWidget(new QCheckBox(QString::fromLatin1(label)));
    box->addStretch();
    panel->resize(panel->sizeHint().expandedTo(QSize(460, 240)));
    return panel;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool scripted = app.arguments().contains(QStringLiteral("--scripted"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Toolkit"));
    auto* layout = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    auto* service = new QPushButton(QStringLiteral("Service"));
    auto* labels = new QPushButton(QStringLiteral("Labels"));
    auto* sheetButton = new QPushButton(QStringLiteral("Sheet…"));
    auto* helpButton = new QPushButton(QStringLiteral("?"));
    row->addWidget(service);
    row->addWidget(labels);
    row->addStretch();
    row->addWidget(sheetButton);
    row->addWidget(helpButton);
    layout->addLayout(row);

    auto* container = new KRTContainerView;
    container->setUseAutoLayout(true);
    container->setBackgroundColor(QColor(245, 245, 245));
    layout->addWidget(container);

    QWidget* first = servicePanel();
    QWidget* second = labelsPanel();
    // The container takes the first panel's size before it receives the panel.
    container->resize(first->size());
    container->setContentView(first);

    auto* status = new QLabel;
    layout->addWidget(status);
    // A click is dropped when its panel is already shown or a transition is still running;
    // pressing Service right after the start therefore changes nothing. The status text is set in
    // the callback rather than here, so it does not run ahead of the switch.
    auto show = [container, status](QWidget* panel, const QString& name) {
        if (container->contentView() == panel || container->isTransitionRunning())
            return;
        container->setContentView(panel, true, [status, name] { status->setText(name + QStringLiteral(" shown")); });
    };
    QObject::connect(service, &QPushButton::clicked, [=] { show(first, QStringLiteral("Service")); });
    QObject::connect(labels, &QPushButton::clicked, [=] { show(second, QStringLiteral("Labels")); });

    QObject::connect(sheetButton, &QPushButton::clicked, [&window, status] {
        auto* text = new QLabel(QStringLiteral("Send the message to 3 contacts?"));
        KRTSheetController* sheet = KRTSheetController::sheetControllerWithMainView(text);
        // The numbers are the tags handed to the callback below: Send leads to "Sheet answered
        // 10", Cancel to 11.
        sheet->addButtonWithTitle(QStringLiteral("Send"), 10);
        sheet->addButtonWithTitle(QStringLiteral("Cancel"), 11);
        sheet->runSheetInWindow(
            &window, [status](qint64 tag) { status->setText(QStringLiteral("Sheet answered %1").arg(tag)); });
    });

    TKPopover popover;
    popover.setContentWidget(new QLabel(QStringLiteral("Find the SID and the secret\nin your account's console.")));
    // The references stay valid because clicks arrive while main is still inside exec.
    QObject::connect(helpButton, &QPushButton::clicked, [&] { popover.show(helpButton, TKPopover::BottomEdge); });

    window.show();
    // The steps are spaced because a click during a transition is dropped and the popover should
    // be gone before the sheet. It opens at 1800 ms, closes at 3200 ms, and the sheet follows 200
    // ms later.
    if (scripted) {
        // Switches panels, then opens the popover and the sheet, for screenshots.
        QTimer::singleShot(500, labels, &QPushButton::click);
        QTimer::singleShot(1800, helpButton, &QPushButton::click);
        QTimer::singleShot(3200, &popover, &TKPopover::close);
        QTimer::singleShot(3400, sheetButton, &QPushButton::click);
        QTimer::singleShot(6000, &app, &QApplication::quit);
    }
    return app.exec();
}
