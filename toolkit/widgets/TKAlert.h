#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The icon an alert shows.
enum TKAlertStyle { TKAlertStyleWarning = 0, TKAlertStyleInformational = 1, TKAlertStyleCritical = 2 };

// What an alert shows; the answer is TKAlert::FirstButtonReturn + the index of the pressed button.
struct TKAlertRequest
{
    int style = TKAlertStyleInformational; // a TKAlertStyle
    QString messageText;                   // the bold first line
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

    // The common alerts, blocking until answered. An empty button title is "OK"; listItems go
    // in a scrolling list under the informative text.
    // Something to know, with one button.
    static void inform(const QString& messageText, const QString& informativeText, QWidget* parent = nullptr,
                       const QString& button = {}, const QStringList& listItems = {});
    // Something went wrong (critical), with one button and, when given, the technical detail.
    static void warn(const QString& messageText, const QString& informativeText, QWidget* parent = nullptr,
                     const QString& detailText = {}, const QString& button = {});
    // A question; answers the index of the button pressed (0: the first, the default).
    static int ask(const QString& messageText, const QString& informativeText, const QStringList& buttons,
                   QWidget* parent = nullptr, TKAlertStyle style = TKAlertStyleWarning,
                   const QStringList& listItems = {});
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
