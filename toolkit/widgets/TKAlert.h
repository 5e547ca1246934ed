#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What an alert shows; the answer is TKAlert::FirstButtonReturn + the index of the pressed button.
struct TKAlertRequest
{
    int style = 1;       // 0 warning, 1 informational, 2 critical
    QString messageText; // the bold first line
    QString informativeText;
    QStringList buttons;       // titles, first = default (Return); empty -> one "OK"
    QWidget* parent = nullptr; // window-modal on it when given, else application-modal
    QString detailText;        // technical detail (a library's message), shown on request
    // Lines shown in a scrolling list under the informative text (names, say), so a long list
    // never pushes the buttons off the screen.
    QStringList listItems;
};

// The one way alerts reach the user: a message box in the app, a scripted answerer in tests,
// standard error on the command line.
class TKAlert
{
public:
    static constexpr int FirstButtonReturn = 1000; // 1000 + index of the pressed button
    static int run(const TKAlertRequest& request); // blocks until answered
    using Answerer = std::function<int(const TKAlertRequest&)>;
    static void setAnswerer(Answerer answerer); // tests and the command line; empty: QMessageBox

    // Message boxes are titled with the product name and never narrower than this, so a
    // one-line message does not wrap.
    static constexpr int MinimumWidth = 420;
    static QString windowTitle(); // "Wrenlo" unless set
    static void setWindowTitle(const QString& title);

    // An answerer for tools without a window: writes the texts to standard error and answers the default.
    static Answerer standardErrorAnswerer();
};
