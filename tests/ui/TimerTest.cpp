/*
 * Tests ui::Timer through its tick signal and its setInterval, setEnabled, fire and isEnabled
 * calls. Each test drives the fixture's timer tmr, whose tick raises ticks. Tests wait by running
 * the event loop. letTimePass waits on a second timer of its own rather than sleeping, so a
 * missing tick is checked while events are really delivered.
 */
#include "platform/ui/Timer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// One timer under test, counting its ticks.
class TimerTest : public ::testing::Test {
protected:
    TimerTest()
    {
        QObject::connect(&tmr, &ui::Timer::tick, [this] { ++ticks; });
    }

    // Lets the event loop run until another timer of the given interval has ticked.
    static void letTimePass(int milliseconds)
    {
        ui::Timer other;
        bool ticked = false;
        QObject::connect(&other, &ui::Timer::tick, [&] { ticked = true; });
        other.setInterval(milliseconds);
        other.setEnabled(true);
        // ASSERT in this static void helper only returns from letTimePass, so a timeout marks the
        // test failed but the caller's checks still run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, 5000));
    }

    ui::Timer tmr;
    int ticks = 0;
};

TEST_F(TimerTest, TicksRepeatedlyWhileEnabledAndNotAfter)
{
    tmr.setInterval(1);
    tmr.setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));
    tmr.setEnabled(false);
    // The count once disabled; any tick during the next 20 ms would make ticks differ from it.
    const int stoppedAt = ticks;
    letTimePass(20);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(TimerTest, RunsOnceWhenItsHandlerStopsIt)
{
    // Slots run in connection order, so on the first tick the counting slot sets ticks to 1 before
    // this one disables the timer.
    QObject::connect(&tmr, &ui::Timer::tick, [this] { tmr.setEnabled(false); });
    tmr.setInterval(1);
    tmr.setEnabled(true);
    letTimePass(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(tmr.isEnabled());
}

TEST_F(TimerTest, NeverTicksDisabledOrWithIntervalZero)
{
    tmr.setInterval(1);
    // fire gives false and ticks nothing while the timer is disabled; with interval 0 it gives
    // false even when enabled.
    EXPECT_FALSE(tmr.fire());  // not enabled yet
    tmr.setInterval(0);
    tmr.setEnabled(true);
    EXPECT_FALSE(tmr.fire());
    letTimePass(20);
    EXPECT_EQ(ticks, 0);
}

TEST_F(TimerTest, FireTicksAtOnceAndTheNextTickComesAFullIntervalLater)
{
    tmr.setInterval(60000);
    tmr.setEnabled(true);
    // fire ticks at once, so ticks is 1 straight after; with a 60000 ms interval no tick follows
    // in the 20 ms waited.
    EXPECT_TRUE(tmr.fire());
    EXPECT_EQ(ticks, 1);
    letTimePass(20);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, ChangingTheIntervalOfARunningTimerStartsItAgain)
{
    tmr.setInterval(60000);
    tmr.setEnabled(true);
    // Shortening the interval while enabled must start the countdown again, or the first tick
    // would come only after 60000 ms, far past the 2000 ms wait.
    tmr.setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 2000));
}

}  // namespace
