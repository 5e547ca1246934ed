/*
 * Answers requests for the report scheme from memory or from a report's folder. The controller
 * sets the merged page before it loads its URL; a request for that URL gets the page, and any
 * other is looked up as a file.
 */
#include "KRTReportSchemeHandler.h"

#include <DLReportWrapper.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

#include "KRTReportViewController.h"

KRTReportSchemeHandler::KRTReportSchemeHandler(KRTReportViewController* controller)
    : QWebEngineUrlSchemeHandler(controller)
    , m_controller(controller)
{ }

void KRTReportSchemeHandler::setRenderedPage(const QUrl& url, const QString& html)
{
    // Requests are compared without their fragment, so the stored URL must lose its own too.
    m_pageURL = url.adjusted(QUrl::RemoveFragment);
    m_page = html.toUtf8();
}

void KRTReportSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl().adjusted(QUrl::RemoveFragment);
    auto reply = [job](const QByteArray& type, const QByteArray& body) {
        // The job owns the buffer, which must stay readable after this method returns.
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    };
    if (url.scheme() != QLatin1String(KRTReportViewController::kReportScheme) || !m_controller) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // This comes before the suffix test below, since a merged page may itself be named .html.
    if (!m_page.isNull() && url == m_pageURL) {
        reply(QByteArrayLiteral("text/html;charset=utf-8"), m_page);
        return;
    }
    DLReportWrapper* wrapper = m_controller->reportWrapperForUniqueURLName(url.host());
    // The leading slash goes: "/img/logo.png" becomes "img/logo.png".
    const QString relative = url.path().mid(1);
    const QString suffix = QFileInfo(relative).suffix().toLower();
    if (!wrapper || relative.isEmpty() || suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // An empty path means the file is absent or resolves outside the folder; both end as not
    // found.
    const QString path = KRTReportViewController::containedFilePath(wrapper->originalPath(), relative);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    reply(QMimeDatabase().mimeTypeForFile(path).name().toUtf8(), file.readAll());
}
