#pragma once

#include <QList>
#include <QString>

#include "DLCardDAVClient.h"

class DLPObjectContext;

// Address books of CardDAV accounts kept in step with the database, read-only: a card added
// or changed on the server adds or changes its contact, a card deleted there moves its
// contact to the trash (its notes stay). Contacts from an address book are marked as such
// (dl_carddav_card). Each sync fetches everything first and then writes in one
// transaction, so a server that breaks off leaves the contacts as they were. The account's
// password is kept with the database's other service secrets (its defaults), never logged.
class DLCardDAVSync
{
public:
    struct Book
    {
        qint64 id = 0;
        QString accountURL;
        QString user;
        QString url;
        QString displayName;
        QString syncToken;
        QString lastSyncAt;
        QString lastError;
        qint64 contacts = 0;
    };

    struct Result
    {
        qint64 bookId = 0;
        qint64 added = 0, updated = 0, removed = 0, rejected = 0;
        bool fullResync = false;
        QString error; // the server's failure; nothing was changed then
        QString text() const;
    };

    // Discovers the account's address books and remembers them with the password. Throws
    // DLCardDAVError when the server cannot be reached or refuses.
    static QList<Book> addAccount(DLPObjectContext& context, const QString& url, const QString& user,
                                  const QString& password);
    static QList<Book> books(DLPObjectContext& context);
    static void removeBook(DLPObjectContext& context, qint64 bookId);
    // Syncs one book, or every book; failures are in the results and in the book's lastError.
    static Result sync(DLPObjectContext& context, const Book& book);
    static QList<Result> syncAll(DLPObjectContext& context);
    // The book a contact comes from, empty when none.
    static QString bookOfContact(DLPObjectContext& context, qint64 contactId);

    static constexpr const char* passwordsKey = "DLCardDAVPasswords";
};
