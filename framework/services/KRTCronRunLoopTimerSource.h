/*
 * Implements the cron timer source with Qt timers, so handlers run from the event loop of the
 * thread this object lives in.
 */
#pragma once

#include "KRTCronTimerSource.h"

#include <QHash>
#include <QObject>

class QTimer;

// One-shot QTimers on the main event loop.
class KRTCronRunLoopTimerSource : public QObject, public KRTCronTimerSource
{
    Q_OBJECT
public:
    explicit KRTCronRunLoopTimerSource(QObject* parent = nullptr);
    ~KRTCronRunLoopTimerSource() override;

    int scheduleTimer(double seconds, Handler handler) override;
    void invalidateTimer(int handle) override;

private:
    // Holds pending timers only.
    QHash<int, QTimer*> m_timers;
    int m_nextHandle = 1;
};
