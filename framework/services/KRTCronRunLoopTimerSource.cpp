/*
 * Provides the one-shot timers as QTimers on the event loop, kept by handle until they fire or are
 * invalidated.
 */
#include "KRTCronRunLoopTimerSource.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

KRTCronRunLoopTimerSource::KRTCronRunLoopTimerSource(QObject* parent)
    : QObject(parent)
{ }

KRTCronRunLoopTimerSource::~KRTCronRunLoopTimerSource()
{
    qDeleteAll(m_timers);
}

int KRTCronRunLoopTimerSource::scheduleTimer(double seconds, Handler handler)
{
    const int handle = m_nextHandle++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::CoarseTimer);
    // 0.5 seconds gives 500 ms; negative delays become 0, and long ones stop at the int limit,
    // about 24.8 days.
    const double ms = std::clamp(seconds * 1000.0, 0.0, double(std::numeric_limits<int>::max()));
    timer->setInterval(int(std::llround(ms)));
    connect(timer, &QTimer::timeout, this, [this, handle, handler = std::move(handler)] {
        // Forgotten before the handler runs, and deleted later because the timer is still emitting
        // its signal.
        if (QTimer* fired = m_timers.take(handle))
            fired->deleteLater();
        handler();
    });
    m_timers.insert(handle, timer);
    timer->start();
    return handle;
}

void KRTCronRunLoopTimerSource::invalidateTimer(int handle)
{
    if (QTimer* timer = m_timers.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}
