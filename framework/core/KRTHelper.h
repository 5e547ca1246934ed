#pragma once

#include <QString>

class DLDocument;
class DLPObjectContext;
class DLWindowController;
class GWUser;
class MCUserDefaults;
class QFont;
class QTextDocumentFragment;
class QWidget;

// The way from the host application to the front database window and what hangs off it.
// Each step answers nullptr when the step before it gave none.
class KRTHelper
{
public:
    static DLDocument* mainDocument();
    static DLWindowController* activeMainWindowController();
    static QWidget* activeMainWindow();
    static DLPObjectContext* objectContext();
    static MCUserDefaults* mcUserDefaults();
    static GWUser* activeUser();

    // A text of the framework's table "KRFFramework"; a missing key answers the key.
    static QString KRFlocalizeString(const QString& key);

    // An HTML fragment as styled text in the font (the application's font when none):
    // wrapped in a div naming the font and its whole point size, parsed as UTF-8 HTML.
    static QTextDocumentFragment stringFromHTML(const QString& html, const QFont* font = nullptr);
    // The wrapper the fragment is parsed in.
    static QString htmlWrapper(const QString& html, const QFont& font);
};
