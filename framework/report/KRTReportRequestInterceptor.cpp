#include "KRTReportRequestInterceptor.h"

#include <QUrl>

#include "KRTReportViewController.h"

bool KRTReportRequestInterceptor::allowsRequest(const QUrl& requestURL, const QUrl& firstPartyURL,
                                                bool mainFrameNavigation)
{
    if (mainFrameNavigation)
        return true; // a followed link: the view's navigation policy decides
    const QString scheme = requestURL.scheme();
    if (scheme == QLatin1String(KRTReportViewController::kReportScheme) || scheme == QLatin1String("data")
        || scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
        return true;
    // Pages the user went to outside the reports (a web link) load as they like.
    return firstPartyURL.scheme() != QLatin1String(KRTReportViewController::kReportScheme)
        && scheme != QLatin1String("file");
}

void KRTReportRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    if (!allowsRequest(info.requestUrl(), info.firstPartyUrl(), mainFrame))
        info.block(true);
}
