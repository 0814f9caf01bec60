#pragma once
// The timer of a window: Interval (ms) and Enabled, and a tick every Interval while enabled.
// A timer that must run once stops itself first thing in its handler:
//
//   ui::Timer tmrSplash{this};
//   connect(&tmrSplash, &ui::Timer::tick, this, &MDIForm1::tmrSplash_Timer);
//   tmrSplash.setInterval(1);
//   tmrSplash.setEnabled(true);
//   void MDIForm1::tmrSplash_Timer() { tmrSplash.setEnabled(false); ... }
//
// Enabling a stopped timer starts a full interval; enabling a running one changes nothing;
// changing the interval of a running timer starts the new interval from now. An interval of 0
// never ticks. Tests either let the event loop run (QTest::qWaitFor on what the handler does) or
// call fire(), which ticks at once when the timer would tick.
#include <QObject>
#include <QTimer>

namespace ui {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);

    int interval() const { return interval_; }
    void setInterval(int milliseconds);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Ticks now as if the interval had elapsed; false (and no tick) when the timer would not tick.
    bool fire();

Q_SIGNALS:
    void tick();

private:
    bool ticks() const { return enabled_ && interval_ > 0; }
    void restart();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

}  // namespace ui
