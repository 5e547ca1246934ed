#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class DLPObjectContext;

// One conversation in time order: the messages sent to a number (from the send journal, with
// their delivery) and those received from it, with what the keywords changed.
class KRTConversationThread
{
public:
    struct Item
    {
        bool received = false;
        QDateTime at; // UTC
        QString text;
        QString status; // sent: "Delivered", "Rejected: ..."; received: the keyword's change
    };

    // The conversation with a number; with `contactId`, also what was sent to the contact's other
    // numbers and received on it (the contact's detail).
    static QList<Item> items(DLPObjectContext* context, const QString& number, qint64 contactId = 0);
    // The thread as HTML for a text browser, times in the user's local time; everything
    // from the database is escaped.
    static QString html(const QList<Item>& items);
};
