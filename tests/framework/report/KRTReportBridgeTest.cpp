/*
 * Checks what the script of a report page can do through reportView and defaults, and where these
 * two objects must be absent. The fixture sets up the reports r and s and a view; the tests then
 * load pages with go(), run script with js() and poll for what happens later. Script sees its own
 * writes at once, while the stored defaults follow afterwards, so the tests read the store in a
 * waiting loop.
 */
#include <GWContact.h>
#include <MCUserDefaults.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include "KRTReportBridge.h"
#include "ReportFixture.h"

namespace {

// The page makes its calls while it loads and collects the outcomes in window.results, where the
// test polls for them. A callback gets an error and a result, one of which is null. The two calls
// with too few arguments throw at once instead of calling back, so they are wrapped in try.
const QByteArray kBridgePage = R"(<html><body><p>bridge</p><script>
window.results = {};
reportView.async('krwreport://r/other?x=1', {x: 2}, function (e, r) { results.ok = [e, r, this === reportView]; });
reportView.async('file:///dev/0/r/other?x=3', {}, function (e, r) { results.rendered = [e, r]; });
reportView.async('other?x=1', {}, function (e, r) { results.relative = [e, r]; });
reportView.async('krwreport://zz/other', {}, function (e, r) { results.unknown = [e, r]; });
reportView.async('krwreport://r/other', {}, function () { throw 'callback failed'; });
try { reportView.showObject('Contact'); } catch (e) { results.showObject = String(e); }
try { reportView.async('krwreport://r/other'); } catch (e) { results.async = String(e); }
</script></body></html>)";

class ReportBridgeTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        addReport(QStringLiteral("r"),
                  {{QStringLiteral("index.html"), "<p>plain</p><iframe srcdoc='<p>frame</p>'></iframe>"},
                   {QStringLiteral("bridge.html"), kBridgePage},
                   {QStringLiteral("other.html"), "other x={{query.x}}"}});
        addReport(QStringLiteral("s"), {{QStringLiteral("index.html"), "<p>s</p>"}});
        makeView();
    }

    // Reads the dictionary under the prefix plus the report's name, for r KRFReportDefaults_r. The
    // cached value is flushed first, so that polling sees a new write and not the answer of an
    // earlier read.
    QVariantMap stored(const QString& report)
    {
        const QString key = QStringLiteral("KRFReportDefaults_") + report;
        context()->userDefaults()->flushDefaultsCacheForKey(key);
        return context()->userDefaults()->dictionaryForKey(key);
    }
};

TEST_F(ReportBridgeTest, AsyncMergesInTheBackgroundAndAnswersErrorsThroughTheCallback)
{
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/bridge")));
    // The callback that throws leaves nothing in results, so it is not part of this wait; its
    // error is awaited as an alert further down.
    ASSERT_TRUE(jsUntil(QStringLiteral("!!(results.ok && results.rendered && results.relative && results.unknown)")));
    // The object passed to async wins over the query of the URL: x=1 in the address and x: 2 in
    // the object give 2. The final true shows that the callback runs with reportView as this.
    EXPECT_EQ(js("JSON.stringify(results.ok)").toString(), QStringLiteral("[null,\"other x=2\",true]"));
    // A file URL with the path /dev/0/r/other stands for the page other of report r. The object is
    // empty here, so x=3 comes from the query.
    EXPECT_EQ(js("JSON.stringify(results.rendered)").toString(), QStringLiteral("[null,\"other x=3\"]"));
    // A relative address is not resolved against the page that makes the call; it ends as an error
    // in the callback.
    EXPECT_EQ(js("JSON.stringify(results.relative)").toString(), QStringLiteral("[\"Not a valid report URL!\",null]"));
    EXPECT_EQ(js("JSON.stringify(results.unknown)").toString(),
              QStringLiteral("[\"No matching report wrapper for unique URL name: zz\",null]"));
    EXPECT_EQ(js("results.showObject").toString(), QStringLiteral("showObject expects at least 2 arguments!"));
    EXPECT_TRUE(js("results.async").toString().startsWith("async expects"));
    ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }));
    EXPECT_TRUE(alerts.first().contains("callback failed"));
    // Script merges neither record history nor replace the page.
    EXPECT_EQ(controller->history().size(), 1);
    EXPECT_EQ(controller->page()->url().toString(), QStringLiteral("krwreport://r/bridge"));

    // Needs at least three contacts in the window, since value() returns null past the end of the
    // list.
    GWContact* contact = mainWindow()->contacts().value(2);
    js(QStringLiteral("reportView.showObject('Contact', %1)").arg(contact->primaryKeyValue().toLongLong()));
    EXPECT_TRUE(waitUntil([&] { return mainWindow()->selectedContacts() == QList<GWContact*>{contact}; }));
}

TEST_F(ReportBridgeTest, DefaultsReadTheSnapshotWithFallbacksAndWriteThrough)
{
    controller->registerDefaultValuesForReport(QStringLiteral("r"), {{"colour", "blue"}});
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/index")));
    ASSERT_TRUE(jsUntil(QStringLiteral("typeof reportView === 'object'")));
    EXPECT_EQ(js("defaults.colour").toString(), QStringLiteral("blue"));
    // The new value reads back within the same script, before the store has it, which is why the
    // store is polled in the next step.
    EXPECT_EQ(js("defaults.colour = 'red'; defaults.colour").toString(), QStringLiteral("red"));
    ASSERT_TRUE(waitUntil([&] { return stored("r").value("colour") == "red"; }));
    // Deleting removes the stored value only, so the registered fallback shows through again.
    EXPECT_EQ(js("delete defaults.colour; defaults.colour").toString(), QStringLiteral("blue"));
    ASSERT_TRUE(waitUntil([&] { return !stored("r").contains("colour"); }));

    // The conversions of script values.
    js("defaults.flag = true; defaults.list = []; defaults.obj = {a: 1, b: undefined}; defaults.bad = [1, undefined];"
       "defaults.items = {length: 2.7, 0: 'x', 1: false}; defaults.gone = 'x'; defaults.gone = undefined; 1");
    // items is set after flag, list and obj, so waiting for it covers these as well.
    ASSERT_TRUE(waitUntil([&] { return stored("r").contains("items"); }));
    const QVariantMap data = stored("r");
    // The type is checked, not just the value: a flag stored as the number 1 would also count as
    // true in script but would come back as a number.
    EXPECT_EQ(data.value("flag").metaType().id(), QMetaType::Bool);
    // An empty array is stored as an empty dictionary, not as an empty list.
    EXPECT_EQ(data.value("list"), QVariant(QVariantMap()));
    // An undefined member is left out of an object, whereas an undefined element makes a whole
    // array unusable: bad is not stored at all.
    EXPECT_EQ(data.value("obj"), QVariant(QVariantMap{{"a", 1.0}}));
    // An object with a length is taken as a list and its length cut to a whole number: 2.7 gives
    // the two elements 0 and 1.
    EXPECT_EQ(data.value("items"), QVariant(QVariantList{"x", false}));
    EXPECT_FALSE(data.contains("bad"));
    EXPECT_FALSE(data.contains("gone"));
    EXPECT_FALSE(js("'gone' in defaults").toBool());
    // A page cannot get rid of the object: it is still there after the delete.
    EXPECT_EQ(js("delete window.defaults; typeof defaults").toString(), QStringLiteral("object"));

    // A fresh page reads what was stored: booleans stay booleans.
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/other"), QStringLiteral("krwreport://r/other")));
    EXPECT_EQ(js("typeof defaults.flag + ' ' + defaults.flag + ' ' + JSON.stringify(defaults.items)").toString(),
              QStringLiteral("boolean true [\"x\",false]"));

    // Another report keeps a dictionary of its own.
    ASSERT_TRUE(go(QStringLiteral("krwreport://s/index")));
    js("defaults.colour = 'green'; 1");
    ASSERT_TRUE(waitUntil([&] { return stored("s").value("colour") == "green"; }));
    EXPECT_FALSE(stored("r").contains("colour"));
}

TEST_F(ReportBridgeTest, DataWithoutAScriptFormReadsAsUndefined)
{
    using B = KRTReportBridge;
    EXPECT_EQ(B::krtJSValueRefFromObject(QVariant(true)), QJsonValue(true));
    // Script has one number type, so the integer 7 becomes the double 7.0.
    EXPECT_EQ(B::krtJSValueRefFromObject(QVariant(qint64(7))), QJsonValue(7.0));
    EXPECT_EQ(B::krtJSValueRefFromObject(QVariantList{"a", 1}), QJsonValue(QJsonArray{"a", 1.0}));
    // Nulls, dictionaries and dates have no script form here. One such element is enough to rule
    // out its list: 1 followed by an empty dictionary gives no value, not a shorter list.
    for (const QVariant& none : {QVariant(), QVariant::fromValue(nullptr), QVariant(QVariantMap{{"a", 1}}),
                                 QVariant(QDateTime::currentDateTime()), QVariant(QVariantList{1, QVariantMap()})})
        EXPECT_FALSE(B::krtJSValueRefFromObject(none).has_value()) << none.typeName();
    // A stored text cannot end the script it is handed to.
    EXPECT_FALSE(B::defaultsSnapshot({{"x", "</script><script>alert(1)</script>"}}, {}).contains("</script>"));
}

TEST_F(ReportBridgeTest, TheBridgeExistsOnlyOnTheReportsOwnPages)
{
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/index")));
    // Waits until the main frame has the bridge. Only then does its absence in the inner frame
    // mean something, and not just that it was asked too early.
    ASSERT_TRUE(jsUntil(QStringLiteral("typeof reportView === 'object' && typeof qt === 'object'")));
    ASSERT_TRUE(jsUntil(QStringLiteral("frames.length === 1 && frames[0].document.readyState === 'complete'")));
    // A srcdoc frame shares the origin of its page, so the script can look inside and see that
    // nothing was put there.
    EXPECT_TRUE(
        js("frames[0].reportView === undefined && frames[0].defaults === undefined && frames[0].qt === undefined")
            .toBool());

    // A web page the report links to gets nothing of it.
    QTcpServer server;
    // Port 0 lets the system choose a free port, which serverPort() gives back below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    // Answers with a complete page, so that a view which did follow the link would really show it.
    // The counter catches connections already taken off the pending list.
    QObject::connect(&server, &QTcpServer::newConnection, [&server, &connections] {
        ++connections;
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>remote</p>");
            socket->disconnectFromHost();
        });
    });
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    js(QStringLiteral("var a = document.createElement('a'); a.id = 'remote'; a.href = '%1'; a.textContent = 'remote';"
                      " a.style.display = 'block'; document.body.insertBefore(a, document.body.firstChild); 1")
           .arg(remote));
    // Emptied so that the wait below ends on this click and not on an address opened earlier.
    openedURLs.clear();
    ASSERT_TRUE(userClick(QStringLiteral("#remote")));
    ASSERT_TRUE(waitUntil([&] { return !openedURLs.isEmpty(); }));
    EXPECT_EQ(openedURLs, QStringList{remote}); // in the browser, not here
    js(QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; document.body.appendChild(f); 1")
           .arg(remote));
    // That something does not happen cannot be waited for, so events run for 800 ms. The 2000 ms
    // are only an upper limit for the loop.
    QDeadlineTimer settle(800);
    waitUntil([&] { return settle.hasExpired(); }, 2000);
    EXPECT_EQ(server.hasPendingConnections() || connections > 0, false); // nor in a frame
    EXPECT_EQ(controller->page()->url().toString(), QStringLiteral("krwreport://r/index"));

    // A page the view shows in the report's place (a refused one) gets nothing of it either.
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/nowhere")));
    EXPECT_EQ(js("typeof reportView + typeof defaults").toString(), QStringLiteral("undefinedundefined"));
}

} // namespace
