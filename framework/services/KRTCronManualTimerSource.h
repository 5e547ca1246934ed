#pragma once

#include "KRTCronTimerSource.h"

#include <map>
#include <utility>

// A clock that moves only when told to, for tests and demos: advance() fires every timer
// that falls due, in order of its time, with the clock standing at that time.
class KRTCronManualTimerSource : public KRTCronTimerSource
{
public:
    int scheduleTimer(double seconds, Handler handler) override;
    void invalidateTimer(int handle) override;

    double now() const { return m_now; }
    void advance(double seconds);
    int pendingTimerCount() const { return int(m_timers.size()); }
    // The time the next timer fires at, or a negative number when none is pending.
    double nextFireTime() const;

private:
    struct Timer
    {
        double due;
        Handler handler;
    };
    std::map<int, Timer> m_timers;
    double m_now = 0.0;
    int m_nextHandle = 1;
};
