#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class DLHostApplication;
class DLMainWindowController;
class QAction;

// What the database window offers for keeping contacts: File ▸ New Contact (Ctrl+N), Import
// Contacts…, Export All / Selected Contacts…; Edit ▸ Edit Contact…, Move to Trash (Delete),
// Trash… (to restore), Undo Import; File ▸ Address Books… (CardDAV, synced in the background
// while the window is open); and Edit Contact… and Move to Trash in the contacts' context menu.
class DLContactsWindowSupport : public QObject
{
    Q_OBJECT
public:
    // Every database window the application opens gets it.
    static void installForApplication(DLHostApplication* application);
    explicit DLContactsWindowSupport(DLMainWindowController* window);
    static DLContactsWindowSupport* forWindow(DLMainWindowController* window);

    QAction* action(const QString& name) const; // "newContactAction", "importContactsAction", ...

    // The menu items' work; `path` empty asks for a file.
    void newContact();
    void editContact();
    void trashSelectedContacts();
    void showTrash();
    void importContacts(const QString& path = {});
    void exportContacts(bool selectedOnly, const QString& path = {});
    void undoImport();
    void showAddressBooks();
    // Syncs the address books in the background (when there are any and no sync runs yet).
    void syncAddressBooks(const std::function<void()>& then = {});

private:
    void contactsChanged(const QList<qint64>& select = {});

    QPointer<DLMainWindowController> m_window;
    QList<QAction*> m_actions;
    bool m_syncing = false;
};

// The contacts' context menu reaches the support of the window whose contacts they are.
class DLContactsMenuTarget : public QObject
{
    Q_OBJECT
public:
    static DLContactsMenuTarget* instance();
    Q_INVOKABLE void editContactAction(const QVariantMap& argument);
    Q_INVOKABLE void trashContactsAction(const QVariantMap& argument);
};
