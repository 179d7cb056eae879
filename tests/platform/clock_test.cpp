/*
 * Tests the program clock's time scale, its two kinds of pause and its deadlines, then the decimal
 * separator scope. Each clock test shrinks waits with TimeScaleGuard, so they take milliseconds of
 * real time.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "platform/clock.h"
#include "platform/decimal.h"
#include "support/test_main.h"

namespace {

TEST(Clock, ScaleShortensEveryWaitAndRejectsNonsense) {
    testing_support::TimeScaleGuard guard(0.01);
    // Waits are multiplied by the scale: 5000 × 0.01 = 50, and a negative wait becomes 0.
    EXPECT_EQ(platform::scaled(5000), 50);
    EXPECT_EQ(platform::scaled(-3), 0);
    platform::setTimeScale(0.0);  // refused: a zero scale would turn every wait into none
    platform::setTimeScale(-1.0);
    EXPECT_DOUBLE_EQ(platform::timeScale(), 0.01);
}

TEST(Clock, ResponsivePauseRunsPendingHandlers) {
    testing_support::TimeScaleGuard guard(0.01);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    platform::pauseResponsive(1000);  // 10 ms of real time
    EXPECT_TRUE(fired);
}

TEST(Clock, BlockingPauseRunsNoHandler) {
    testing_support::TimeScaleGuard guard(0.01);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    // pauseBlocking does not run the event loop, so the zero-delay timer stays pending until
    // processEvents.
    platform::pauseBlocking(500);
    EXPECT_FALSE(fired);
    platform::processEvents();
    EXPECT_TRUE(fired);
}

TEST(Clock, DeadlineCountsProgramTime) {
    testing_support::TimeScaleGuard guard(0.001);
    platform::Deadline deadline(2000);  // 2 ms of real time
    EXPECT_FALSE(deadline.expired());
    // 3000 × 0.001 is 3 ms of real time, past the 2 ms deadline, and remainingMs then reports 0
    // rather than a negative number.
    platform::pauseBlocking(3000);
    EXPECT_TRUE(deadline.expired());
    EXPECT_EQ(deadline.remainingMs(), 0);
}

// The scope saves the current separator and puts it back when it ends.
TEST(DecimalSeparator, ScopePutsThePreviousSeparatorBack) {
    platform::setDecimalSeparator(',');
    {
        platform::DecimalSeparatorScope scope('.');
        EXPECT_EQ(platform::decimalSeparator(), '.');
    }
    EXPECT_EQ(platform::decimalSeparator(), ',');
}

}  // namespace
