/*
 * Tests ManualClock, a local date and time that the test sets and advances by hand. Each reading's
 * weekday is derived from the date. advance moves both the wall time and the millisecond tick
 * count, while set moves only the wall time, so the tick count measures elapsed time alone.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::LocalDateTime;
using platform::ManualClock;

// The weekday is passed in because LocalDateTime carries it, so every expected value must give the
// right day in the 1 = Sunday numbering.
LocalDateTime At(int y, int mo, int d, int h, int mi, int s, int ms, int dow) {
    return LocalDateTime{y, mo, d, h, mi, s, ms, dow};
}

TEST(ManualClock, WeekdayNumbering) {
    struct Case {
        int year, month, day;
        int dayOfWeek;  // 1 = Sunday ... 7 = Saturday
    };
    // 1970-01-01 was a Thursday (5), and 2000-02-29 is the leap day of a year divisible by 400, a
    // Tuesday (3).
    const std::vector<Case> cases = {
        {2026, 12, 13, 1}, {2026, 12, 14, 2}, {2026, 12, 16, 4},
        {2026, 12, 19, 7}, {1970, 1, 1, 5},   {2000, 2, 29, 3},
    };
    for (const auto& c : cases) {
        ManualClock clock(c.year, c.month, c.day);
        EXPECT_EQ(clock.now().dayOfWeek, c.dayOfWeek) << c.year << '-' << c.month << '-' << c.day;
    }
}

TEST(ManualClock, AdvanceCrossesDayMonthAndYearEnds) {
    struct Case {
        LocalDateTime start;
        std::chrono::milliseconds step;
        LocalDateTime expected;
    };
    // Each case crosses one boundary: midnight (weekday 4 to 5), a month end where Saturday wraps
    // to Sunday (7 to 1), the 2028 leap day, the year end, and a whole week that keeps the
    // weekday.
    const std::vector<Case> cases = {
        {At(2026, 12, 16, 23, 59, 59, 900, 4), 200ms, At(2026, 12, 17, 0, 0, 0, 100, 5)},
        {At(2026, 1, 31, 23, 0, 0, 0, 7), 1h, At(2026, 2, 1, 0, 0, 0, 0, 1)},
        {At(2028, 2, 28, 12, 0, 0, 0, 2), 24h, At(2028, 2, 29, 12, 0, 0, 0, 3)},
        {At(2026, 12, 31, 23, 59, 59, 999, 5), 1ms, At(2027, 1, 1, 0, 0, 0, 0, 6)},
        {At(2026, 12, 16, 7, 30, 5, 0, 4), 7 * 24h, At(2026, 12, 23, 7, 30, 5, 0, 4)},
    };
    for (const auto& c : cases) {
        const auto& s = c.start;
        // The clock starts at an unrelated date, so set must replace every field and work out the
        // weekday again.
        ManualClock clock(2000, 1, 1);
        clock.set(s.year, s.month, s.day, s.hour, s.minute, s.second, s.millisecond);
        EXPECT_EQ(clock.now(), s);
        clock.advance(c.step);
        EXPECT_EQ(clock.now(), c.expected);
    }
}

TEST(ManualClock, TickCountFollowsAdvanceOnly) {
    ManualClock clock(2026, 12, 16, 8, 0, 0);
    const auto start = clock.tickCountMs();
    clock.advance(1500ms);
    // The tick count is unsigned, hence the 1500u comparison on the difference.
    EXPECT_EQ(clock.tickCountMs() - start, 1500u);
    clock.set(2026, 12, 16, 12, 0, 0);  // setting the date is no elapsed time
    EXPECT_EQ(clock.tickCountMs() - start, 1500u);
    clock.advance(24h);
    // One day adds 24 × 3600 × 1000 = 86,400,000 ms to the tick count.
    EXPECT_EQ(clock.tickCountMs() - start, 1500u + 86'400'000u);
}

}  // namespace
