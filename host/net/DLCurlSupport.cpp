#include "DLCurlSupport.h"

#include <QDir>
#include <QFile>

#include <curl/curl.h>

#include <mutex>

namespace {

// Where the system keeps its hashed CA certificates; trusted next to an extra CA file.
QString systemCAPath()
{
    static const QString path
        = QDir(QStringLiteral("/etc/ssl/certs")).exists() ? QStringLiteral("/etc/ssl/certs") : QString();
    return path;
}

} // namespace

namespace {

bool& initialisedAtStart()
{
    static bool atStart = false;
    return atStart;
}

// Static initialisation runs on the main thread before main: before any thread pool starts.
const bool kCurlInitialised = [] {
    DLCurlGlobalInit();
    initialisedAtStart() = true;
    return true;
}();

} // namespace

void DLCurlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool DLCurlWasInitialisedAtStart()
{
    return kCurlInitialised && initialisedAtStart();
}

void DLCurlSetPeerVerification(void* curlHandle, const QString& caFile)
{
    CURL* handle = static_cast<CURL*>(curlHandle);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile.isEmpty())
        return;
    // libcurl copies string options, so the temporaries may go.
    curl_easy_setopt(handle, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
    const QString caPath = systemCAPath();
    if (!caPath.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAPATH, QFile::encodeName(caPath).constData());
}

namespace {

int refuseResend(void* user, char*, char*, int, int)
{
    // Called before each attempt of the request: a second one would send it once more,
    // never behind the caller's back.
    auto* body = static_cast<DLCurlPostBody*>(user);
    return ++body->requestsStarted > 1 ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

} // namespace

void DLCurlSetPostBody(void* curlHandle, DLCurlPostBody* body)
{
    CURL* handle = static_cast<CURL*>(curlHandle);
    body->requestsStarted = 0;
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->bytes.size()));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body->bytes.constData());
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, refuseResend);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, body);
}

QString DLCurlResendRefusedText()
{
    return QStringLiteral("The connection closed after the request went out, before any answer came.");
}
