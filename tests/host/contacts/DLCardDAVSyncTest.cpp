/*
 * Runs the CardDAV client and sync code against real sockets. The sync tests start a Radicale
 * process, change cards on it over HTTP as a second client would, sync, and compare the contacts
 * in the store with what the server holds. State builds up within a test: each sync starts from
 * what the one before it left behind, so the steps can't be reordered. Answers that a proper
 * server would not give come from a small socket server with one canned reply, which needs no
 * Radicale and no store.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "ContactsFixture.h"
#include "DLCardDAVClient.h"
#include "DLCardDAVSync.h"
#include "DLContactsCommandLine.h"
#include "DLHTTPClient.h"

namespace {

// Port 0 lets the system choose an unused port. The listening server is closed on return, which
// leaves the port open for another process to bind.
int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Only the 50 ms pauses count towards the limit, not the up to 200 ms each connection attempt may
// take. With 15000 that is at most 300 attempts, and the real wait can be longer than 15 seconds.
bool waitForPort(int port, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Radicale (Debian's CardDAV server) on a free loopback port with a folder of its own and
// HTTP Basic authentication for "ann" / "s3cret pass".
class Radicale
{
public:
    bool start()
    {
        // A missing executable is told apart up front, so that the fixture can skip its tests
        // instead of failing them.
        if (QStandardPaths::findExecutable(QStringLiteral("radicale")).isEmpty())
            return false;
        port = freePort();
        QFile users(dir.filePath("users"));
        users.open(QIODevice::WriteOnly);
        users.write("ann:s3cret pass\n");
        // Closing flushes the file; the server process must find the user's line complete when it
        // starts.
        users.close();
        QFile config(dir.filePath("config"));
        config.open(QIODevice::WriteOnly);
        // The port fills %1, and the two paths then fill %2 and %3 together. With owner_only
        // rights, "ann" can work only below /ann/, which is why the book lives at /ann/customers/.
        config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n[auth]\ntype = htpasswd\nhtpasswd_filename = %2\n"
                                    "htpasswd_encryption = plain\n[storage]\nfilesystem_folder = %3\n[rights]\ntype = "
                                    "owner_only\n[logging]\nlevel = warning\n")
                         .arg(port)
                         .arg(dir.filePath("users"), dir.filePath("collections"))
                         .toUtf8());
        config.close();
        // Warnings of the server show up in the test's own error output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral("radicale"), {QStringLiteral("--config"), dir.filePath("config")});
        // A started process is not yet a listening one, so the port is polled before the first
        // request goes out.
        return process.waitForStarted(5000) && waitForPort(port, 15000);
    }
    // Asks the process to end and kills it if it is still there after 5 seconds. A test may call
    // this itself to simulate an outage; the destructor then calls it again, which does nothing to
    // a process that has already ended.
    void stop()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(2000);
    }
    ~Radicale() { stop(); }

    QString url(const QString& path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }
    // Each call uses a client of its own with the right credentials, so changes made here share no
    // connection or state with the sync under test.
    DLHTTPResponse call(const QByteArray& method, const QString& path, const QByteArray& body = {},
                        const QByteArray& type = "text/vcard")
    {
        DLHTTPClient http;
        http.setBasicAuthentication("ann", "s3cret pass");
        return http.send(method, url(path), body, type);
    }
    void makeBook()
    {
        // An extended MKCOL: the resource type names both a collection and an address book, since
        // a plain collection would not be one for CardDAV. The display name is what the tests
        // later expect to see in the store.
        const QByteArray mkcol = "<?xml version=\"1.0\"?><d:mkcol xmlns:d=\"DAV:\" "
                                 "xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:set><d:prop><d:resourcetype>"
                                 "<d:collection/><c:addressbook/></d:resourcetype><d:displayname>Shop customers"
                                 "</d:displayname></d:prop></d:set></d:mkcol>";
        EXPECT_EQ(call("MKCOL", "/ann/customers/", mkcol, "application/xml").statusCode, 201);
    }
    // Creates the card, or replaces the one with the same `name`, hence the two accepted statuses.
    // The N property is built from the last and first words of `fn`: "Ann Quill" gives
    // "N:Quill;Ann;;;".
    void putCard(const QString& name, const QByteArray& fn, const QByteArray& phone)
    {
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + name.toUtf8() + "\r\nFN:" + fn
            + "\r\nN:" + fn.split(' ').last() + ";" + fn.split(' ').first() + ";;;\r\nTEL;TYPE=CELL:" + phone
            + "\r\nEND:VCARD\r\n";
        const long status = call("PUT", "/ann/customers/" + name + ".vcf", card).statusCode;
        EXPECT_TRUE(status == 201 || status == 204) << status;
    }

    // Holds the user file, the configuration and the collections. The destructor stops the server
    // before the members are destroyed, so the folder goes only after the process that writes to
    // it.
    QTemporaryDir dir;
    QProcess process;
    int port = 0;
};

class CardDAVSync : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base class only leaves the base's own SetUp, so it has to be checked here
        // before a server is started.
        if (IsSkipped())
            return;
        if (!radicale.start())
            GTEST_SKIP() << "radicale is not installed (Debian package radicale)";
        radicale.makeBook();
        radicale.putCard("ann", "Ann Quill", "+1 202 555 0101");
        radicale.putCard("bo", "Bo Rake", "+1 202 555 0102");
    }

    // One line per contact, such as "Ann Quill mobile=+1 202 555 0101". The lines are sorted so
    // that the order of the fetch does not matter. Every phone must have a label, as it is read
    // without a check.
    QStringList namesAndPhones(DLPObjectContext& c)
    {
        QStringList out;
        for (DLPObject* o : c.objectsForEntityNamed("Contact")) {
            auto* contact = static_cast<GWContact*>(o);
            QStringList phones;
            for (GWPhone* p : contact->phones())
                phones << p->label()->name() + "=" + p->phoneNumber();
            out << contact->name() + " " + phones.join(",");
        }
        out.sort();
        return out;
    }

    Radicale radicale;
};

// Four syncs in a row: the first fills the store, the second brings only changes, the third has to
// start over, and the fourth finds no server.
TEST_P(CardDAVSync, FollowsTheServerThroughChangesAnExpiredTokenAndAnOutage)
{
    auto c = open();
    const QList<DLCardDAVSync::Book> books = DLCardDAVSync::addAccount(*c, radicale.url(), "ann", "s3cret pass");
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0].displayName, "Shop customers");
    // The account was added with the server's root address only, so the address book's own URL had
    // to be discovered.
    EXPECT_EQ(books[0].url, radicale.url("/ann/customers/"));

    DLCardDAVSync::Result first = DLCardDAVSync::sync(*c, books[0]);
    EXPECT_EQ(first.text(),
              QStringLiteral("address book %1: 2 added, 0 updated, 0 removed, 0 rejected").arg(books[0].id));
    c = open();
    EXPECT_EQ(namesAndPhones(*c), (QStringList{"Ann Quill mobile=+1 202 555 0101", "Bo Rake mobile=+1 202 555 0102"}));
    auto* bo = static_cast<GWContact*>(c->objectsForEntityNamed("Contact", "lastName = 'Rake'").value(0));
    ASSERT_TRUE(bo);
    EXPECT_EQ(DLCardDAVSync::bookOfContact(*c, bo->primaryKeyValue().toLongLong()), "Shop customers");
    // A note that exists only in the store, not on the server. It must outlive the removal of Bo's
    // card further down.
    GWNote* note = bo->createAndAddToNotes();
    note->setValueForKey("Called about the order", "title");
    c->saveChanges();

    // Between two syncs: Ann's number changes, Bo's card goes, Cy's comes.
    radicale.putCard("ann", "Ann Quill", "+1 202 555 0199");
    EXPECT_EQ(radicale.call("DELETE", "/ann/customers/bo.vcf").statusCode, 200);
    radicale.putCard("cy", "Cy Moss", "+1 202 555 0103");
    // The book is read from the store again, because books[0] dates from before the first sync.
    DLCardDAVSync::Result second = DLCardDAVSync::sync(*c, DLCardDAVSync::books(*c).value(0));
    EXPECT_EQ(second.added, 1);
    EXPECT_EQ(second.updated, 1);
    EXPECT_EQ(second.removed, 1);
    // The server could still answer with just the changes since the last sync.
    EXPECT_FALSE(second.fullResync);
    c = open();
    EXPECT_EQ(namesAndPhones(*c), (QStringList{"Ann Quill mobile=+1 202 555 0199", "Cy Moss mobile=+1 202 555 0103"}));
    EXPECT_EQ(phonesKeptOtherwise(*c, DLPhoneNumberReader::regionOfDatabase(*c)), QStringList());
    // Bo is in the trash with the note.
    EXPECT_EQ(rawCount("SELECT COUNT(*) FROM dl_contact WHERE trashed = 1 AND last_name = 'Rake'"), 1);
    EXPECT_EQ(
        rawCount("SELECT COUNT(*) FROM dl_note n JOIN dl_contact k ON k.id = n.contact_id WHERE k.last_name = 'Rake'"),
        1);

    // The server forgets its sync tokens: the next sync reads everything again.
    QDir(radicale.dir.filePath("collections/collection-root/ann/customers/.Radicale.cache/sync-token"))
        .removeRecursively();
    radicale.putCard("cy", "Cy Moss", "+1 202 555 0104");
    DLCardDAVSync::Result third = DLCardDAVSync::sync(*c, DLCardDAVSync::books(*c).value(0));
    // Every card is read again, yet only Cy's changed number counts as an update, and no contact
    // counts as removed. A full resync must compare with what is stored, not add it all once more.
    EXPECT_TRUE(third.fullResync) << third.text().toStdString();
    EXPECT_EQ(third.updated, 1);
    EXPECT_EQ(third.removed, 0);
    c = open();
    EXPECT_EQ(namesAndPhones(*c), (QStringList{"Ann Quill mobile=+1 202 555 0199", "Cy Moss mobile=+1 202 555 0104"}));

    // A server that is down: a clear error, and nothing changes.
    radicale.stop();
    DLCardDAVSync::Result down = DLCardDAVSync::sync(*c, DLCardDAVSync::books(*c).value(0));
    // The failure comes back in the result, not as an exception.
    EXPECT_TRUE(down.error.contains("cannot be reached")) << down.error.toStdString();
    c = open();
    EXPECT_EQ(namesAndPhones(*c), (QStringList{"Ann Quill mobile=+1 202 555 0199", "Cy Moss mobile=+1 202 555 0104"}));
    // The same message is kept with the book, where it can still be read after the sync is over.
    EXPECT_EQ(DLCardDAVSync::books(*c).value(0).lastError, down.error);
}

TEST_P(CardDAVSync, CommandLineTakesThePasswordFromStandardInputAndNeverShowsIt)
{
    // Opens the store and lets go of it at once, so that the test holds no context while the
    // command line works on the database.
    open().reset();
    // Has to exist before the first run, or lines logged by that run would escape the check at the
    // end.
    wrenlo::test::LogCapture logs;
    // Returns standard output and error output as one string, so a password printed to either
    // would be noticed.
    auto run = [&](const QStringList& arguments, const QString& input, int* status) {
        QString in = input, out, err;
        QTextStream i(&in), o(&out), e(&err);
        *status = DLRunContactsCommandLine(arguments + QStringList{"--database", url}, i, o, e);
        return out + err;
    };
    int status = -1;
    QString printed = run({"carddav", "add", radicale.url(), "--user", "ann"}, "wrong\n", &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(printed.contains("refused the user name or password")) << printed.toStdString();
    // Output is appended from here on, so that the last check covers all the runs and not just the
    // final one.
    printed += run({"carddav", "add", radicale.url(), "--user", "ann"}, "s3cret pass\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(printed.contains("Shop customers")) << printed.toStdString();
    // No input is given this time: the sync has to manage with what "add" stored.
    printed += run({"carddav", "sync"}, {}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(printed.contains(": 2 added, 0 updated, 0 removed, 0 rejected")) << printed.toStdString();
    printed += run({"carddav", "list"}, {}, &status);
    EXPECT_TRUE(printed.contains("(ann, 2 contacts, synced ")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("s3cret")) << printed.toStdString();
    EXPECT_FALSE(logs.lines().join("\n").contains("s3cret"));
}

STORE_BACKENDS(CardDAVSync);

// One answer to whatever comes to a loopback port, from a thread of its own.
class OneAnswerServer
{
public:
    // The system picks the port and getsockname reads it back. The socket listens before the
    // thread starts, so a client that connects right after construction waits in the queue and is
    // not refused.
    explicit OneAnswerServer(QByteArray answer)
        : m_answer(std::move(answer))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        ::listen(m_socket, 1);
        m_thread = std::thread([this] {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            QByteArray request;
            // Headers and body may arrive in several pieces, so reading goes on until the closing
            // tag of either request body has come, or the client hangs up.
            while (!request.contains("</d:propfind>") && !request.contains("</d:sync-collection>")) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            // The client may drop the connection in the middle of a large answer. MSG_NOSIGNAL
            // turns that into a failed send instead of a SIGPIPE that would end the whole test
            // program.
            const QByteArray head = "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: "
                + QByteArray::number(m_answer.size()) + "\r\nConnection: close\r\n\r\n";
            ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            ::send(client, m_answer.constData(), size_t(m_answer.size()), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    // Shutting the socket down wakes a thread still waiting in accept, so the join returns even if
    // no client ever came.
    ~OneAnswerServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    int port = 0;

private:
    QByteArray m_answer;
    int m_socket = -1;
    // Uses the members through `this`, so it must be joined before they are destroyed.
    std::thread m_thread;
};

} // namespace

TEST(CardDAVClient, RefusesAHugeAnswerAndAnEntityBomb)
{
    QByteArray huge = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">";
    // Spaces between the tags keep the XML well-formed, so the size is the only ground for
    // refusal.
    huge += QByteArray(10 * 1024 * 1024, ' ');
    huge += "</d:multistatus>";
    {
        OneAnswerServer server(huge);
        DLCardDAVClient client("ann", "pw");
        try {
            client.discover(QStringLiteral("http://127.0.0.1:%1/").arg(server.port));
            ADD_FAILURE() << "a 10 MB answer was read";
        } catch (const DLCardDAVError& e) {
            EXPECT_TRUE(e.reason().contains("larger than 8 MB")) << e.reason().toStdString();
        }
    }
    // Each entity holds ten of the one before: "lol" is 3 characters, lol2 30 and lol3 300. Even
    // expanded, the answer stays far below the size limit.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                            "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                            "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                            "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>&lol3;</d:href></d:response>"
                            "</d:multistatus>";
    {
        OneAnswerServer server(bomb);
        DLCardDAVClient client("ann", "pw");
        try {
            client.discover(QStringLiteral("http://127.0.0.1:%1/").arg(server.port));
            ADD_FAILURE() << "the entity bomb was read";
        } catch (const DLCardDAVError& e) {
            // The refusal names the document type declaration, so it does not hang on how large
            // the entities would grow.
            EXPECT_TRUE(e.reason().contains("document type")) << e.reason().toStdString();
        }
    }
    // Well-formed XML of another kind and a multistatus that breaks off both have to throw, not
    // pass as an empty list.
    EXPECT_THROW(DLCardDAVClient::parseMultistatus("<html>not dav</html>"), DLCardDAVError);
    EXPECT_THROW(DLCardDAVClient::parseMultistatus("<d:multistatus xmlns:d=\"DAV:\"><d:response>"), DLCardDAVError);
}
