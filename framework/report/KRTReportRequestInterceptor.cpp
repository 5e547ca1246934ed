#include "KRTReportRequestInterceptor.h"

#include <QUrl>

#include "KRTReportViewController.h"

// Nothing leaves a report page. The main frame loads report pages only (and the object and
// mail links the view's own scheme handler answers); every other request must come from a
// report page and stay in the report scheme or the page's own data: and blob: parts. A
// worker's requests, whose first party is the worker and not a report page, go nowhere.
bool KRTReportRequestInterceptor::allowsRequest(const QUrl& requestURL, const QUrl& firstPartyURL,
                                                bool mainFrameNavigation)
{
    const QString scheme = requestURL.scheme();
    const QLatin1String report(KRTReportViewController::kReportScheme);
    if (mainFrameNavigation)
        return scheme == report || scheme == QLatin1String("crm") || scheme == QLatin1String("mailto");
    if (firstPartyURL.scheme() != report)
        return false;
    return scheme == report || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

void KRTReportRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (!allowsRequest(info.requestUrl(), info.firstPartyUrl(), mainFrame))
        info.block(true);
}
