/*
 * Finds the front database window and its context by walking from the application through document
 * and window controller, and builds on that walk to open slide-over editors. Nothing found is
 * stored: each call walks again and so follows the window that is in front at that moment. The
 * remaining functions prepare localized text, styled HTML and images, and do not need an open
 * window.
 */
#include "KRTHelper.h"

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLPObjectContext.h>
#include <DLSlideoverHost.h>
#include <GWEntities.h>
#include <MCUserDefaults.h>

#include "KRTLog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QTextDocumentFragment>
#include <QWidget>

#include <exception>

DLDocument* KRTHelper::mainDocument()
{
    DLApplication* app = DLApplication::instance();
    return app ? app->mcFirstDocumentWithKindOfClass(QStringLiteral("DLDocument")) : nullptr;
}

DLWindowController* KRTHelper::activeMainWindowController()
{
    DLDocument* document = mainDocument();
    return document ? document->firstOrderedMainWindowController() : nullptr;
}

QWidget* KRTHelper::activeMainWindow()
{
    DLWindowController* controller = activeMainWindowController();
    return controller ? controller->window() : nullptr;
}

DLPObjectContext* KRTHelper::objectContext()
{
    // The window's context is its controller's; a controller without a window has none.
    DLWindowController* controller = activeMainWindowController();
    if (!controller || !controller->window())
        return nullptr;
    return controller->objectContext();
}

MCUserDefaults* KRTHelper::mcUserDefaults()
{
    DLPObjectContext* context = objectContext();
    return context ? context->userDefaults() : nullptr;
}

// Callers have to expect nullptr, as with no open database window; KRTFeatureDemo takes it to mean
// that the user is no administrator.
GWUser* KRTHelper::activeUser()
{
    DLPObjectContext* context = objectContext();
    return context ? context->user() : nullptr;
}

QString KRTHelper::KRFlocalizeString(const QString& key)
{
    // Without the bundle the key itself is returned, so a caller still has something to show.
    DLBundle* bundle = DLBundle::bundleForClass(QStringLiteral("KRTHelper"));
    if (!bundle)
        return key;
    return bundle->localizedString(key, QString(), QStringLiteral("KRFFramework"));
}

QString KRTHelper::htmlWrapper(const QString& html, const QFont& font)
{
    // A font given in pixels has no point size of its own; ask what it comes to.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    // The size is cut to a whole number: 12.5 is written as 12. One arg call fills all three
    // places, so a "%1" inside the HTML stays as it is. The HTML goes in unescaped, since it is
    // meant as markup.
    return QStringLiteral("<div style=\"font-family:'%1'; font-size:%2px;\">%3</div>")
        .arg(font.family(), QString::number(int(points)), html);
}

QTextDocumentFragment KRTHelper::stringFromHTML(const QString& html, const QFont* font)
{
    const QFont used = font ? *font : QApplication::font();
    const QByteArray utf8 = htmlWrapper(html, used).toUtf8();
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(utf8));
}

QString KRTHelper::hostViewFrameworkDirectory()
{
    return QStringLiteral("/Applications/CRM.app/Contents/Frameworks/DLViews.framework");
}

QImage KRTHelper::imageNamedInDirectory(const QString& directory, const QString& name, const QString& type)
{
    // Name and type must be plain parts of a file name; a slash in either would lead the lookup
    // into another folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || type.contains(QLatin1Char('/')))
        return {};
    // "Icon" with type "png" becomes "Icon.png". With an empty type the name is used as given and
    // may carry its own extension.
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    for (const QString& folder : {directory + QStringLiteral("/Resources"), directory}) {
        const QString path = QDir(folder).filePath(file);
        // The first existing file ends the search, even if it cannot be decoded; the image is then
        // null.
        if (QFileInfo(path).isFile())
            return QImage(path);
    }
    return {};
}

QImage KRTHelper::hostImageNamed(const QString& name, const QString& type)
{
    const QString directory = hostViewFrameworkDirectory();
    // Where the directory exists its answer is final: an image missing there is not looked for in
    // the host's bundle.
    if (QFileInfo(directory).isDir())
        return imageNamedInDirectory(directory, name, type);
    DLBundle* host = DLBundle::mainBundle();
    const QString path = host ? host->pathForResource(name, type) : QString();
    return path.isEmpty() ? QImage() : QImage(path);
}

namespace {

// Follows a dotted path of properties, each of which must hold a QObject. A property that is
// missing or holds something else gives nullptr, which ends the walk at the next key or becomes
// the result. The start may be nullptr too.
QObject* objectAtKeyPath(QObject* object, const QString& keyPath)
{
    for (const QString& key : keyPath.split(QLatin1Char('.'))) {
        if (!object)
            return nullptr;
        object = object->property(key.toLatin1().constData()).value<QObject*>();
    }
    return object;
}

// Tells where a content view keeps its slide-over host. Class names are compared exactly, so a
// subclass under another name gets the empty path, which the caller takes as no host.
QString hostViewKeyPath(const QString& contentViewClass)
{
    static const QStringList listViews{
        QStringLiteral("DLMWDualListTaskContentView"),    QStringLiteral("DLMWDualListOrganizationContentView"),
        QStringLiteral("DLMWDualListProjectContentView"), QStringLiteral("DLMWDualListOpportunityContentView"),
        QStringLiteral("DLMWDualListNoteContentView"),    QStringLiteral("DLMWDualListGroupContentView"),
        QStringLiteral("DLMWDualListFormContentView"),    QStringLiteral("DLMWDualListEmailContentView"),
        QStringLiteral("DLMWDualListContactContentView"), QStringLiteral("DLMWDualListContentView")};
    if (contentViewClass == QLatin1String("DLCalendarContentView"))
        return QStringLiteral("listView.tabView");
    if (listViews.contains(contentViewClass))
        return QStringLiteral("currentListDetailView");
    return {};
}

} // namespace

QWidget* KRTHelper::pushTabViewSlideoverWithObject(DLPObject* object, bool editing)
{
    // The view with the focus knows the slide-over host it sits in.
    if (QWidget* window = activeMainWindow()) {
        if (QWidget* responder = window->focusWidget()) {
            try {
                // With a focused view the answer is settled here, also when no host encloses it. A
                // missing window, a missing focus or an exception leads on to the second way.
                DLSlideoverHost* host = DLFirstEnclosingSlideoverHost(responder);
                return host ? host->pushSlideover(object, editing) : nullptr;
            } catch (const std::exception&) {
                // The host could not push there: try the window's content view.
            }
        }
    }

    DLWindowController* controller = activeMainWindowController();
    QObject* contentView = objectAtKeyPath(controller, QStringLiteral("selectedMainView.currentContentView"));
    const QString keyPath
        = contentView ? hostViewKeyPath(QString::fromLatin1(contentView->metaObject()->className())) : QString();
    try {
        QObject* hostView = keyPath.isEmpty() ? nullptr : objectAtKeyPath(contentView, keyPath);
        // The object at the path may be the host itself or only hold it in "tabView", so the
        // property is tried when the cast fails.
        if (hostView && !dynamic_cast<DLSlideoverHost*>(hostView))
            hostView = hostView->property("tabView").value<QObject*>();
        if (auto* host = dynamic_cast<DLSlideoverHost*>(hostView))
            return host->pushSlideover(object, editing);
    } catch (const std::exception&) { }
    // Reached for a content view of another class, for a path without a host and after an
    // exception in the second attempt.
    KRT_LOG(QStringLiteral("could not push sliedover"));
    return nullptr;
}
