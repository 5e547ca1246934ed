#pragma once

#include <QByteArray>
#include <QString>

// The libcurl set-up every network client of the host shares.
//
// Called before the first handle is made; safe from any thread, runs once.
void DLCurlGlobalInit();

// Verifies the peer's certificate and name on the easy handle `curlHandle` (a CURL*).
// `caFile` is trusted besides the system's certificates; empty: the system's alone.
void DLCurlSetPeerVerification(void* curlHandle, const QString& caFile);

// A POST body handed to libcurl once. libcurl sends a request again by itself when a reused
// connection dies before the answer; for a POST the server may already have acted on it.
// The body cannot be rewound, so such a resend fails (CURLE_SEND_FAIL_REWIND) instead, and
// the caller decides. Lives as long as the transfer.
struct DLCurlPostBody
{
    QByteArray bytes;
    qsizetype offset = 0;
};

// Sets `body` as the POST body of the easy handle `curlHandle` (a CURL*).
void DLCurlSetPostBody(void* curlHandle, DLCurlPostBody* body);
