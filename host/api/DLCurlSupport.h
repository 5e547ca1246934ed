#pragma once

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
