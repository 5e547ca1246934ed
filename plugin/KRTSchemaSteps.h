#pragma once

#include <QString>

// The plug-in's own tables: the send journal, the opt-outs and the received messages, made
// by schema steps numbered apart from the host's. Whatever opens a database for the plug-in
// (the loaded module, wrenlo-send and its workers, tests, benchmarks) registers them first.
class KRTSchemaSteps
{
public:
    static QString owner(); // "wrenlo"
    // Registers the steps with the store for every database opened from now on; again is harmless.
    static void registerWithStore();
};
