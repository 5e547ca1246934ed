#pragma once

#include "KRTPluginSession.h"

#include <QTimer>

// A timer that the plugin session stops at sign-off.
class KRTDisposableTimer : public QTimer, public KRTPluginSessionObject
{
    Q_OBJECT
public:
    using QTimer::QTimer;
    void dispose() override { stop(); }
};
