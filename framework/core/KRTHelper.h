#pragma once

#include <QImage>
#include <QString>

class DLDocument;
class DLPObject;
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

    // Where the host keeps the images of its views.
    static QString hostViewFrameworkDirectory();
    // The image of that name and type from the host's view framework directory, or from the
    // host's own bundle where that directory does not exist (Linux); null when neither has it.
    static QImage hostImageNamed(const QString& name, const QString& type);
    // The same lookup in a given bundle directory (its Resources folder, then itself).
    static QImage imageNamedInDirectory(const QString& directory, const QString& name, const QString& type);

    // Opens the host's slide-over editor for the object, over the view that has the focus in
    // the main window, else over the window's current list detail. The panel, or nullptr
    // (logged) when the host has no place for it.
    static QWidget* pushTabViewSlideoverWithObject(DLPObject* object, bool editing);

    // A text of the framework's table "KRFFramework"; a missing key answers the key.
    static QString KRFlocalizeString(const QString& key);

    // An HTML fragment as styled text in the font (the application's font when none):
    // wrapped in a div naming the font and its whole point size, parsed as UTF-8 HTML.
    static QTextDocumentFragment stringFromHTML(const QString& html, const QFont* font = nullptr);
    // The wrapper the fragment is parsed in.
    static QString htmlWrapper(const QString& html, const QFont& font);
};
