#pragma once

#include <QByteArray>
#include <QString>

// The libcurl set-up every network client of the host shares.
//
// libcurl's global set-up is not thread-safe (it reads the environment, sets up OpenSSL):
// it runs once as the program starts, on the main thread before any other thread exists.
// Calling it again, from any thread, does nothing.
void DLCurlGlobalInit();
// Whether the set-up ran on the thread that started the program, before main.
bool DLCurlWasInitialisedAtStart();

// Verifies the peer's certificate and name on the easy handle `curlHandle` (a CURL*).
// `caFile` is trusted besides the system's certificates; empty: the system's alone.
void DLCurlSetPeerVerification(void* curlHandle, const QString& caFile);

// A POST body handed to libcurl once. libcurl sends a request again by itself when a reused
// connection dies before the answer; for a POST the server may already have acted on it.
// Such a resend is refused before it starts (CURLE_ABORTED_BY_CALLBACK, `resendRefused()`),
// and the caller decides. The body goes out with the request's headers in one write.
// Lives, unchanged, as long as the transfer.
struct DLCurlPostBody
{
    QByteArray bytes;
    int requestsStarted = 0; // how often libcurl set out to send it
    bool resendRefused() const { return requestsStarted > 1; }
};

// Sets `body` as the POST body of the easy handle `curlHandle` (a CURL*).
void DLCurlSetPostBody(void* curlHandle, DLCurlPostBody* body);

// The error text of a request whose resend was refused.
QString DLCurlResendRefusedText();
