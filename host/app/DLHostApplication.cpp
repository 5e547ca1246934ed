#include "DLHostApplication.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QLoggingCategory>
#include <QWidget>

#include "DLBundle.h"
#include "DLDatabaseDocument.h"
#include "DLException.h"
#include "DLLoginController.h"
#include "DLMainWindowController.h"
#include "DLNotificationCenter.h"
#include "DLPObjectContext.h"
#include "DLPluginLoader.h"
#include "DLQuitGuards.h"
#include "TKAlert.h"

Q_LOGGING_CATEGORY(lcHost, "wrenlo.host")

DLHostApplication::DLHostApplication()
    : m_pluginLoader(std::make_unique<DLPluginLoader>())
    , m_loginController(std::make_unique<DLLoginController>())
{
    connect(m_loginController.get(), &DLLoginController::signInRequested, this,
            [this](const QString& database, const QString& user) { signIn(database, user); });
    connect(m_loginController.get(), &DLLoginController::quitRequested, qApp, &QApplication::quit,
            Qt::QueuedConnection);
    // The window that became main names the front document.
    DLNotificationCenter::defaultCenter()->addObserver(
        this, QString::fromLatin1(DLWindowDidBecomeMainNotification), nullptr, [this](const DLNotification& n) {
            if (auto* controller = qobject_cast<DLMainWindowController*>(n.object.data()))
                bringToFront(controller->document());
        });
}

DLHostApplication::~DLHostApplication()
{
    // The observer works on m_documents, so it goes before the documents do.
    DLNotificationCenter::defaultCenter()->removeObserver(this);
    // Documents were given plug-in pointers, so they are deleted here, while the loader is still
    // alive; members are destroyed only after this body.
    qDeleteAll(m_documents);
    m_documents.clear();
}

DLHostApplication* DLHostApplication::hostInstance()
{
    return qobject_cast<DLHostApplication*>(DLApplication::instance());
}

int DLHostApplication::loadPlugins(const QStringList& directories)
{
    return m_pluginLoader->loadPluginsFromDirectories(directories.isEmpty() ? DLPluginLoader::defaultPluginDirectories()
                                                                            : directories);
}

DLPluginLoader* DLHostApplication::pluginLoader() const
{
    return m_pluginLoader.get();
}

QList<DLPluginInterface*> DLHostApplication::plugins() const
{
    return m_pluginLoader->plugins();
}

QList<DLDocument*> DLHostApplication::documents() const
{
    QList<DLDocument*> list;
    for (DLDatabaseDocument* document : m_documents)
        list << document;
    return list;
}

QList<DLDatabaseDocument*> DLHostApplication::databaseDocuments() const
{
    return m_documents;
}

DLLoginController* DLHostApplication::loginController() const
{
    return m_loginController.get();
}

namespace {
// The SQLite file signed in to last (never the demo database, never a server URL).
const QString kLastSQLiteKey = QStringLiteral("Login/LastSQLiteFile");
} // namespace

void DLHostApplication::start(const QString& database, const QString& userLogin)
{
    // With nothing named, the sign-in window offers the SQLite file used last, if it is still there.
    QString shown = database;
    if (shown.isEmpty() && userLogin.isEmpty()) {
        const QString last = QSettings().value(kLastSQLiteKey).toString();
        if (!last.isEmpty() && QFileInfo::exists(last))
            shown = last;
    }
    m_loginController->setDatabase(shown);
    if (!userLogin.isEmpty())
        m_loginController->setUser(userLogin);
    showLoginWindow();
    // A user alone signs in to the database the sign-in window names (the demo database by default).
    if (!userLogin.isEmpty())
        signIn(m_loginController->database(), userLogin);
}

void DLHostApplication::showLoginWindow()
{
    QWidget* window = m_loginController->window();
    // The first time in the middle of the screen, not in its corner, so its alerts open there
    // too; after that where the user left it.
    if (!window->testAttribute(Qt::WA_Moved)) {
        QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!window->testAttribute(Qt::WA_Resized))
            window->adjustSize();
        if (screen) {
            QRect frame(QPoint(), window->size());
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

DLDatabaseDocument* DLHostApplication::signIn(const QString& database, const QString& userLogin)
{
    std::unique_ptr<DLDatabaseDocument> document;
    try {
        document = std::make_unique<DLDatabaseDocument>(database, userLogin, plugins());
    } catch (const DLException& e) {
        const QString reason = m_loginController->withoutSecrets(e.reason());
        qCWarning(lcHost).noquote() << "Sign-in failed:" << reason;
        m_loginController->setStatusText(reason);
        TKAlert::warn(DLLocalizeString(this, QStringLiteral("Login.SignInFailed")), reason,
                      m_loginController->window());
        return nullptr;
    }
    if (!DLPObjectContext::isPostgresURL(database)
        && QFileInfo(database).absoluteFilePath()
            != QFileInfo(DLPObjectContext::defaultDemoDatabasePath()).absoluteFilePath())
        QSettings().setValue(kLastSQLiteKey, QFileInfo(database).absoluteFilePath());
    DLDatabaseDocument* opened = document.release();
    m_documents.prepend(opened);
    connect(opened->mainWindowController(), &DLMainWindowController::signOffRequested, this,
            [this, opened] { signOff(opened); });
    connect(opened->mainWindowController(), &DLMainWindowController::quitRequested, this, &DLHostApplication::quit,
            Qt::QueuedConnection);
    m_loginController->setStatusText({});
    m_loginController->window()->hide();
    opened->showWindows();
    emit signedIn(opened);
    return opened;
}

void DLHostApplication::signOff(DLDatabaseDocument* document)
{
    // Null, or a document already signed off, is ignored, so a second request cannot delete it
    // twice.
    if (!document || !m_documents.removeOne(document))
        return;
    // Gone from the documents first, so nothing finds its context while the login window
    // announces the sign-off; the context itself goes on the next turn of the loop.
    if (QWidget* window = document->mainWindowController()->window())
        window->hide();
    showLoginWindow();
    // The request comes from this document's own controller, which must still exist when the
    // signal returns.
    document->deleteLater();
    emit signedOff();
}

void DLHostApplication::quit()
{
    // A plug-in may keep the host running (a send that the user keeps going).
    if (!DLQuitGuards::mayQuit())
        return;
    // Every database is closed (its document and context deleted) before the loop ends.
    const QList<DLDatabaseDocument*> open = m_documents;
    m_documents.clear();
    for (DLDatabaseDocument* document : open) {
        if (QWidget* window = document->mainWindowController()->window())
            window->hide();
        delete document;
    }
    m_loginController->window()->hide();
    emit signedOff();
    QCoreApplication::exit(0);
}

void DLHostApplication::bringToFront(DLDocument* document)
{
    auto* databaseDocument = qobject_cast<DLDatabaseDocument*>(document);
    const qsizetype index = m_documents.indexOf(databaseDocument);
    // Index 0 is already in front, and -1 means a null, foreign or closed document; neither moves.
    // With [A, B, C], activating C gives [C, A, B].
    if (index > 0)
        m_documents.move(index, 0);
}
