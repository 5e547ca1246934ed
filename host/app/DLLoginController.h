#pragma once

#include <QStringList>

#include "DLDocument.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The login window: pick the database (the demo SQLite database, another SQLite file or a
// PostgreSQL server) and one of its users, and sign in. Every time it becomes main it
// posts DLWindowDidBecomeMainNotification, which the plug-ins read as a sign-off.
class DLLoginController : public DLWindowController
{
    Q_OBJECT
public:
    enum DatabaseKind { DemoDatabase = 0, SQLiteFile = 1, PostgreSQLServer = 2 };

    DLLoginController();
    ~DLLoginController() override;

    QWidget* window() const override;

    // A SQLite path or a postgresql:// URL; the demo database's path selects the demo.
    void setDatabase(const QString& database);
    // What signing in opens; a PostgreSQL password typed in its own field is put into the URL.
    QString database() const;
    DatabaseKind databaseKind() const;
    void setPostgreSQLPassword(const QString& password);

    // Reads the active users of the chosen database into the user menu.
    void reloadUsers();
    QStringList availableUsers() const;
    void setUser(const QString& login);
    QString userLogin() const;

    void setStatusText(const QString& text);
    // The text with the typed PostgreSQL password masked, for anything shown.
    QString withoutSecrets(QString text) const;
    QString statusText() const;

public slots:
    void signIn();

signals:
    void signInRequested(const QString& database, const QString& userLogin);
    void quitRequested();

private:
    void updateEnabledState();
    void chooseSQLiteFile();

    QWidget* const m_window;
    QButtonGroup* m_kindGroup = nullptr;
    QLabel* m_demoPath = nullptr;
    QLineEdit* m_sqlitePath = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_postgresURL = nullptr;
    QLineEdit* m_postgresPassword = nullptr;
    QComboBox* m_users = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_signIn = nullptr;
};
