#pragma once

#include <QList>
#include <QPointer>
#include <memory>

#include "DLDocument.h"

class DLDatabaseDocument;
class DLLoginController;
class DLPluginInterface;
class DLPluginLoader;

// The host application: the login window, the open databases and the loaded plug-ins.
class DLHostApplication : public DLApplication
{
    Q_OBJECT
public:
    DLHostApplication();
    ~DLHostApplication() override;

    static DLHostApplication* hostInstance();

    // Loads the plug-ins (the default folders when none are given); the principals exist afterwards.
    int loadPlugins(const QStringList& directories = {});
    DLPluginLoader* pluginLoader() const;
    QList<DLPluginInterface*> plugins() const;

    QList<DLDocument*> documents() const override;
    QList<DLDatabaseDocument*> databaseDocuments() const;
    DLLoginController* loginController() const;

    // The login window on `database` (the demo database when empty); with a user as well,
    // signs in at once.
    void start(const QString& database = {}, const QString& userLogin = {});
    void showLoginWindow();
    // Opens the database as the user and shows its window; on failure tells the user in
    // an alert, keeps the login window and answers nullptr.
    DLDatabaseDocument* signIn(const QString& database, const QString& userLogin);
    // Closes the database window and brings the login window back.
    void signOff(DLDatabaseDocument* document);
    // File > Quit: closes every database, then ends the event loop.
    void quit();

signals:
    void signedIn(DLDatabaseDocument* document);
    void signedOff();

private:
    void bringToFront(DLDocument* document);

    std::unique_ptr<DLPluginLoader> m_pluginLoader;
    std::unique_ptr<DLLoginController> m_loginController;
    QList<DLDatabaseDocument*> m_documents; // front first; owned
};
