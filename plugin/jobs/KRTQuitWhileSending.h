#pragma once

#include <QList>
#include <QPointer>

class KRTSendJobRunner;

// Quitting the host while a send of this process runs asks first: Keep Sending leaves the host
// running; Stop and Quit stops each send before its next request, waits for the replies of the
// requests on their way, and quits with the rest of the recipients pending, to be resumed.
class KRTQuitWhileSending
{
public:
    // Once per process: the guard the host asks before it quits.
    static void install();
    // A runner started in this process; forgotten by itself once it is gone.
    static void watch(KRTSendJobRunner* runner);
    // The watched runners still sending.
    static QList<KRTSendJobRunner*> running();
    // The guard itself: true when the host may quit now.
    static bool mayQuit();
};
