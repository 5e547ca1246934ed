// The Messages sent report on 10,000 contacts with 50,000 SMS notes: from choosing the
// report to its first page loaded in the report view, and the merge alone (its data read by
// the merging thread), against the whole list on one page made by one SQL query and string
// concatenation (and loaded in a web view the same way), as the report showed it before it
// showed a page at a time. Interleaved rounds; medians with min and max.
#include "BenchRounds.h"
#include <DLPObjectContext.h>
#include <DLReportData.h>
#include <DLReportWrapper.h>
#include <GWContact.h>
#include <GWNote.h>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <DLPObjectKRF.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "KRTMergeOperation.h"
#include "KRTReportPage.h"
#include "KRTReportViewController.h"
#include "KRTReportWebEngine.h"

namespace {

// WRENLO_BENCH_SCALE (a fraction) shrinks the database for a quick look.
const double kScale
    = qEnvironmentVariableIsSet("WRENLO_BENCH_SCALE") ? qEnvironmentVariable("WRENLO_BENCH_SCALE").toDouble() : 1.0;
// Both counts are cut to whole numbers and shrink by the same factor, so a scale of 0.5 gives
// 5,000 contacts and 25,000 notes, still five notes for each contact.
const int kContacts = int(10000 * kScale);
const int kNotes = int(50000 * kScale);
constexpr int kRounds = 7;

// Page loads finish through this thread's event loop, so a plain sleep would wait for something
// that cannot happen. The condition is tested before the deadline: one that already holds returns
// true without handling an event, and false means the time ran out first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 120000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // The 5 ms cap returns control between batches of events, so a busy queue cannot put off
        // the next look at the condition and the deadline for long.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Serves one page under bench://peer/, as the report view serves its merged pages, and
// the report's style sheet beside it, so both pages are laid out alike.
class PeerHandler : public QWebEngineUrlSchemeHandler
{
public:
    // Read anew at each request, so main must set it before it starts the load that is to show it.
    QByteArray page;
    QByteArray styleSheet;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        // The web engine reads the buffer after this method has returned. As a child of the job it
        // lives as long as the job does and is deleted with it.
        auto* buffer = new QBuffer(job);
        const bool style = job->requestUrl().path().endsWith(QLatin1String("style.css"));
        buffer->setData(style ? styleSheet : page);
        buffer->open(QIODevice::ReadOnly);
        job->reply(style ? "text/css" : "text/html;charset=utf-8", buffer);
    }
};

// The same page as the report's template, from one query and concatenation.
QString peerPage(DLPObjectContext& context)
{
    // The grouping below compares a row with the last contact only, so it relies on the rows of
    // one contact standing next to each other. Rows for ids 4, 4, 9 make two entries with counts 2
    // and 1; the order 4, 9, 4 would make three.
    const QList<QVariantMap> rows = DLReportData::smsNoteRows(context);
    struct Contact
    {
        qint64 id;
        QString name;
        QString items;
        int count = 0;
    };
    std::vector<Contact> contacts;
    QHash<QDate, int> perDay;
    const QLocale locale;
    for (const QVariantMap& row : rows) {
        const qint64 id = row.value("contact_id").toLongLong();
        if (contacts.empty() || contacts.back().id != id)
            contacts.push_back({id, row.value("contactName").toString(), {}, 0});
        const QDateTime date = row.value("creationDate").toDateTime();
        // A day not seen before enters the hash with 0 and is counted up to 1 here.
        ++perDay[date.date()];
        // Taken after the push_back above, which may move the vector's elements and would leave an
        // earlier reference dangling.
        Contact& c = contacts.back();
        ++c.count;
        // The list items are built up per contact while the rows go by, so the rows are walked
        // once. The note text is plain text and is escaped here; a "<" in it would otherwise start
        // a tag.
        c.items += QStringLiteral("<li><span class=\"when\">") + locale.toString(date.date(), QLocale::ShortFormat)
            + ' ' + locale.toString(date.time(), QLocale::ShortFormat) + QStringLiteral("</span> ")
            + row.value("text").toString().toHtmlEscaped() + QStringLiteral("</li>\n");
    }
    // Sorting comes after the grouping, which needs the rows in their original order. Being
    // stable, it leaves contacts of the same name in the order in which the query gave them.
    std::stable_sort(contacts.begin(), contacts.end(), [](const Contact& a, const Contact& b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    // A hash has no order of its own, so the days are sorted here, the newest first.
    QList<QDate> days = perDay.keys();
    std::sort(days.begin(), days.end(), std::greater<>());
    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Messages sent</title>\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<h1>Messages sent</h1>\n");
    const QDateTime now = QDateTime::currentDateTime();
    out += QStringLiteral("<p class=\"summary\">%1 messages as of %2 %3</p>\n")
               .arg(rows.size())
               .arg(locale.toString(now.date(), QLocale::ShortFormat),
                    locale.toString(now.time(), QLocale::ShortFormat));
    out += QStringLiteral("<nav><a href=\"index?days=1\">Counts per day only</a></nav>\n");
    out += QStringLiteral("<h2>Per day</h2>\n<table class=\"days\">\n<thead><tr><th>Day</th><th "
                          "class=\"count\">Messages</th></tr></thead>\n<tbody>\n");
    for (const QDate& day : days)
        out += QStringLiteral("<tr><td>") + locale.dayName(day.dayOfWeek()) + QStringLiteral(", ")
            + locale.toString(day, QLocale::ShortFormat) + QStringLiteral("</td><td class=\"count\">")
            + QString::number(perDay.value(day)) + QStringLiteral("</td></tr>\n");
    out += QStringLiteral("</tbody>\n</table>\n<h2>Per contact</h2>\n");
    for (const Contact& c : contacts)
        out += QStringLiteral("<section class=\"contact\">\n<h3><a href=\"crm://ShowObject/Contact/")
            + QString::number(c.id) + QStringLiteral("\">") + c.name.toHtmlEscaped()
            + QStringLiteral("</a> <span class=\"count\">") + QString::number(c.count)
            + QStringLiteral("</span></h3>\n<ul>\n") + c.items + QStringLiteral("</ul>\n</section>\n");
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

struct Series
{
    const char* name;
    std::vector<double> ms;
    // Sorts a copy, because main prints the newest sample of each round with ms.back() and needs
    // the order of the rounds kept. With seven samples the index is 3, the fourth smallest. There
    // must be at least one sample.
    double median() const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
    void print() const
    {
        std::printf("  %-44s median %8.1f ms   min %8.1f   max %8.1f\n", name, median(),
                    *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Line buffering shows each round as it ends, even when the output goes to a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    KRTReportWebEngine::prepareProcess();
    QWebEngineUrlScheme peerScheme("bench");
    peerScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(peerScheme);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString database = dir.filePath("bench.sqlite");
    {
        auto context = DLPObjectContext::open(database);
        std::printf("Filling a database with %d contacts and %d SMS notes...\n", kContacts, kNotes);
        const char* first[] = {"Ann", "Bea", "Carl", "Dora", "Emil", "Fritz", "Greta", "Hans"};
        const char* last[] = {"Miller", "Meier", "Huber", "Keller", "Brunner", "Frei", "Baumann", "Fischer"};
        QList<GWContact*> contacts;
        for (int i = 0; i < kContacts; ++i) {
            auto* c = qobject_cast<GWContact*>(context->createObjectForEntityNamed("Contact"));
            c->setValueForKey(QString::fromLatin1(first[i % 8]), "firstName");
            // The first name changes with each contact and the last name after every eight; the
            // number keeps last names distinct. Contact 9 is "Bea" (9 % 8 = 1) "Meier 9" (9 / 8 =
            // 1).
            c->setValueForKey(QStringLiteral("%1 %2").arg(QLatin1String(last[(i / 8) % 8])).arg(i), "lastName");
            contacts << c;
        }
        context->saveChanges();
        GWCategory* sms = krtCreateCategoryIfNeccessaryWithName(contacts.first(), "SMS");
        const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-60);
        for (int i = 0; i < kNotes; ++i) {
            // The notes go round the contacts in turn: at full scale contact 3 gets notes 3,
            // 10003, 20003, 30003 and 40003. As 10,000 is a multiple of 8, the first name in the
            // text is then also the contact's own.
            GWNote* note = contacts.at(i % kContacts)->createAndAddToNotes();
            note->setTitle("SMS");
            note->setCategory(sms);
            note->setPlainTextRepresentation(
                QStringLiteral("Hi %1, your order %2 is ready for pick-up at Main Street 5. Reply STOP to opt out.")
                    .arg(QLatin1String(first[i % 8]))
                    .arg(i));
            // Notes are 97 seconds apart, so 50,000 of them span about 56 days. Starting 60 days
            // back, the last one still lies nearly four days in the past, and the table per day
            // gets some 57 rows.
            note->setValueForKey(base.addSecs(qint64(i) * 97), "creationDate");
        }
        context->saveChanges();
    }
    // A new context for the measurements; the one that created the objects went out of scope with
    // the block above.
    auto context = DLPObjectContext::open(database);

    auto wrapper = DLReportWrapper::reportAtPath(QStringLiteral(WRENLO_HOST_REPORTS_DIR) + "/MessagesSent");
    // Read once, ahead of the rounds, so the time of the merge alone holds no reading of the
    // template.
    QFile templateFile(wrapper->originalPath() + "/index.html");
    templateFile.open(QIODevice::ReadOnly);
    const QString templateText = QString::fromUtf8(templateFile.readAll());

    QWebEngineView view;
    view.resize(1000, 800);
    KRTReportViewController controller;
    controller.setObjectContext(context.get());
    controller.setWebView(&view);
    controller.awakeFromNib();
    controller.setReportWrappers({wrapper.get()});
    view.show();
    // Counts finished loads of the report only. The blank page between rounds has another scheme
    // and leaves the count as it is, so a round can wait for the count to rise.
    int reportLoads = 0;
    QObject::connect(controller.page(), &QWebEnginePage::loadFinished, [&](bool ok) {
        if (ok && controller.page()->url().scheme() == "krwreport" && controller.renderedURL().isEmpty())
            ++reportLoads;
    });

    QWebEngineView peerView;
    peerView.resize(1000, 800);
    PeerHandler handler;
    QFile css(wrapper->originalPath() + "/style.css");
    css.open(QIODevice::ReadOnly);
    handler.styleSheet = css.readAll();
    // The page belongs to peerView and the profile to app. Locals are destroyed in reverse order,
    // so the page goes before its profile, as Qt WebEngine requires.
    auto* peerProfile = new QWebEngineProfile(&app);
    peerProfile->installUrlSchemeHandler("bench", &handler);
    auto* peerPageObject = new QWebEnginePage(peerProfile, &peerView);
    peerView.setPage(peerPageObject);
    peerView.show();
    int peerLoads = 0;
    QObject::connect(peerPageObject, &QWebEnginePage::loadFinished, [&](bool ok) { peerLoads += ok ? 1 : 0; });

    Series chosen{"report view: choose -> page loaded", {}};
    Series merge{"report merge alone (data read while merging)", {}};
    Series peerLoaded{"peer: one query + concatenation -> loaded", {}};
    Series peerMade{"peer: one query + concatenation alone", {}};
    qsizetype mergedSize = 0, peerSize = 0;

    for (int round = 0; round < kRounds; ++round) {
        { // The report as a user chooses it.
            const int before = reportLoads;
            QElapsedTimer t;
            t.start();
            // Each round leaves the report for a blank page first, so that the load measured next
            // always starts from the same state.
            controller.page()->load(QUrl("about:blank"));
            waitUntil([&] {
                return controller.page()->url().toString() == "about:blank" && !controller.page()->isLoading();
            });
            // Drops the time spent on the blank page; the sample begins with the choice of the
            // report.
            t.restart();
            controller.loadReportWithUniqueURLName("messagessent");
            if (!waitUntil([&] { return reportLoads > before; })) {
                std::fprintf(stderr, "the report never loaded\n");
                return 1;
            }
            chosen.ms.push_back(t.nsecsElapsed() / 1e6);
            mergedSize = controller.mergedString().size();
        }
        { // The merge on its own, as the view's queue runs it.
            QString result;
            // The callback writes to result by reference, so this block must not end before the
            // callback has run.
            KRTMergeOperation op(controller.mergeObjectForURL(QUrl("krwreport://messagessent/"), wrapper.get()),
                                 templateText, [&](const QString& merged) { result = merged; });
            QElapsedTimer t;
            t.start();
            // The clock is already running, so creating and starting the thread counts towards the
            // merge. start() is called inside the thread and does its work there.
            QThread* worker = QThread::create([&] { op.start(); });
            worker->start();
            worker->wait();
            merge.ms.push_back(t.nsecsElapsed() / 1e6);
            delete worker;
            // worker->wait() handles no events, so a result posted to this thread can arrive only
            // now, after the sample was taken. The string starts out null, and even an empty
            // result ends the wait if it is not null.
            waitUntil([&] { return !result.isNull(); });
        }
        { // The peer, made and loaded.
            peerPageObject->load(QUrl("about:blank"));
            waitUntil(
                [&] { return peerPageObject->url().toString() == "about:blank" && !peerPageObject->isLoading(); });
            // peerLoads counts the blank page too, so it is read only after that load; read
            // earlier, the blank page alone could end the wait below.
            const int before = peerLoads;
            QElapsedTimer t;
            t.start();
            // Opening a context of its own is part of the peer's time.
            auto reader = context->opener()();
            const QString page = peerPage(*reader);
            peerMade.ms.push_back(t.nsecsElapsed() / 1e6);
            handler.page = page.toUtf8();
            peerPageObject->load(QUrl(QStringLiteral("bench://peer/%1").arg(round)));
            waitUntil([&] { return peerLoads > before; });
            // The clock was not restarted after peerMade, so this sample includes the making of
            // the page as well as its loading.
            peerLoaded.ms.push_back(t.nsecsElapsed() / 1e6);
            peerSize = page.size();
        }
        std::printf("round %d: %.0f / %.0f / %.0f / %.0f ms\n", round + 1, chosen.ms.back(), merge.ms.back(),
                    peerLoaded.ms.back(), peerMade.ms.back());
    }

    std::printf(
        "\nMessages sent report, %d contacts, %d SMS notes, %d interleaved rounds (page %lld / peer %lld characters)\n",
        kContacts, kNotes, kRounds, qlonglong(mergedSize), qlonglong(peerSize));
    chosen.print();
    peerLoaded.print();
    std::printf("  ratio choose->loaded / peer loaded:          %.2f\n", chosen.median() / peerLoaded.median());
    merge.print();
    peerMade.print();
    std::printf("  ratio merge alone / peer made:               %.2f\n", merge.median() / peerMade.median());
    // The report shows its contacts a page at a time; the peer is the whole list on one page,
    // as the report made it before.
    const double firstScreen = chosen.median() / peerLoaded.median();
    // A report at 80 ms against a peer at 1,000 ms gives 0.080 and meets the goal; 120 ms gives
    // 0.120 and misses it.
    std::printf("  first screen (page 1) / the whole list on one page: %.3f (goal <= 0.10: %s)\n", firstScreen,
                firstScreen <= 0.10 ? "met" : "MISSED");
    wrenlo::bench::recordFigure("Messages sent report, first screen, vs the whole list as one page",
                                wrenlo::bench::formatted("%.0f ms", chosen.median()),
                                wrenlo::bench::formatted("%.0f ms", peerLoaded.median()), firstScreen, "<= 0.10",
                                firstScreen <= 0.10);
    // A missed goal shows in the printed line and the recorded figure, not in the exit status; 1
    // is returned above when the report does not load in time.
    return 0;
}
