// What the kernel's clock state says, from the values a read of it returns, and the steps of the
// wall clock against the tick count, with a clock the test sets.

#include "platform/clock_sync.h"
#include "platform/clock.h"
#include "platform/clock_step.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct SyncCase {
    const char* what;
    int callResult;
    int status;
    long esterror;
    long maxerror;
    bool synchronised;
};

class ClockSyncReading : public ::testing::TestWithParam<SyncCase> {};

TEST_P(ClockSyncReading, TellsWhetherTheClockIsSynchronised) {
    const SyncCase& c = GetParam();
    struct timex values {};
    values.status = c.status;
    values.esterror = c.esterror;
    values.maxerror = c.maxerror;
    const platform::ClockSyncState state = platform::InterpretClockSync(c.callResult, values);
    EXPECT_EQ(state.synchronised, c.synchronised);
    if (c.callResult != -1) {
        EXPECT_EQ(state.estimatedErrorUs, c.esterror);
        EXPECT_EQ(state.maximumErrorUs, c.maxerror);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ClockSyncReading,
    ::testing::Values(SyncCase{"synced", TIME_OK, STA_PLL, 12000, 150000, true},
                      SyncCase{"synced_leap_pending", TIME_INS, STA_PLL | STA_INS, 800, 9000, true},
                      SyncCase{"unsync_flag", TIME_OK, STA_PLL | STA_UNSYNC, 12000, 150000, false},
                      SyncCase{"unsync_flag_only", TIME_OK, STA_UNSYNC, 0, 16000000, false},
                      SyncCase{"time_error_return", TIME_ERROR, STA_PLL, 12000, 150000, false},
                      SyncCase{"call_failed", -1, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.what); });

// The machine's own state is whatever it is; reading it works without privileges and gives
// non-negative errors.
TEST(ClockSyncReading, ReadsTheMachinesClock) {
    const platform::ClockSyncState state = platform::ReadClockSync();
    EXPECT_GE(state.estimatedErrorUs, 0);
    EXPECT_GE(state.maximumErrorUs, 0);
}

using std::chrono::milliseconds;

struct StepCase {
    const char* what;
    // Set the wall clock to 10:00:00 + wallAfterMs while the ticks move by ticksMs.
    int wallAfterMs;
    int ticksMs;
    bool step;
    long long shiftMs;
};

class ClockStepDetection : public ::testing::TestWithParam<StepCase> {};

TEST_P(ClockStepDetection, ReportsOnlyMovesBeyondTwoSeconds) {
    const StepCase& c = GetParam();
    platform::ManualClock clock(2026, 12, 16, 10, 0, 0);
    platform::ClockStepDetector detector;
    EXPECT_FALSE(detector.look(clock.now(), clock.tickCountMs()));  // the first look: a reference
    // The wall and the ticks move together, then the wall alone, as setting the clock does.
    clock.advance(milliseconds(c.ticksMs));
    clock.set(2026, 12, 16, 10, 0, c.wallAfterMs / 1000, c.wallAfterMs % 1000);
    const auto found = detector.look(clock.now(), clock.tickCountMs());
    ASSERT_EQ(found.has_value(), c.step);
    if (c.step) {
        EXPECT_EQ(found->shiftMs, c.shiftMs);
        EXPECT_EQ(found->at, clock.now());
        ASSERT_EQ(detector.steps().size(), 1u);
    } else {
        EXPECT_TRUE(detector.steps().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, ClockStepDetection,
                         ::testing::Values(StepCase{"steady", 900, 900, false, 0},
                                           StepCase{"forward_5s", 5900, 900, true, 5000},
                                           StepCase{"back_3s", 57000, 60000, true, -3000},
                                           StepCase{"drift_forward_under_2s", 2800, 900, false, 0},
                                           StepCase{"drift_back_exactly_2s", 7000, 9000, false, 0},
                                           StepCase{"forward_just_over_2s", 2901, 900, true, 2001}),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.what);
                         });

// Drift that adds up slowly over many looks is never a step; the steps of a run are all kept.
TEST(ClockStepDetection, KeepsEveryStepAndIgnoresSlowDrift) {
    platform::ManualClock clock(2026, 12, 16, 23, 59, 0);
    platform::ClockStepDetector detector;
    detector.look(clock.now(), clock.tickCountMs());
    for (int i = 0; i < 10; ++i) {  // the wall gains 1 s per look: 10 s over all, never a step
        clock.advance(milliseconds(900));
        const auto now = clock.now();
        clock.set(now.year, now.month, now.day, now.hour, now.minute, now.second + 1,
                  now.millisecond);
        EXPECT_FALSE(detector.look(clock.now(), clock.tickCountMs()));
    }
    clock.set(2026, 12, 17, 0, 0, 30);  // from 23:59:19 forward across midnight
    ASSERT_TRUE(detector.look(clock.now(), clock.tickCountMs()));
    clock.set(2026, 12, 16, 23, 59, 0);  // and back again
    ASSERT_TRUE(detector.look(clock.now(), clock.tickCountMs()));
    ASSERT_EQ(detector.steps().size(), 2u);
    EXPECT_EQ(detector.steps()[0].shiftMs, 71000);
    EXPECT_EQ(detector.steps()[0].at.day, 17);
    EXPECT_EQ(detector.steps()[1].shiftMs, -90000);
}

}  // namespace
