/*
 * Checks that an os::TestClock stands in for os::clock() while it lives, that the outer one
 * returns when an inner one ends, and that the real clock returns after both.
 */
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, TestClockStandsInWhileItLives)
{
    {
        os::TestClock outer(QDate(2010, 3, 7), QTime(9, 30));
        EXPECT_EQ(os::clock().today(), QDate(2010, 3, 7));
        {
            os::TestClock inner(QDate(2020, 1, 1));
            EXPECT_EQ(os::clock().today(), QDate(2020, 1, 1));
        }
        EXPECT_EQ(os::clock().timeOfDay(), QTime(9, 30));
        outer.set(QDate(2011, 4, 8), QTime(23, 59));
        EXPECT_EQ(os::clock().today(), QDate(2011, 4, 8));
    }
    const QDate before = QDate::currentDate();
    const QDate today = os::clock().today();
    // Midnight may pass between the two reads, so the day may be one later.
    EXPECT_TRUE(today == before || today == before.addDays(1));
}
