#pragma once

#include <QString>

// The libcurl set-up every network client of the host shares.
//
// Called before the first handle is made; safe from any thread, runs once.
void DLCurlGlobalInit();

// Verifies the peer's certificate and name on the easy handle `curlHandle` (a CURL*).
// `caFile` is trusted besides the system's certificates; empty: the system's alone.
void DLCurlSetPeerVerification(void* curlHandle, const QString& caFile);
