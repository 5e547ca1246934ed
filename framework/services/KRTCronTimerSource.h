#pragma once

#include <functional>

// Where the cron launcher's one-shot timers come from: the main event loop in the
// application, a hand-driven clock in tests. Timers fire on the main thread.
class KRTCronTimerSource
{
public:
    using Handler = std::function<void()>;

    virtual ~KRTCronTimerSource() = default;
    // Answers a handle that stays unique for the life of the source.
    virtual int scheduleTimer(double seconds, Handler handler) = 0;
    // Invalidates a pending timer; a handle that fired or is unknown is ignored.
    virtual void invalidateTimer(int handle) = 0;
};
