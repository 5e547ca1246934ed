#include "KRTReportWebEngine.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <unistd.h>

#include "KRTReportRequestInterceptor.h"
#include "KRTReportViewController.h"

void KRTReportWebEngine::prepareProcess()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    auto addFlag = [&flags](const QByteArray& flag) {
        if (!flags.contains(flag))
            flags += flags.isEmpty() ? flag : " " + flag;
    };
    if (geteuid() == 0)
        addFlag("--no-sandbox");
    // WebRTC talks to STUN and TURN servers past every request interceptor: no UDP at all,
    // and no TCP but through a proxy (there is none).
    addFlag("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QWebEngineUrlScheme report(KRTReportViewController::kReportScheme);
    report.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not a local scheme: local documents without file access could not load their own
    // style sheets and images. Report pages are kept from files and the network by the
    // profile's request interceptor, and web pages never load in a report view.
    report.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(report);
    // Known schemes reach the navigation policy; unknown ones would go to the desktop directly.
    for (const char* name : {"crm", "mailto"}) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

QWebEngineProfile* KRTReportWebEngine::createReportProfile(QObject* parent)
{
    auto* profile = new QWebEngineProfile(parent); // no storage name: off the record
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    profile->setUrlRequestInterceptor(new KRTReportRequestInterceptor(profile));
    // And no peer connections for report scripts, in any frame.
    QWebEngineScript noPeers;
    noPeers.setName(QStringLiteral("krtNoPeerConnections"));
    noPeers.setInjectionPoint(QWebEngineScript::DocumentCreation);
    noPeers.setWorldId(QWebEngineScript::MainWorld);
    noPeers.setRunsOnSubFrames(true);
    noPeers.setSourceCode(QStringLiteral(
        "(function () { for (const name of ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel',"
        " 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCIceCandidate', 'RTCSessionDescription'])"
        " { try { delete window[name]; } catch (e) { } } })();"));
    profile->scripts()->insert(noPeers);
    return profile;
}
