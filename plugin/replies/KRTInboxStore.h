#pragma once

#include "KRTReplyKeywords.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class DLPObjectContext;
class KRTContactMatcher;

// A message a customer sent to one of the account's numbers, as the inbox keeps it.
struct KRTInboundMessage
{
    qint64 id = 0;
    QString sid; // the provider's id; each is stored once
    QString from;
    QString to;
    QString body;
    int numMedia = 0;
    QDateTime dateSent; // UTC
    qint64 contactId = 0;
    QList<qint64> othersSharing; // contacts with the same number that did not get it
    QString keyword;             // "opt_out", "opt_in", "help" or empty
    QString keywordWord;         // "STOP", ...
};

// One row of the conversations list: a customer's number with its newest message.
struct KRTConversation
{
    QString number;
    qint64 contactId = 0;
    QList<qint64> othersSharing;
    QDateTime lastAt;
    QString lastText;
    int unread = 0;
};

// The received messages in the host database (their own tables, shared by every user and
// machine of it), the read state of each user and where the last fetch ended.
class KRTInboxStore
{
public:
    struct StoreResult
    {
        int stored = 0; // new ones; those another fetch stored first are left out
        int matched = 0;
        int optedOut = 0;
        int optedIn = 0;
    };

    explicit KRTInboxStore(DLPObjectContext* context);
    ~KRTInboxStore();
    DLPObjectContext* context() const { return m_context; }

    // Stores the messages not yet stored, in one transaction: each with the contact its
    // number belongs to (a note in category "SMS" on it) and the keywords' effect on the
    // opt-out list. Safe against other processes storing the same messages at once.
    StoreResult store(QList<KRTInboundMessage> messages, const QString& region);

    // Where the last complete fetch for a sender number began; null when none did.
    QDateTime fetchMark(const QString& toNumber) const;
    void setFetchMark(const QString& toNumber, const QDateTime& mark);

    // Newest first; only those `login` has not read with `unreadOnly`.
    QList<KRTInboundMessage> messages(const QString& login, bool unreadOnly, int limit = 1000) const;
    QList<KRTInboundMessage> messagesFrom(const QString& number) const; // oldest first
    QList<KRTInboundMessage> messagesOfContact(qint64 contactId) const; // oldest first
    std::optional<KRTInboundMessage> message(qint64 id) const;
    // Newest first; `search` narrows to numbers, names and texts that contain it.
    QList<KRTConversation> conversations(const QString& login, const QString& search = {}) const;

    int unreadCount(const QString& login) const;
    bool isUnread(const QString& login, const KRTInboundMessage& message) const;
    // Everything received from the number so far counts as read for this user.
    void markRead(const QString& login, const QString& number);

    // Messages from a number nobody had go on this contact, each with its note.
    int attachNumberToContact(const QString& number, qint64 contactId);

    // Control characters (but line ends and tabs) become U+FFFD: PostgreSQL refuses NUL,
    // and a terminal or a note must not be steered by a customer's text.
    static QString sanitizedBody(const QString& body);

private:
    qint64 smsCategoryId();
    // One note per message, on its contactId.
    void writeNotes(const QList<const KRTInboundMessage*>& messages, qint64 categoryId);
    static KRTInboundMessage fromRow(const QVariantList& row);

    DLPObjectContext* m_context;
    std::optional<KRTReplyKeywords> m_keywords;
    std::unique_ptr<KRTContactMatcher> m_matcher; // one a fetch: it learns the database's ways once
    QString m_matcherRegion;
    qint64 m_categoryId = 0;
};
