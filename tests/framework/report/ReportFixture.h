#pragma once

// A signed-in host on a demo database of its own, report folders in a temporary folder,
// and a report view on an offscreen web view, with helpers that wait for pages and run
// page scripts.

#include <TestSupport.h>

#include <DLDatabaseDocument.h>
#include <DLDemoData.h>
#include <DLDocument.h>
#include <DLHostApplication.h>
#include <DLMainWindowController.h>
#include <DLPObjectContext.h>
#include <DLReportWrapper.h>
#include <TKAlert.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "KRTReportPage.h"
#include "KRTReportViewController.h"
#include "KRTReportWebEngine.h"

// Before the test main makes the application: the schemes, and no sandbox as root.
inline const bool kReportWebEnginePrepared = (KRTReportWebEngine::prepareProcess(), true);

// The condition is tested before the deadline, so one that already holds succeeds even with a
// limit of 0, and one met during the last round of events still counts.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE returns from this function alone: the test is marked failed, but the caller
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        alertAnswerer.onAlert = [this](const TKAlertRequest& request) {
            alerts << request.messageText + QStringLiteral(" | ") + request.informativeText;
        };
        DLWorkspace::setURLOpener([this](const QString& url) {
            openedURLs << url;
            return true;
        });
        database = dir.filePath(QStringLiteral("host.sqlite"));
        DLInsertDemoData(*DLPObjectContext::open(database));
        host = std::make_unique<DLHostApplication>();
        document = host->signIn(database, QStringLiteral("admin"));
        ASSERT_NE(document, nullptr);
        reports = dir.filePath(QStringLiteral("reports"));
    }

    void TearDown() override
    {
        controller.reset();
        view.reset();
        wrappers.clear();
        host.reset();
        DLWorkspace::setURLOpener({});
    }

    DLPObjectContext* context() const { return document->objectContext(); }
    DLMainWindowController* mainWindow() const { return document->mainWindowController(); }

    // A report folder `name` with the given files (relative path -> content).
    QString addReport(const QString& name, const QList<QPair<QString, QByteArray>>& files)
    {
        const QString folder = QDir(reports).filePath(name);
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/Info.plist"),
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                  "<key>DLReportUniqueURLName</key><string>"
                      + name.toUtf8()
                      + "</string>"
                        "<key>CFBundleName</key><string>Report "
                      + name.toUtf8() + "</string></dict></plist>");
        for (const auto& [path, content] : files)
            writeFile(QDir(folder).filePath(path), content);
        return folder;
    }

    // The view on the reports made so far.
    void makeView()
    {
        QList<DLReportWrapper*> list;
        // Sorted by folder name, so the order of the reports does not depend on the order in which
        // a test added them.
        for (const QFileInfo& info : QDir(reports).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            wrappers.push_back(DLReportWrapper::reportAtPath(info.absoluteFilePath()));
            list << wrappers.back().get();
        }
        view = std::make_unique<QWebEngineView>();
        view->resize(800, 600);
        controller = std::make_unique<KRTReportViewController>();
        controller->setObjectContext(context());
        controller->setWebView(view.get());
        controller->awakeFromNib();
        controller->setReportWrappers(list);
        QObject::connect(controller.get(), &KRTReportViewController::reportPageLoaded,
                         [this](const QUrl& url) { renderedPages << url.toString(); });
        // Only successful loads count, so a navigation that fails leaves go waiting until its
        // limit and returning false.
        QObject::connect(controller->page(), &QWebEnginePage::loadFinished, [this](bool ok) { loads += ok ? 1 : 0; });
        view->show();
    }

    // Navigates as a link would and waits until the merged page has loaded.
    bool go(const QString& url, const QString& expected = {})
    {
        // Read before the load starts; otherwise a quick load could already be in the count and
        // the wait would miss it.
        const int before = loads;
        controller->page()->load(QUrl(url));
        return waitForPage(expected.isEmpty() ? url : expected, before);
    }

    // The page's URL changes as soon as a load is asked for, before its document replaces
    // the old one: the wait ends only when the document itself is the new one and complete.
    bool waitForPage(const QString& url, int loadsBefore)
    {
        return waitUntil([&] {
            return loads > loadsBefore && controller->page()->url().toString() == url && !renderedPages.isEmpty()
                && controller->renderedURL().isEmpty() && documentIs(url);
        });
    }

    bool documentIs(const QString& url)
    {
        return js(QStringLiteral("document.readyState === 'complete' ? location.href : ''")).toString() == url;
    }

    // Runs a script in the page and answers its result.
    QVariant js(const QString& script)
    {
        // The script's result arrives through a callback from the event loop, so the call waits
        // for it here.
        QVariant result;
        bool done = false;
        controller->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        waitUntil([&] { return done; });
        return result;
    }

    // Waits until a script's result is true.
    bool jsUntil(const QString& script, int timeoutMs = 10000)
    {
        return waitUntil([&] { return js(script).toBool(); }, timeoutMs);
    }

    // Clicks the first element matching `selector` as a person does: a mouse click on the
    // view at the element's centre (a script's click() is not the user's).
    bool userClick(const QString& selector)
    {
        const QString find = QStringLiteral("document.querySelector(\"%1\")").arg(selector);
        if (!jsUntil(QStringLiteral("!!") + find))
            return false;
        const QVariantList centre
            = js(QStringLiteral("(function (e) { e.scrollIntoView(); var r = e.getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2]; })(%1)")
                     .arg(find))
                  .toList();
        if (centre.size() != 2)
            return false;
        QWidget* target = view->focusProxy() ? view->focusProxy() : view.get();
        QTest::mouseClick(target, Qt::LeftButton, {},
                          QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
        return true;
    }

    QString bodyText() { return js(QStringLiteral("document.body ? document.body.innerText : ''")).toString(); }

    QTemporaryDir dir;
    QString database;
    QString reports;
    std::unique_ptr<DLHostApplication> host;
    DLDatabaseDocument* document = nullptr;
    std::vector<std::unique_ptr<DLReportWrapper>> wrappers;
    std::unique_ptr<QWebEngineView> view;
    std::unique_ptr<KRTReportViewController> controller;
    wrenlo::test::AlertAnswerer alertAnswerer;
    QStringList alerts;
    QStringList openedURLs;
    QStringList renderedPages;
    int& alertAnswer = alertAnswerer.answer;
    int loads = 0;
};
