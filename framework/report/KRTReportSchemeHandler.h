#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class KRTReportViewController;

// Answers the report scheme for one report view: the merged page under its own URL, and
// the files of a report's folder (style sheets, images, scripts) for that page. Templates
// are never served unmerged, and nothing outside the report's folder is served at all.
// Object and mail links are answered with nothing: the view handles them before they load.
class KRTReportSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    explicit KRTReportSchemeHandler(KRTReportViewController* controller);

    // The page that `url` (without its fragment) shows next.
    void setRenderedPage(const QUrl& url, const QString& html);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QPointer<KRTReportViewController> m_controller;
    QUrl m_pageURL;
    QByteArray m_page;
};
