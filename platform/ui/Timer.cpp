/*
 * Wraps a precise QTimer that re-emits its timeout as tick; restart runs it only while enabled
 * with an interval above 0.
 */
#include "platform/ui/Timer.h"

namespace ui {

Timer::Timer(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setInterval(int milliseconds)
{
    interval_ = milliseconds;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    // An unchanged state returns early, so enabling a running timer does not restart its interval.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

bool Timer::fire()
{
    if (!ticks())
        return false;
    restart();  // the next tick comes a full interval after this one
    Q_EMIT tick();
    return true;
}

void Timer::restart()
{
    if (ticks())
        timer_.start(interval_);
    else
        timer_.stop();
}

}  // namespace ui
