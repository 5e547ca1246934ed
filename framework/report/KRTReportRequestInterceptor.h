#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps report pages to themselves: what a report page loads besides following a link
// (images, scripts, style sheets, frames, requests from scripts) comes from the report
// scheme or from inside the page (data:, blob:), never from files or the network.
class KRTReportRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    static bool allowsRequest(const QUrl& requestURL, const QUrl& firstPartyURL, bool mainFrameNavigation);
};
