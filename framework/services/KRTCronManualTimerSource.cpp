/*
 * Keeps a simulated time and the pending timers by handle. Scheduling stores an absolute due time,
 * and advance() steps the clock from one due time to the next, calling the handlers directly.
 */
#include "KRTCronManualTimerSource.h"

int KRTCronManualTimerSource::scheduleTimer(double seconds, Handler handler)
{
    const int handle = m_nextHandle++;
    m_timers.emplace(handle, Timer{m_now + (seconds > 0 ? seconds : 0.0), std::move(handler)});
    return handle;
}

void KRTCronManualTimerSource::invalidateTimer(int handle)
{
    m_timers.erase(handle);
}

double KRTCronManualTimerSource::nextFireTime() const
{
    double next = -1.0;
    for (const auto& [handle, timer] : m_timers)
        if (next < 0 || timer.due < next)
            next = timer.due;
    return next;
}

void KRTCronManualTimerSource::advance(double seconds)
{
    const double target = m_now + seconds;
    for (;;) {
        // The earliest due timer; among equal times the one scheduled first.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        m_now = next->second.due;
        Handler handler = std::move(next->second.handler);
        // Removed before the call, so the handler may change m_timers. A 3-second timer that
        // rearms itself fires at 3, 6 and 9 during an advance(10) from 0.
        m_timers.erase(next);
        handler();
    }
    m_now = target;
}
