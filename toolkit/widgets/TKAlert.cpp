/*
 * Shows alerts and turns the pressed button into a number. The convenience calls fill a request
 * and hand it to run, which passes it to an installed answerer or, when none is set, builds a
 * message box and blocks until it closes. The answerer and the window title are process-wide
 * values behind one mutex, held just while they are copied or replaced. Building the box has a
 * fixed order: texts and buttons first, then the extra list, then plain-text labels, and last the
 * scrolling view, because later steps look up widgets that earlier ones made.
 */
#include "TKAlert.h"
#include "TKTerminalStream.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPlainTextEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringListModel>
#include <QTextStream>

#include <algorithm>
#include <array>

#include <cstdio>

namespace {

QMutex& answererMutex()
{
    // A function-local static is built on first use, so the mutex is ready even for a caller that
    // runs during static initialisation.
    static QMutex mutex;
    return mutex;
}

TKAlert::Answerer& currentAnswerer()
{
    // Starts as an empty function, which run takes to mean the message box. Read or write it with
    // answererMutex held.
    static TKAlert::Answerer answerer;
    return answerer;
}

QMessageBox::Icon iconForStyle(int style)
{
    switch (style) {
    case TKAlertStyleWarning:
        return QMessageBox::Warning;
    case TKAlertStyleCritical:
        return QMessageBox::Critical;
    // The style is a plain int in the request, so an unknown value also ends here.
    default:
        return QMessageBox::Information;
    }
}

QString& currentTitle()
{
    static QString title = QStringLiteral("Wrenlo");
    return title;
}

bool isLong(const QString& text)
{
    // Either limit is enough: 31 line breaks make even a short text scroll.
    return text.size() > 4000 || text.count(QLatin1Char('\n')) > 30;
}

// A long informative text (a version's change list) scrolls in a text view of a fixed part of
// the screen, so the box stays within the screen and its buttons in sight. The view takes the
// informative label's place once the box has built its grid (setting texts rebuilds it).
void showScrolling(QMessageBox& box, const QString& text)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    // The label is found by Qt's internal object name. If a Qt build names it differently, index
    // stays -1 and the text goes into the ordinary label instead of being lost.
    const int index = grid && label ? grid->indexOf(label) : -1;
    if (index < 0) {
        box.setInformativeText(text);
        return;
    }
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // The label leaves its cell so the view can take the same row, column and spans. It is still a
    // child of the box, hence hidden too.
    grid->removeWidget(label);
    label->hide();
    auto* view = new QPlainTextEdit(&box);
    view->setObjectName(QStringLiteral("TKAlertInformativeText"));
    view->setReadOnly(true);
    view->setPlainText(text);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int height = screen ? screen->availableGeometry().height() / 2 : 400;
    view->setFixedSize(TKAlert::MinimumWidth + 120, height);
    grid->addWidget(view, row, column, rowSpan, columnSpan);
}

int runMessageBox(const TKAlertRequest& request)
{
    QMessageBox box(request.parent);
    box.setWindowTitle(TKAlert::windowTitle());
    box.setIcon(iconForStyle(request.style));
    box.setText(request.messageText);
    const bool scrolls = isLong(request.informativeText);
    // The blank makes the box create its informative label, which an empty text would not do;
    // showScrolling needs that label to find the cell for its view.
    box.setInformativeText(scrolls ? QStringLiteral(" ") : request.informativeText);
    box.setDetailedText(request.detailText);
    box.setWindowModality(request.parent ? Qt::WindowModal : Qt::ApplicationModal);

    QStringList titles = request.buttons;
    if (titles.isEmpty())
        titles << QStringLiteral("OK");

    // Kept in the order of the titles, so a button's position here is the answer's index.
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < titles.size(); ++i) {
        // Role decides only placement; the answer comes from the index.
        const auto role
            = i == 0 ? QMessageBox::AcceptRole : (i == 1 ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        QPushButton* button = box.addButton(titles.at(i), role);
        buttons << button;
        if (i == 0)
            box.setDefaultButton(button);
    }
    // Escape answers the second button (the usual "Cancel"), or the only one.
    box.setEscapeButton(buttons.size() > 1 ? buttons.at(1) : buttons.at(0));
    // The box sizes itself to its texts; a spacer across its grid keeps it from being narrow.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid && !request.listItems.isEmpty()) {
        auto* list = new QListView(&box);
        list->setObjectName(QStringLiteral("alertList"));
        list->setModel(new QStringListModel(request.listItems, list));
        list->setUniformItemSizes(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        // At most eight rows show at once and the rest scroll. With 3 items, a font height of 16
        // and a frame of 1, the height is 3 * 16 * 5 / 4 + 2 + 4 = 66.
        const int rows = std::min<int>(int(request.listItems.size()), 8);
        list->setFixedHeight(rows * list->fontMetrics().height() * 5 / 4 + 2 * list->frameWidth() + 4);
        // Under the informative text, in the text's column; the buttons stay below it.
        int row = 0, column = 1, rowSpan = 1, columnSpan = 1;
        for (int i = 0; i < grid->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
            if (label && label->objectName() == QLatin1String("qt_msgbox_informativelabel"))
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        }
        // Taking items from the end leaves the indexes still to be visited unchanged, and
        // prepending restores their first order. Each goes back one row further down, so a button
        // row at 3 returns at 4 and row 3 is free for the list.
        QList<std::pair<QLayoutItem*, std::array<int, 4>>> below;
        for (int i = grid->count() - 1; i >= 0; --i) {
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            if (r > row)
                below.prepend({grid->takeAt(i), {r, c, rs, cs}});
        }
        grid->addWidget(list, row + 1, column, 1, columnSpan);
        for (const auto& [item, at] : below)
            grid->addItem(item, at[0] + 1, at[1], at[2], at[3]);
    }
    if (grid)
        grid->addItem(new QSpacerItem(TKAlert::MinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Alerts show names, replies and documents from outside: never as rich text.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // Comes after the list is placed, since the search above needs the informative label still in
    // the grid.
    if (scrolls)
        showScrolling(box, request.informativeText);
    box.exec();
    // A box closed without one of these buttons gives -1, which counts as Escape: 1001 with two or
    // more buttons, 1000 with one.
    const int index = buttons.indexOf(box.clickedButton());
    return TKAlert::FirstButtonReturn + (index < 0 ? (buttons.size() > 1 ? 1 : 0) : index);
}

} // namespace

int TKAlert::run(const TKAlertRequest& request)
{
    Answerer answerer;
    {
        // The lock ends with this block, before the answerer or the box runs. runMessageBox calls
        // windowTitle, which takes the same non-recursive mutex and would deadlock if it were
        // still held.
        QMutexLocker lock(&answererMutex());
        answerer = currentAnswerer();
    }
    if (answerer)
        return answerer(request);
    return runMessageBox(request);
}

QString TKAlert::windowTitle()
{
    QMutexLocker lock(&answererMutex());
    return currentTitle();
}

void TKAlert::setWindowTitle(const QString& title)
{
    QMutexLocker lock(&answererMutex());
    currentTitle() = title;
}

void TKAlert::setAnswerer(Answerer answerer)
{
    QMutexLocker lock(&answererMutex());
    currentAnswerer() = std::move(answerer);
}

TKAlert::Answerer TKAlert::standardErrorAnswerer()
{
    // Captures nothing and opens its own stream on each call, so it can be copied freely and used
    // as long as needed.
    return [](const TKAlertRequest& request) {
        TKTerminalStream err(stderr);
        err << request.messageText << '\n';
        if (!request.informativeText.isEmpty())
            err << request.informativeText << '\n';
        for (const QString& item : request.listItems)
            err << "  " << item << '\n';
        if (!request.detailText.isEmpty())
            err << request.detailText << '\n';
        err.flush();
        return FirstButtonReturn;
    };
}

void TKAlert::inform(const QString& messageText, const QString& informativeText, QWidget* parent, const QString& button,
                     const QStringList& listItems)
{
    TKAlertRequest request;
    request.style = TKAlertStyleInformational;
    request.messageText = messageText;
    request.informativeText = informativeText;
    request.buttons = {button.isEmpty() ? QStringLiteral("OK") : button};
    request.parent = parent;
    request.listItems = listItems;
    // The answer is dropped, as one button leaves nothing to choose between.
    run(request);
}

void TKAlert::warn(const QString& messageText, const QString& informativeText, QWidget* parent,
                   const QString& detailText, const QString& button)
{
    TKAlertRequest request;
    request.style = TKAlertStyleCritical;
    request.messageText = messageText;
    request.informativeText = informativeText;
    request.buttons = {button.isEmpty() ? QStringLiteral("OK") : button};
    request.parent = parent;
    request.detailText = detailText;
    run(request);
}

int TKAlert::ask(const QString& messageText, const QString& informativeText, const QStringList& buttons,
                 QWidget* parent, TKAlertStyle style, const QStringList& listItems)
{
    TKAlertRequest request;
    request.style = style;
    request.messageText = messageText;
    request.informativeText = informativeText;
    request.buttons = buttons;
    request.parent = parent;
    request.listItems = listItems;
    // Takes the base off again, so 1001 from run becomes 1. A custom answerer must therefore also
    // answer with FirstButtonReturn plus an index; a bare 1 would come out as -999.
    return run(request) - FirstButtonReturn;
}
