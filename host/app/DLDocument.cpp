/*
 * Holds the parts of the application that do not depend on a database. A window controller filters
 * its window's events and posts a notification when that window becomes the main one. The
 * application object registers itself in a global that instance() reads, and can search its
 * documents by class name. Web addresses go through one replaceable opener.
 */
#include "DLDocument.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>
#include <QWidget>

#include "DLBundle.h"
#include "DLNotificationCenter.h"

namespace {
DLApplication* gApplication = nullptr;

std::function<bool(const QString&)>& urlOpener()
{
    // A function-local static is built on first use, so the opener can be set or called during
    // static initialization too.
    static std::function<bool(const QString&)> opener;
    return opener;
}
} // namespace

void DLWindowController::announceWhenMain(QWidget* window)
{
    // Only one window is watched at a time; passing null just stops the watching.
    if (m_announcedWindow)
        m_announcedWindow->removeEventFilter(this);
    m_announcedWindow = window;
    m_announced = false;
    if (window)
        window->installEventFilter(this);
}

bool DLWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_announcedWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowActivate:
            // A window hidden meanwhile may still get the activation it asked for before.
            if (!m_announced && m_announcedWindow->isVisible()) {
                // Show and WindowActivate usually come as a pair, and the flag lets only the first
                // of them post. Hiding or deactivating clears it, so the next activation posts
                // again.
                m_announced = true;
                DLNotificationCenter::defaultCenter()->postNotificationName(
                    QString::fromLatin1(DLWindowDidBecomeMainNotification), this);
            }
            break;
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            m_announced = false;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

DLApplication::DLApplication()
{
    gApplication = this;
}

DLApplication::~DLApplication()
{
    // A later instance may have replaced this one, and its registration must survive.
    if (gApplication == this)
        gApplication = nullptr;
}

DLApplication* DLApplication::instance()
{
    return gApplication;
}

DLDocument* DLApplication::mcFirstDocumentWithKindOfClass(const QString& className) const
{
    const QByteArray name = className.toLatin1();
    for (DLDocument* document : documents()) {
        // inherits() also accepts a base class's name, so the first match in documents() order may
        // be of a derived class.
        if (document && document->inherits(name.constData()))
            return document;
    }
    return nullptr;
}

QString DLApplication::versionString() const
{
    const DLBundle* bundle = DLBundle::mainBundle();
    return bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString()
                  : QString();
}

namespace DLWorkspace {

bool openURL(const QString& url)
{
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(QUrl(url));
}

void setURLOpener(std::function<bool(const QString&)> opener)
{
    // An empty function brings back QDesktopServices.
    urlOpener() = std::move(opener);
}

} // namespace DLWorkspace
