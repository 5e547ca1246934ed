#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "DLException.h"

class DLHTTPClient;

// A CardDAV server that cannot be reached, refuses the account or answers what CardDAV does not.
class DLCardDAVError : public DLException
{
public:
    explicit DLCardDAVError(QString reason)
        : DLException(QStringLiteral("DLCardDAVError"), std::move(reason))
    { }
};

// One <response> of a WebDAV multistatus: its href, its status (of the response or of the
// properties found), and the properties with a 200 status by "namespace|name": the text,
// or the hrefs inside, or for resourcetype the names of its children.
struct DLDAVResponse
{
    QString href;
    int status = 0;
    QHash<QString, QString> properties;
    QHash<QString, QStringList> lists;
};

struct DLDAVMultistatus
{
    QList<DLDAVResponse> responses;
    QString syncToken;
};

// The read side of CardDAV over the host's HTTP client: discovery (RFC 6352: the
// current-user-principal, its addressbook-home-set, the address books in it), the changes
// since a sync token (RFC 6578 sync-collection) and the cards themselves
// (addressbook-multiget). HTTP Basic authentication; the password never reaches a log.
// Answers are read with QXmlStreamReader: no document type declarations (no entities), at
// most maximumReplySize bytes.
class DLCardDAVClient
{
public:
    static constexpr qsizetype maximumReplySize = 8 * 1024 * 1024;
    static constexpr int multigetBatch = 50;

    DLCardDAVClient(const QString& user, const QString& password);
    ~DLCardDAVClient();

    struct Book
    {
        QString url;
        QString displayName;
    };
    // The address books reachable from `url` (an account, a principal, a home or a book).
    QList<Book> discover(const QString& url);

    struct Changes
    {
        QString syncToken;
        QHash<QString, QString> changed; // href -> etag
        QStringList removed;
        bool tokenRefused = false; // the server no longer knows the token: sync again from none
    };
    Changes changesSince(const QString& bookUrl, const QString& syncToken);

    struct Card
    {
        QString href;
        QString etag;
        QByteArray data;
    };
    QList<Card> cards(const QString& bookUrl, const QStringList& hrefs);

    // Parses a multistatus body; throws DLCardDAVError for anything else.
    static DLDAVMultistatus parseMultistatus(const QByteArray& body);
    static QString absoluteURL(const QString& base, const QString& href);

private:
    DLDAVMultistatus request(const QByteArray& method, const QString& url, int depth, const QByteArray& body);

    std::unique_ptr<DLHTTPClient> m_http;
};
