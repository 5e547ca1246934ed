#pragma once

#include <QDialog>

#include "DLCardDAVSync.h"

class DLPObjectContext;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// File ▸ Address Books…: the CardDAV accounts whose address books the database reads, read-only.
// Add Account finds an account's address books (the password is kept with the database's
// service settings); Sync Now brings their changes in on a thread of its own; Remove forgets
// a book (its contacts stay).
class DLAddressBooksDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DLAddressBooksDialog(DLPObjectContext* context, QWidget* parent = nullptr);

    void addAccount(const QString& url, const QString& user, const QString& password);
    void syncNow();
    bool isSyncing() const { return m_syncing; }
    QString status() const;
    QTableWidget* books() const { return m_books; }
    void reload();

signals:
    void synced();

private:
    DLPObjectContext* m_context;
    QLineEdit* m_url;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QTableWidget* m_books;
    QLabel* m_status;
    QPushButton* m_sync;
    bool m_syncing = false;
};

// Syncs every address book of a database on a thread of its own (through a context of its
// own) and calls `done` on the main thread with the results.
void DLSyncAddressBooksInBackground(DLPObjectContext* context, QObject* receiver,
                                    std::function<void(const QList<DLCardDAVSync::Result>&, const QString&)> done);
