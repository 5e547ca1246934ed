/*
 * Sends WebDAV requests to a CardDAV server and turns the XML answers into books, changes and
 * cards. request() maps failures to DLCardDAVError and passes a 207 body to parseMultistatus(),
 * whose "namespace|name" keys the other methods look up. discover() yields book URLs,
 * changesSince() takes one and yields hrefs with etags, and cards() loads the data of chosen
 * hrefs. Both return hrefs through absoluteURL() on the same book URL, so a caller can match them
 * as strings.
 */
#include "DLCardDAVClient.h"

#include <QUrl>
#include <QXmlStreamReader>

#include "DLHTTPClient.h"

namespace {

const QString kDAV = QStringLiteral("DAV:");
const QString kCardDAV = QStringLiteral("urn:ietf:params:xml:ns:carddav");

// Keys use the namespace URI and not the prefix, so d:getetag and D:getetag both become
// "DAV:|getetag".
QString key(const QString& ns, const QString& name)
{
    return ns + QLatin1Char('|') + name;
}

// Takes the second word as the number. A line without a number there gives 0, which
// parseMultistatus() treats as no status.
int statusOf(const QString& line)
{
    // "HTTP/1.1 200 OK"
    return line.section(QLatin1Char(' '), 1, 1).toInt();
}

} // namespace

DLCardDAVClient::DLCardDAVClient(const QString& user, const QString& password)
    : m_http(std::make_unique<DLHTTPClient>())
{
    m_http->setBasicAuthentication(user, password);
    m_http->setMaximumReplySize(maximumReplySize);
    // A redirect therefore comes back to request() as an answer other than 207 and ends as an
    // error that names the status.
    m_http->setFollowsRedirects(false);
    m_http->setTimeout(60000);
}

// Defined here because the header only forward-declares DLHTTPClient, and unique_ptr needs the
// complete type to delete it.
DLCardDAVClient::~DLCardDAVClient() = default;

// With a base path of /dav/book/, the href 1.vcf gives /dav/book/1.vcf, while /x/1.vcf replaces
// the whole path. The fully encoded form keeps a space as %20, so the result can be requested as
// it stands.
QString DLCardDAVClient::absoluteURL(const QString& base, const QString& href)
{
    return QUrl(base).resolved(QUrl(href)).toString(QUrl::FullyEncoded);
}

// Walks the tokens with a few state flags. depth counts the open elements: the root is 1, a
// response is 2. readElementText() also consumes the element's end tag, so each branch that calls
// it lowers depth itself; without that, the later depth comparisons would be off by one.
DLDAVMultistatus DLCardDAVClient::parseMultistatus(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    DLDAVMultistatus result;
    DLDAVResponse current;
    bool inResponse = false, inPropstat = false, inProp = false;
    int propstatStatus = 0;
    QHash<QString, QString> propstatProperties;
    QHash<QString, QStringList> propstatLists;
    QString property; // the property being read, "ns|name"
    int depth = 0, propertyDepth = 0;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            throw DLCardDAVError(QStringLiteral("The server's answer declares a document type, which a CardDAV answer "
                                                "never needs; it was not read."));
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString ns = xml.namespaceUri().toString(), name = xml.name().toString();
            if (!sawRoot) {
                sawRoot = true;
                if (ns != kDAV || name != QLatin1String("multistatus"))
                    throw DLCardDAVError(QStringLiteral("The server did not answer with a WebDAV multistatus."));
                continue;
            }
            // Tested before the structural elements, so a status or href nested in a property is
            // not taken for the response's own.
            if (!property.isEmpty()) {
                // Inside a property: hrefs and element names make its list.
                if (ns == kDAV && name == QLatin1String("href")) {
                    // Hrefs are collected at any level below the property, other elements only as
                    // direct children. A resourcetype holding collection and addressbook thus
                    // lists those two keys, and a current-user-principal lists its href.
                    propstatLists[property] << xml.readElementText().trimmed();
                    --depth;
                } else if (depth == propertyDepth + 1) {
                    propstatLists[property] << key(ns, name);
                }
                continue;
            }
            if (ns == kDAV && name == QLatin1String("response") && depth == 2) {
                inResponse = true;
                current = DLDAVResponse();
            } else if (inResponse && ns == kDAV && name == QLatin1String("href") && !inPropstat) {
                current.href = xml.readElementText().trimmed();
                --depth;
            } else if (inResponse && ns == kDAV && name == QLatin1String("status") && !inPropstat) {
                current.status = statusOf(xml.readElementText().trimmed());
                --depth;
            } else if (inResponse && ns == kDAV && name == QLatin1String("propstat")) {
                inPropstat = true;
                // Each propstat starts afresh, because its status may come after its properties.
                // They are held apart until the end tag shows whether they count.
                propstatStatus = 0;
                propstatProperties.clear();
                propstatLists.clear();
            } else if (inPropstat && ns == kDAV && name == QLatin1String("status")) {
                propstatStatus = statusOf(xml.readElementText().trimmed());
                --depth;
            } else if (inPropstat && ns == kDAV && name == QLatin1String("prop")) {
                inProp = true;
            } else if (inProp) {
                property = key(ns, name);
                propertyDepth = depth;
                // An element without text is still recorded, with an empty value.
                propstatProperties.insert(property, QString());
            } else if (!inResponse && ns == kDAV && name == QLatin1String("sync-token") && depth == 2) {
                result.syncToken = xml.readElementText().trimmed();
                --depth;
            }
        } else if (token == QXmlStreamReader::Characters && !property.isEmpty()) {
            // Appended, because the reader may deliver one text in several pieces, for example
            // around a CDATA section.
            propstatProperties[property] += xml.text().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            const QString ns = xml.namespaceUri().toString(), name = xml.name().toString();
            // depth is lowered only at the end of this branch, so at the property's own end tag it
            // still equals propertyDepth. The end tag of a child is one deeper and leaves the
            // property open.
            if (!property.isEmpty() && depth == propertyDepth) {
                property.clear();
            } else if (ns == kDAV && name == QLatin1String("prop") && inProp) {
                inProp = false;
            } else if (ns == kDAV && name == QLatin1String("propstat") && inPropstat) {
                inPropstat = false;
                // Servers group properties by status. With getetag under 200 and displayname under
                // 404, only getetag is kept. A propstat without a readable status counts as found.
                if (propstatStatus == 200 || propstatStatus == 0) {
                    for (auto it = propstatProperties.constBegin(); it != propstatProperties.constEnd(); ++it)
                        current.properties.insert(it.key(), it.value().trimmed());
                    for (auto it = propstatLists.constBegin(); it != propstatLists.constEnd(); ++it)
                        current.lists.insert(it.key(), it.value());
                    // A status given directly in the response is kept. One that has only a good
                    // propstat becomes 200, which changesSince() and cards() test for.
                    if (!current.status)
                        current.status = 200;
                }
            } else if (ns == kDAV && name == QLatin1String("response") && inResponse) {
                inResponse = false;
                result.responses << current;
            }
            --depth;
        }
    }
    // The loop also ends on a parse error, for example in a truncated body. Throwing here keeps a
    // partial list from being taken for the whole answer.
    if (xml.hasError())
        throw DLCardDAVError(QStringLiteral("The server's answer is not well-formed XML (%1 at line %2).")
                                 .arg(xml.errorString())
                                 .arg(xml.lineNumber()));
    if (!sawRoot)
        throw DLCardDAVError(QStringLiteral("The server did not answer with a WebDAV multistatus."));
    return result;
}

DLDAVMultistatus DLCardDAVClient::request(const QByteArray& method, const QString& url, int depth,
                                          const QByteArray& body)
{
    // Depth 0 asks about the URL itself, 1 also about its direct members.
    const DLHTTPResponse response
        = m_http->send(method, url, body, "application/xml; charset=utf-8", {{"Depth", QByteArray::number(depth)}});
    if (response.failed())
        throw DLCardDAVError(QStringLiteral("The address book server at %1 cannot be reached: %2")
                                 .arg(DLHTTPClient::redactedURL(url), response.errorText));
    if (response.statusCode == 401)
        throw DLCardDAVError(QStringLiteral("The address book server at %1 refused the user name or password.")
                                 .arg(DLHTTPClient::redactedURL(url)));
    // The reason text is a signal between methods: changesSince() compares it literally to detect
    // a refused token. Changing it here alone would turn that case into an ordinary error.
    if ((response.statusCode == 403 || response.statusCode == 409) && response.body.contains("valid-sync-token"))
        throw DLCardDAVError(QStringLiteral("valid-sync-token"));
    if (response.statusCode != 207)
        throw DLCardDAVError(QStringLiteral("The address book server at %1 answered %2 to %3.")
                                 .arg(DLHTTPClient::redactedURL(url))
                                 .arg(response.statusCode)
                                 .arg(QString::fromLatin1(method)));
    return parseMultistatus(response.body);
}

// Takes up to three requests: the given URL, then its principal if the URL names no home, then the
// members of the home. It stops after the first when the URL is itself a book.
QList<DLCardDAVClient::Book> DLCardDAVClient::discover(const QString& url)
{
    const QByteArray probe = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
                             "<d:current-user-principal/><d:resourcetype/><d:displayname/><c:addressbook-home-set/>"
                             "</d:prop></d:propfind>";
    auto isBook = [](const DLDAVResponse& r) {
        return r.lists.value(key(kDAV, QStringLiteral("resourcetype")))
            .contains(key(kCardDAV, QStringLiteral("addressbook")));
    };
    QList<Book> books;
    const DLDAVMultistatus first = request("PROPFIND", url, 0, probe);
    // value(0) gives an empty response when the list is empty, so such an answer passes through
    // the checks below to the "names no address books" error.
    const DLDAVResponse self = first.responses.value(0);
    if (isBook(self))
        return {{absoluteURL(url, self.href.isEmpty() ? url : self.href),
                 self.properties.value(key(kDAV, QStringLiteral("displayname")))}};
    QString home = self.lists.value(key(kCardDAV, QStringLiteral("addressbook-home-set"))).value(0);
    if (home.isEmpty()) {
        const QString principal = self.lists.value(key(kDAV, QStringLiteral("current-user-principal"))).value(0);
        if (principal.isEmpty())
            throw DLCardDAVError(QStringLiteral("%1 names no address books (no principal, no address book home).")
                                     .arg(DLHTTPClient::redactedURL(url)));
        const DLDAVMultistatus p = request("PROPFIND", absoluteURL(url, principal), 0, probe);
        home = p.responses.value(0).lists.value(key(kCardDAV, QStringLiteral("addressbook-home-set"))).value(0);
        if (home.isEmpty())
            throw DLCardDAVError(
                QStringLiteral("The account at %1 has no address book home.").arg(DLHTTPClient::redactedURL(url)));
    }
    const QString homeURL = absoluteURL(url, home);
    // The listing also holds the home itself and possibly other collections, so isBook() filters
    // it.
    const DLDAVMultistatus listing = request("PROPFIND", homeURL, 1, probe);
    for (const DLDAVResponse& r : listing.responses)
        if (isBook(r))
            books << Book{absoluteURL(homeURL, r.href), r.properties.value(key(kDAV, QStringLiteral("displayname")))};
    return books;
}

DLCardDAVClient::Changes DLCardDAVClient::changesSince(const QString& bookUrl, const QString& syncToken)
{
    // The token is opaque text placed into XML: an & in it must become &amp; or the request is
    // malformed. An empty token asks for a listing of the whole book.
    QString token = syncToken.toHtmlEscaped();
    const QByteArray body
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?><d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>"
        + token.toUtf8()
        + "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop></d:sync-collection>";
    Changes changes;
    DLDAVMultistatus answer;
    try {
        answer = request("REPORT", bookUrl, 0, body);
    } catch (const DLCardDAVError& error) {
        // Only the refused token becomes a result the caller can act on; other failures pass
        // through.
        if (error.reason() != QLatin1String("valid-sync-token"))
            throw;
        changes.tokenRefused = true;
        return changes;
    }
    changes.syncToken = answer.syncToken;
    const QString bookPath = QUrl(bookUrl).path();
    for (const DLDAVResponse& r : answer.responses) {
        const QString href = absoluteURL(bookUrl, r.href);
        // path() decodes percent escapes, so %20 and a space compare equal here.
        if (QUrl(href).path() == bookPath)
            continue; // the collection itself
        // In a sync answer 404 marks a member that was removed, while 200 comes from the propstat
        // with its etag. Responses with another status are left out.
        if (r.status == 404)
            changes.removed << href;
        else if (r.status == 200)
            changes.changed.insert(href, r.properties.value(key(kDAV, QStringLiteral("getetag"))));
    }
    return changes;
}

// Asks in batches of multigetBatch: 120 hrefs make requests for 50, 50 and 20. An empty list sends
// nothing.
QList<DLCardDAVClient::Card> DLCardDAVClient::cards(const QString& bookUrl, const QStringList& hrefs)
{
    QList<Card> cards;
    for (qsizetype i = 0; i < hrefs.size(); i += multigetBatch) {
        QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><c:addressbook-multiget xmlns:d=\"DAV:\" "
                          "xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop><d:getetag/><c:address-data/></d:prop>";
        // Only the encoded path is sent, since the request already goes to the book's server. It
        // is escaped for XML because a path may hold an &.
        for (const QString& href : hrefs.mid(i, multigetBatch))
            body += "<d:href>" + QUrl(href).path(QUrl::FullyEncoded).toHtmlEscaped().toUtf8() + "</d:href>";
        body += "</c:addressbook-multiget>";
        const DLDAVMultistatus answer = request("REPORT", bookUrl, 1, body);
        // A card without a 200 status is left out, for example one deleted since the listing. The
        // result can be shorter than hrefs and follows the server's order, so callers match by
        // href.
        for (const DLDAVResponse& r : answer.responses)
            if (r.status == 200)
                cards << Card{absoluteURL(bookUrl, r.href), r.properties.value(key(kDAV, QStringLiteral("getetag"))),
                              r.properties.value(key(kCardDAV, QStringLiteral("address-data"))).toUtf8()};
    }
    return cards;
}
