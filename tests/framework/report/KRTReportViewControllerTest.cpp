/*
 * Drives a report view controller on a real web view and checks what a user would notice: page
 * text, address, history, alerts, print output and the browser copy. A load or link click goes to
 * the controller, which merges the report's template and shows the result; the fixture counts
 * finished loads and records rendered pages, alerts and opened URLs. Since pages arrive
 * asynchronously, a test reads `loads` first, then navigates, then waits for the count to pass
 * that value. Checks made before that wait would see the previous page.
 */
#include <GWContact.h>
#include <GWEntities.h>
#include <MCUserDefaults.h>

#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QToolButton>

#include "DLMWDualListContactContentView.h"
#include "KRTOperationQueue.h"
#include "KRTReportWindowController.h"
#include "ReportFixture.h"

namespace {

const QByteArray kIndex
    = "<html><body><p id=a>index {{action}} q={{query.x}}</p>"
      "<a id=rel href=\"other?x=1#top\">other</a> <a id=mail href=\"mailto:ann@example.com\">mail</a>"
      " <a id=obj href=\"crm://ShowObject/Contact/{{query.id}}\">obj</a>"
      " <a id=b href=\"b\">b</a> <a id=c href=\"c\">c</a></body></html>";

// Adds two reports, "r" with several linked pages and "s" with one, plus back and forward buttons.
// Tests reach their pages through `go`, `click` or a direct load on the controller's page.
class ReportViewTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        // Must run first: it sets the `reports` path that addReport writes under and signs in the
        // host whose context makeView hands to the controller.
        ReportFixture::SetUp();
        folder = addReport(QStringLiteral("r"),
                           {{QStringLiteral("index.html"), kIndex},
                            {QStringLiteral("other.html"), "<p>other x={{query.x}}</p>"},
                            {QStringLiteral("b.html"), "<p>page b</p><a id=c href=c>c</a>"},
                            {QStringLiteral("c.html"), "<p>page c</p>"},
                            {QStringLiteral("slow.html"), "{{#selectedObjects}}{{.}}{{/selectedObjects}}"}});
        // Both reports have to exist before makeView, which lists the folders once, sorted by
        // name. That order puts "r" at popup index 0 and "s" at 1.
        addReport(QStringLiteral("s"), {{QStringLiteral("index.html"), "<p>report s</p>"}});
        makeView();
        // The view is the buttons' parent and deletes them. TearDown drops the controller before
        // the view, so the controller is gone before its buttons are.
        back = new QToolButton(view.get());
        forward = new QToolButton(view.get());
        controller->setHistoryControl(back, forward);
        // makeView has already called this once, before the buttons were handed over; this call
        // comes with them in place.
        controller->awakeFromNib();
    }

    // Clicks by script and waits for the resulting page. Answers false when the element does not
    // turn up or the expected address does not finish loading in time.
    bool click(const QString& id, const QString& expectedURL)
    {
        // On a busy machine the page's document may still be on its way.
        if (!jsUntil(QStringLiteral("!!document.getElementById('%1')").arg(id)))
            return false;
        // Read before the click, so that a load finishing right after it still counts as new.
        const int before = loads;
        js(QStringLiteral("document.getElementById('%1').click()").arg(id));
        return waitForPage(expectedURL, before);
    }

    // The history as plain strings, so a failed comparison prints readable addresses.
    QStringList historyTexts() const
    {
        QStringList out;
        for (const QUrl& url : controller->history())
            out << url.toString();
        return out;
    }

    QString folder;
    QToolButton* back = nullptr;
    QToolButton* forward = nullptr;
};

TEST_F(ReportViewTest, TheInitialActionAndRelativeLinksStayInTheReportScheme)
{
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/")));
    // The first "index" is fixed text in the template, the second is the merged action: an address
    // without an action is rendered as "index".
    EXPECT_TRUE(bodyText().contains(QStringLiteral("index index q=")));
    ASSERT_TRUE(click(QStringLiteral("rel"), QStringLiteral("krwreport://r/other?x=1#top")));
    EXPECT_EQ(bodyText(), QStringLiteral("other x=1"));
    // The history keeps addresses as they were asked for: the first entry is not rewritten to
    // r/index, and the second keeps its query and fragment.
    EXPECT_EQ(historyTexts(), (QStringList{"krwreport://r/", "krwreport://r/other?x=1#top"}));

    // The mapping of the rendered base and of files inside a report folder.
    EXPECT_EQ(controller->reportSchemeURLForURL(QUrl("file:///dev/0/r/other?x=1#top")).toString(),
              QStringLiteral("krwreport://r/other?x=1#top"));
    // A real file inside the report folder keeps its extension, while the two addresses after it,
    // a file outside the reports and a web page, come back unchanged.
    EXPECT_EQ(controller->reportSchemeURLForURL(QUrl::fromLocalFile(folder + "/other.html")).toString(),
              QStringLiteral("krwreport://r/other.html"));
    EXPECT_EQ(controller->reportSchemeURLForURL(QUrl("file:///etc/hosts")).toString(),
              QStringLiteral("file:///etc/hosts"));
    EXPECT_EQ(controller->reportSchemeURLForURL(QUrl("https://example.com/a")).toString(),
              QStringLiteral("https://example.com/a"));
    EXPECT_EQ(controller->URLStringForUniqueURLName("r"), QStringLiteral("krwreport://r/index"));
    EXPECT_TRUE(controller->URLStringForUniqueURLName("nope").isEmpty());

    // A query turns "+" into a space, and the merge object carries the report's folder.
    const QVariantMap merge = controller->mergeObjectForURL(QUrl("krwreport://r/other?x=a+b&y=%26"),
                                                            controller->reportWrapperForUniqueURLName("r"));
    EXPECT_EQ(merge.value("action").toString(), QStringLiteral("other"));
    // The pairs are split before they are decoded, so %26 ends up as the value "&" and does not
    // start a third pair.
    EXPECT_EQ(merge.value("query").toMap(), (QVariantMap{{"x", "a b"}, {"y", "&"}}));
    EXPECT_EQ(merge.value("resources").toString(), folder);
    EXPECT_EQ(merge.value("baseURL").toString(), QUrl::fromLocalFile(folder).toString());
    EXPECT_TRUE(merge.contains("data"));
}

// Walks index, b, c, then back to index, forward to b and back again. Following a link from
// position 0 cuts off b and the old c before adding the new c, leaving two entries.
TEST_F(ReportViewTest, GoingBackThenFollowingALinkDropsTheForwardEntries)
{
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/index")));
    ASSERT_TRUE(click(QStringLiteral("b"), QStringLiteral("krwreport://r/b")));
    ASSERT_TRUE(click(QStringLiteral("c"), QStringLiteral("krwreport://r/c")));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    // The count is read again ahead of each move; an old value would already be exceeded, and the
    // load condition would no longer prove a new load.
    int before = loads;
    back->click();
    ASSERT_TRUE(waitForPage(QStringLiteral("krwreport://r/b"), before));
    before = loads;
    back->click();
    ASSERT_TRUE(waitForPage(QStringLiteral("krwreport://r/index"), before));
    EXPECT_EQ(controller->historyIndex(), 0);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    // Going back moves the position but leaves the entries in place, which is what makes going
    // forward possible.
    EXPECT_EQ(historyTexts().size(), 3);

    before = loads;
    forward->click();
    ASSERT_TRUE(waitForPage(QStringLiteral("krwreport://r/b"), before));
    EXPECT_EQ(controller->historyIndex(), 1);
    before = loads;
    // The direct call has to give the same result as the button used above.
    controller->goBack();
    ASSERT_TRUE(waitForPage(QStringLiteral("krwreport://r/index"), before));

    ASSERT_TRUE(click(QStringLiteral("c"), QStringLiteral("krwreport://r/c")));
    EXPECT_EQ(historyTexts(), (QStringList{"krwreport://r/index", "krwreport://r/c"}));
    EXPECT_FALSE(controller->canGoForward());
    EXPECT_FALSE(forward->isEnabled());
}

TEST_F(ReportViewTest, MailAndObjectLinksLeaveThePageAndTheHistoryAlone)
{
    // Needs at least four contacts in the demo data; with fewer, value() answers null and the next
    // check ends the test.
    GWContact* contact = mainWindow()->contacts().value(3);
    ASSERT_NE(contact, nullptr);
    // The key travels through the query into the template's `obj` link, so the click below names
    // this very contact.
    const QString page = QStringLiteral("krwreport://r/index?id=%1").arg(contact->primaryKeyValue().toLongLong());
    ASSERT_TRUE(go(page));
    const QStringList history = historyTexts();

    // A real mouse click, because a script's click() does not count as the user's.
    ASSERT_TRUE(userClick(QStringLiteral("#mail")));
    ASSERT_TRUE(waitUntil([&] { return !openedURLs.isEmpty(); }));
    EXPECT_EQ(openedURLs, QStringList{"mailto:ann@example.com"});

    ASSERT_TRUE(userClick(QStringLiteral("#obj")));
    ASSERT_TRUE(waitUntil([&] { return mainWindow()->selectedContacts() == QList<GWContact*>{contact}; }));
    // Gives a navigation that was wrongly let through a chance to start before the address and
    // history are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->page()->url().toString(), page);
    EXPECT_EQ(historyTexts(), history);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("\n").toStdString();

    // A link to nothing reports it; one without a key goes through to the web view.
    EXPECT_FALSE(controller->decidePolicyForNavigation(QUrl("crm://ShowObject/Contact/987654"), true, false));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains("Could not find object for entity named 'Contact' with primary key = 987654!"));
    EXPECT_TRUE(controller->decidePolicyForNavigation(QUrl("crm://ShowObject/Contact"), true, false));
    EXPECT_EQ(historyTexts(), history);
}

TEST_F(ReportViewTest, InSlideOverModeAnObjectLinkOpensTheContactOverTheDetail)
{
    GWContact* contact = mainWindow()->contacts().value(2);
    ASSERT_NE(contact, nullptr);
    // Taken before the click, to compare with afterwards: in this mode the object opens without
    // changing the list's selection.
    const QList<GWContact*> selected = mainWindow()->selectedContacts();
    controller->setShowObjectMode(2);
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/index?id=%1").arg(contact->primaryKeyValue().toLongLong())));

    ASSERT_TRUE(userClick(QStringLiteral("#obj")));
    DLMWDualListContactContentView* content = mainWindow()->contentView();
    ASSERT_TRUE(waitUntil([&] { return content->slideoverObject() == contact; }));
    EXPECT_TRUE(content->currentSlideover()->isVisible());
    EXPECT_FALSE(content->slideoverIsEditing());
    // The list keeps its selection; the panel closes by its button.
    EXPECT_EQ(mainWindow()->selectedContacts(), selected);
    auto* close = content->currentSlideover()->findChild<QToolButton*>(QStringLiteral("slideoverClose"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(content->currentSlideover(), nullptr);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("\n").toStdString();
}

TEST_F(ReportViewTest, OfTwoQuickNavigationsOnlyTheSecondIsShown)
{
    QVariantList many;
    many.reserve(400000);
    // slow.html prints each selected object, so 400000 numbers keep its merge running long enough
    // for the second load to overtake it.
    for (int i = 0; i < 400000; ++i)
        many << i;
    controller->setSelectedObjects(many);
    // No events are processed between the two loads, so the second is requested before the first
    // can be shown.
    const int before = loads;
    controller->page()->load(QUrl("krwreport://r/slow"));
    controller->page()->load(QUrl("krwreport://r/c"));
    ASSERT_TRUE(waitForPage(QStringLiteral("krwreport://r/c"), before));
    // Long enough for the first merge to have ended had it not been cancelled.
    QDeadlineTimer settle(1500);
    // Used as a pause that keeps events running: the condition turns true after 1500 ms, well
    // inside the 3000 ms limit, so the result is not needed.
    waitUntil([&] { return settle.hasExpired(); }, 3000);
    // One entry proves that the slow page was not rendered even briefly; checking the final text
    // alone would miss that.
    EXPECT_EQ(renderedPages, QStringList{"krwreport://r/c"});
    EXPECT_EQ(bodyText(), QStringLiteral("page c"));
    EXPECT_EQ(controller->operationQueue()->operationCount(), 0);
}

TEST_F(ReportViewTest, AReportThatIsNotThereIsReportedAndThePageStays)
{
    // Loads a page first, so there is something that must stay when the unknown report "zz" is
    // refused.
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/c")));
    EXPECT_FALSE(controller->decidePolicyForNavigation(QUrl("krwreport://zz/index"), true, false));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().contains("No matching report wrapper for unique URL name: zz"));
    EXPECT_EQ(controller->page()->url().toString(), QStringLiteral("krwreport://r/c"));
}

TEST_F(ReportViewTest, ThePopupChoosesReportsAndRemembersTheLastOne)
{
    QComboBox popup;
    controller->setReportPopupButton(&popup);
    controller->setAutoLoadIdentifier(QStringLiteral("Tests"));
    // Names a report that does not exist, to force the fallback to the first one, "r".
    controller->defaults().insert("selectedReportUniqueURLName", "gone");
    // makeView set the wrappers before there was a popup; setting them again fills it and makes
    // the choice with the stored name in place.
    controller->setReportWrappers(controller->reportWrappers());
    ASSERT_EQ(popup.count(), 2);
    EXPECT_EQ(popup.itemText(1), QStringLiteral("Report s"));
    EXPECT_EQ(controller->currentReportWrapper()->uniqueURLName(), QStringLiteral("r")); // the stored one is gone

    popup.setCurrentIndex(1);
    const int before = loads;
    // Stands for the user's choice: the selected index is read, the report's index page loads and
    // its name is stored.
    controller->reportPopupButtonChanged();
    ASSERT_TRUE(waitForPage(QStringLiteral("krwreport://s/index"), before));
    EXPECT_EQ(bodyText(), QStringLiteral("report s"));
    MCUserDefaults* defaults = context()->userDefaults();
    // Drops the cached value, so the next line checks what was stored and not what is still in
    // memory.
    defaults->flushDefaultsCacheForKey(controller->defaultsKey());
    EXPECT_EQ(defaults->dictionaryForKey(controller->defaultsKey()).value("selectedReportUniqueURLName").toString(),
              QStringLiteral("s"));
    EXPECT_EQ(controller->printJobTitle(), QStringLiteral("Report s"));
}

TEST_F(ReportViewTest, ScriptPanelsPrintingAndTheBrowserCopy)
{
    ASSERT_TRUE(go(QStringLiteral("krwreport://r/c")));
    js(QStringLiteral("alert('Hello <b>there</b>')"));
    ASSERT_TRUE(waitUntil([&] { return !alerts.isEmpty(); }));
    // The fixture joins title and text with " | ". The tags must arrive as written, not
    // interpreted or removed.
    EXPECT_EQ(alerts.first(), QStringLiteral("Wrenlo | Hello <b>there</b>"));
    // The answer is the number of the button the fixture presses: 0 makes confirm() return true, 1
    // makes it return false.
    alertAnswer = 0;
    EXPECT_EQ(js(QStringLiteral("confirm('Go on?')")).toBool(), true);
    alertAnswer = 1;
    EXPECT_EQ(js(QStringLiteral("confirm('Go on?')")).toBool(), false);

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    bool printed = false;
    // Printing ends asynchronously, so the file is opened after this signal has set the flag.
    QObject::connect(controller->page(), &QWebEnginePage::pdfPrintingFinished,
                     [&](const QString&, bool ok) { printed = ok; });
    controller->printToPdf(pdf);
    ASSERT_TRUE(waitUntil([&] { return printed; }));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");

    // The browser's copy: only the user can read it, outside the shared temporary folder,
    // and it is gone when the application quits.
    controller->openInBrowser();
    // The fixture's URL opener records the address and starts no browser.
    ASSERT_EQ(openedURLs.size(), 1);
    EXPECT_TRUE(openedURLs.first().endsWith(".html"));
    const QFileInfo copy(QUrl(openedURLs.first()).toLocalFile());
    QFile page(copy.filePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(page.readAll()), controller->mergedString());
    // Owner, group and others as in a mode: 0600 and 0700.
    EXPECT_EQ(copy.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    const QFileInfo folder(copy.absolutePath());
    EXPECT_EQ(folder.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Sends the quit signal without quitting. The direct connection runs the clean-up before the
    // call returns, so the files can be checked at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(QFileInfo::exists(copy.filePath()));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath()));
    // A later copy gets a new private folder.
    controller->openInBrowser();
    ASSERT_EQ(openedURLs.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(QUrl(openedURLs.last()).toLocalFile()));
    // The quit signal was already sent by hand, so this second copy is removed here.
    KRTReportViewController::removeBrowserCopies();
}

} // namespace

TEST_F(ReportViewTest, ClosingTheWindowWhilePrintingWaitsForThePrintToEnd)
{
    // A separate window with its own view controller; the local name hides the fixture's `reports`
    // path. The test does not delete it, since it is expected to delete itself after closing.
    auto* reports = new KRTReportWindowController(nullptr, {folder});
    QPointer<QWidget> window = reports->window();
    // Guarded pointers turn null when their object is deleted, which lets the test observe the
    // lifetime without owning it.
    QPointer<KRTReportWindowController> alive(reports);
    window->show();
    KRTReportViewController* shown = reports->reportViewController();
    bool loaded = false;
    // The fixture's load counter and `go` follow its own controller, so this one needs its own
    // flag.
    QObject::connect(shown, &KRTReportViewController::reportPageLoaded, [&](const QUrl&) { loaded = true; });
    shown->page()->load(QUrl(QStringLiteral("krwreport://r/c")));
    ASSERT_TRUE(waitUntil([&] { return loaded; }));

    const QString pdf = dir.filePath(QStringLiteral("closing.pdf"));
    shown->printToPdf(pdf);
    EXPECT_TRUE(shown->isPrinting());
    window->close();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    // Kept, out of sight, until the PDF is written.
    const bool stillPrinting = shown->isPrinting();
    // Carries out pending deleteLater calls now, so a deletion requested too early shows up here.
    // The printing state was read just before, because a print that had already ended makes the
    // deletion legitimate.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (stillPrinting) {
        EXPECT_FALSE(alive.isNull());
    }
    // The controller's disappearance marks the end of the print, and the PDF is read after that.
    ASSERT_TRUE(waitUntil([&] { return alive.isNull(); }));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}
