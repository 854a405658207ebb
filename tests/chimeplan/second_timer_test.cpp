#include "chimeplan/scheduler/second_timer.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

platform::LocalDateTime At(int second, int millisecond) {
    return {2026, 12, 16, 8, 0, second, millisecond, 4};
}

// Where the next beat falls, and whether a firing is a beat, as the clock read at the firing says.
TEST(SecondBeat, FiresJustAfterEachSecondAndNeverTwiceInOne) {
    struct Case {
        const char* label;
        int millisecond;
        bool sameSecondAsLastBeat;
        bool runPass;
        int nextInMs;
    } cases[] = {
        {"on time", 3, false, true, 1000},
        {"a little late", 40, false, true, 963},
        {"early, the second before the beat's", 998, true, false, 5},
        {"the first firing, wherever in the second", 700, false, true, 303},
        // A clock that stands still or was set back still gets its passes.
        {"the same second again, early in it", 3, true, true, 1000},
        {"late in a second that had no beat", 990, false, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const chimeplan::BeatStep step =
            chimeplan::NextBeat(At(5, c.millisecond), c.sameSecondAsLastBeat);
        EXPECT_EQ(step.runPass, c.runPass);
        EXPECT_EQ(step.nextInMs, c.nextInMs);
    }
}

// On the machine's clock the beats fall in consecutive seconds, each once, and the timer named
// 时钟1 runs until stopped.
TEST(SecondBeat, BeatsOnTheMachinesClockStepOneSecondAtATime) {
    QObject owner;
    std::vector<platform::LocalDateTime> beats;
    chimeplan::SecondTimer timer(
        platform::DefaultClock(), [&](const platform::LocalDateTime& now) { beats.push_back(now); },
        QStringLiteral("时钟1"), &owner);
    timer.start();
    EXPECT_TRUE(owner.findChild<QTimer*>(QStringLiteral("时钟1"))->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats.size() >= 4; }, 10000));
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const platform::LocalDateTime& a = beats[i - 1];
        const platform::LocalDateTime& b = beats[i];
        const int step = ((b.hour * 3600 + b.minute * 60 + b.second) -
                          (a.hour * 3600 + a.minute * 60 + a.second) + 86400) %
                         86400;
        EXPECT_GE(step, 1) << "two beats in one second";
    }
}

}  // namespace
