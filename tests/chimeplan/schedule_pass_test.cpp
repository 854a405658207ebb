// The scheduler's pass over a real database, with the real countdown plug-in and the real MP3
// player writing into a capturing output; the clock is moved by the test.

#include "chimeplan/scheduler/time_text.h"
#include "platform/audio/mp3_player.h"
#include "platform/gbk.h"
#include "tests/chimeplan/schedule_fixture.h"

#include "store/schema.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace {

using testing_support::Event;
using testing_support::TonePath;

class SchedulePass : public testing_support::ScheduleFixture {
protected:
    // Fires until the pass has asked for `n` plays in all (at most `limitMs` of clock time),
    // letting each playback finish before the clock moves on.
    void runUntilPlays(std::size_t n, int limitMs = 120000, bool sunny = true) {
        for (int t = 0; t < limitMs && player.plays().size() < n; t += 900) {
            clock.advance(std::chrono::milliseconds(900));
            const std::size_t before = player.plays().size();
            fire(sunny);
            if (player.plays().size() != before) {
                playLengths.push_back(scheduler->playLength());
                ASSERT_TRUE(player.waitUntilSilent());
            }
        }
    }

    std::vector<std::int32_t> playLengths;  // PlayLength after each pass that played
};

TEST(TimeText, ConvertsHhmmss) {
    const struct {
        std::int32_t hhmmss;
        const char* text;
        std::int32_t seconds;
    } cases[] = {
        {0, "00:00:00", 0},         {80000, "08:00:00", 28800},   {235959, "23:59:59", 86399},
        {73005, "07:30:05", 27005}, {1235959, "23:59:59", 86399},  // more than six digits keep the
                                                                   // last six
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chimeplan::HhmmssToText(c.hhmmss), c.text);
        EXPECT_EQ(chimeplan::HhmmssToSeconds(c.hhmmss), c.seconds);
    }
}

TEST_F(SchedulePass, DueRowsPlayTheirCountWithTheirLength) {
    const struct {
        const char* count;
        const char* length;
        int plays;
        std::int32_t playLength;
    } cases[] = {
        {"", "4秒", 1, 4},   {"0", "4秒", 1, 4}, {"abc", "4秒", 1, 4},
        {"3", "4秒", 3, 12}, {"2", "", 2, 0},
    };
    const std::int32_t times[] = {80000, 80020, 80040, 80100, 80120};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        add({"铃", times[i], TonePath("class"), cases[i].length, cases[i].count});
    runUntilPlays(std::size(cases));

    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), std::size(cases));
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), std::size(cases));
    const std::size_t once = streams[0].bytes.size();
    EXPECT_GT(once, 0u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].count);
        EXPECT_EQ(plays[i].path, TonePath("class"));
        EXPECT_EQ(plays[i].count, cases[i].plays);
        EXPECT_EQ(playLengths[i], cases[i].playLength);
        // The real decoder delivered the file that many times in one stream.
        EXPECT_EQ(streams[i].bytes.size(), once * static_cast<std::size_t>(cases[i].plays));
    }
    EXPECT_EQ(scheduler->lastEventTime(), 80120);
}

TEST_F(SchedulePass, SkipFlagDecidesWhetherADueRowPlays) {
    const struct {
        const char* skip;
        bool plays;
    } cases[] = {{"", true},   {"0", true},   {"0abc", true},
                 {"1", false}, {"-1", false}, {"２", false}};
    std::int32_t time = 80000;
    for (const auto& c : cases) {
        add({c.skip, time, TonePath("bell"), "3秒", "1", "", c.skip});
        time += 10;
    }
    runUntilPlays(std::size(cases), 75000);
    ASSERT_EQ(player.plays().size(), 3u);
    // Skipped rows still count as the last event.
    EXPECT_EQ(scheduler->lastEventTime(), 80050);
}

TEST_F(SchedulePass, RainyDayPlaysARainPieceTheEventsNumberOfTimes) {
    addRainPiece(TonePath("rain2"));  // 2 seconds
    add({"课间操", 80000, TonePath("break"), "5秒", "1", "2"});
    add({"上课", 80010, TonePath("class"), "4秒", "3", ""});  // no rain count: its own file
    runUntilPlays(2, 30000, false);
    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, TonePath("rain2"));
    EXPECT_EQ(plays[0].count, 2);
    EXPECT_EQ(playLengths[0], 4);
    EXPECT_EQ(plays[1].path, TonePath("class"));
    EXPECT_EQ(plays[1].count, 3);
    EXPECT_EQ(playLengths[1], 12);
    EXPECT_TRUE(scheduler->stateView().rainMode);
    EXPECT_EQ(scheduler->rainPieces(), std::vector<std::string>{TonePath("rain2")});
}

TEST_F(SchedulePass, RainyDayPicksAmongThePieces) {
    addRainPiece(TonePath("rain1"));
    addRainPiece("");  // a row added to the list and never filled is passed over
    addRainPiece(TonePath("rain2"));
    for (int i = 0; i < 30; ++i)
        add({"铃", 80000 + i, TonePath("bell"), "3秒", "1", "1"});
    for (int i = 0; i < 45; ++i) {
        clock.advance(std::chrono::milliseconds(1000));
        fire(false);
    }
    std::set<std::string> picked;
    for (const auto& p : player.plays())
        picked.insert(p.path);
    EXPECT_EQ(player.plays().size(), 30u);
    EXPECT_EQ(picked, (std::set<std::string>{TonePath("rain1"), TonePath("rain2")}));
}

TEST_F(SchedulePass, EmptyRainListPlaysTheEventsOwnFile) {
    add({"下课", 80000, TonePath("break"), "5秒", "2", "1"});
    for (int i = 0; i < 14 && player.plays().empty(); ++i) {
        clock.advance(std::chrono::milliseconds(900));
        fire(false);
    }
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(player.plays()[0].path, TonePath("break"));
    EXPECT_EQ(player.plays()[0].count, 2);
    EXPECT_EQ(scheduler->playLength(), 10);
}

TEST_F(SchedulePass, ShowsTheNextEventAndItsCountdown) {
    add({"上课", 80000, TonePath("class"), "4秒"});
    add({"下课", 84500, TonePath("break"), "5秒"});

    // The pass counts from its own second.
    auto view = fire();  // now is 07:59:50
    EXPECT_EQ(view.countdown, "10秒");
    EXPECT_EQ(view.nextEventName, "上课");
    EXPECT_EQ(view.systemWeekday, "星期三");
    EXPECT_EQ(view.modeText, "模式：正常模式");
    EXPECT_EQ(view.setWeekday, "星期三");
    EXPECT_EQ(view.seasonText, "时令：夏令");

    runFor(15000);
    view = fire();
    EXPECT_EQ(view.nextEventName, "下课");
    EXPECT_TRUE(view.countdown.starts_with("44分钟")) << view.countdown;

    clock.set(2026, 12, 16, 9, 0, 0);
    fire();
    view = fire();
    EXPECT_EQ(view.countdown, "事件全部完成");
    EXPECT_EQ(view.nextEventName, "");
}

TEST_F(SchedulePass, NoEventsAtMidnightLeavesBothLabelsEmpty) {
    clock.set(2026, 12, 16, 0, 0, 0);
    resume();
    const auto view = fire();  // now 0, next 0
    EXPECT_EQ(view.countdown, "");
    EXPECT_EQ(view.nextEventName, "");
}

// A list that cannot be read is told as such, not as "all done": the database missing, damaged,
// or a query it refuses (its table is not there). Once it can be read again, the countdown and
// the events come back.
enum class ListFault { Missing, Damaged, QueryRefused };

class UnreadableList : public SchedulePass, public ::testing::WithParamInterface<ListFault> {
protected:
    void removeDatabase() {
        sql.close();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(databasePath + suffix);
    }
    void cause() {
        switch (GetParam()) {
            case ListFault::Missing:
                removeDatabase();
                break;
            case ListFault::Damaged:
                removeDatabase();
                std::ofstream(databasePath) << std::string(8192, 'x');
                break;
            case ListFault::QueryRefused:
                ASSERT_TRUE(sql.execute("alter table 夏令 rename to 别的表"));
                break;
        }
    }
    // The list is there again, with an event at 08:01:30.
    void mend() {
        if (GetParam() == ListFault::QueryRefused) {
            ASSERT_TRUE(sql.execute("alter table 别的表 rename to 夏令"));
        } else {
            removeDatabase();
            ASSERT_TRUE(store::CreateScheduleDatabase(databasePath));
            ASSERT_TRUE(sql.open(databasePath));
        }
        add({"下课", 80130, TonePath("break"), "3秒"});
    }
};

TEST_P(UnreadableList, IsToldAndRecoversByItself) {
    add({"上课", 80000, TonePath("class"), "4秒"});
    cause();
    runFor(900);
    const auto view = fire();
    EXPECT_EQ(view.countdown, "事件列表无法读取");
    EXPECT_EQ(view.nextEventName, "");
    EXPECT_FALSE(view.listReadable);
    runFor(72000);  // to 08:01:02: 08:00:00 cannot play, and is over a minute late by now
    EXPECT_TRUE(player.plays().empty());

    mend();
    clock.advance(std::chrono::milliseconds(900));
    const auto mended = fire();
    EXPECT_TRUE(mended.listReadable);
    EXPECT_NE(mended.countdown.find("秒"), std::string::npos) << mended.countdown;
    EXPECT_EQ(mended.nextEventName, "下课");
    runFor(40000);
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(player.plays()[0].path, TonePath("break"));
}

std::string FaultName(const ::testing::TestParamInfo<ListFault>& info) {
    switch (info.param) {
        case ListFault::Missing:
            return "Missing";
        case ListFault::Damaged:
            return "Damaged";
        case ListFault::QueryRefused:
            return "QueryRefused";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(SchedulePass, UnreadableList,
                         ::testing::Values(ListFault::Missing, ListFault::Damaged,
                                           ListFault::QueryRefused),
                         FaultName);

// A time sync that steps the clock back after a bell has rung does not ring it again when its
// second comes round, whatever the step; on the next date it rings again (the list that plays
// stays the one shown, 星期三's).
struct ClockStep {
    const char* label;
    int eventTime;
    int startDay, startHhmmss;  // where the passes start (December 2026)
    int runMs;                  // passes before the step
    int stepDay, stepHhmmss;    // the clock after the step
    int afterMs;                // passes after it
    std::size_t playsBefore;    // plays before the step
    std::size_t plays;          // plays in all
    friend void PrintTo(const ClockStep& c, std::ostream* out) { *out << c.label; }
};

class ClockSetBack : public SchedulePass, public ::testing::WithParamInterface<ClockStep> {};

TEST_P(ClockSetBack, PlaysAnEventOncePerDate) {
    const ClockStep& c = GetParam();
    // The bell is on Wednesday's and Thursday's list: at the change of date the list becomes the
    // new date's, in the season of the settings.
    run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
    add({"铃", c.eventTime, TonePath("bell"), "1秒"});
    add({"铃", c.eventTime, TonePath("bell"), "1秒", "", "", "", "星期四"});
    clock.set(2026, 12, c.startDay, c.startHhmmss / 10000, c.startHhmmss / 100 % 100,
              c.startHhmmss % 100, 300);
    resume();
    runFor(c.runMs);
    ASSERT_EQ(player.plays().size(), c.playsBefore) << "before the step";
    clock.set(2026, 12, c.stepDay, c.stepHhmmss / 10000, c.stepHhmmss / 100 % 100,
              c.stepHhmmss % 100, 300);
    runFor(c.afterMs);
    EXPECT_EQ(player.plays().size(), c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    SchedulePass, ClockSetBack,
    ::testing::Values(
        ClockStep{"ThreeSecondsJustAfterTheBell", 80000, 16, 75958, 4000, 16, 75958, 10000, 1, 1},
        ClockStep{"TwoMinutes", 80000, 16, 75958, 4000, 16, 75800, 130000, 1, 1},
        ClockStep{"AnHour", 80000, 16, 75958, 4000, 16, 70000, 3660000, 1, 1},
        ClockStep{"AcrossMidnight", 235959, 16, 235957, 4000, 16, 235950, 15000, 1, 1},
        // The bell rings in the last pass before the step, at 00:00:02 on the 17th; the step
        // takes the clock back to the evening before.
        ClockStep{"AcrossMidnightAsTheBellFallsDue", 2, 16, 235959, 2700, 16, 235950, 20000, 1, 1},
        ClockStep{"ToTheNextDate", 80000, 16, 75958, 4000, 17, 75958, 10000, 1, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SchedulePass, SeasonWithAnApostropheListsItsEvents) {
    showList("星期三", "夏令'考");
    add({"考试铃", 80000, TonePath("bell"), "3秒", "1", "", "", "星期三", "夏令'考"});
    runFor(15000);
    EXPECT_EQ(player.plays().size(), 1u);
}

// The pass of the second before an event gets the player ready for the event's file, so that its
// sound starts on its second; a row that will not play its own file then (skipped, or a rainy-day
// pick) is not prepared.
TEST_F(SchedulePass, TheSecondBeforeAnEventPreparesItsFile) {
    add({"上课", 80000, TonePath("class"), "4秒"});
    add({"跳过", 80010, TonePath("bell"), "1秒", "", "", "1"});
    add({"雨天", 80020, TonePath("break"), "1秒", "", "1"});
    addRainPiece(TonePath("rain1"));
    clock.set(2026, 12, 16, 7, 59, 59, 5);
    resume();
    fire(false);
    EXPECT_EQ(player.prepared, std::vector<std::string>{TonePath("class")});
    EXPECT_TRUE(player.plays().empty());
    while (chimeplan::ClockText(clock.now()) != "08:00:25") {
        clock.advance(std::chrono::milliseconds(1000));
        fire(false);
    }
    EXPECT_EQ(player.prepared, std::vector<std::string>{TonePath("class")});
    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, TonePath("class"));
    EXPECT_EQ(plays[1].path, TonePath("rain1"));
}

TEST_F(SchedulePass, PassesWithinOneSecondStartOnePlayback) {
    add({"上课", 80000, TonePath("class"), "4秒"});
    runFor(15000, 300);
    EXPECT_EQ(player.plays().size(), 1u);
}

TEST_F(SchedulePass, AnEventWhoseSecondWasSkippedStillPlays) {
    add({"上课", 80000, TonePath("class"), "4秒"});
    add({"下课", 80003, TonePath("break"), "5秒"});
    runFor(20000, 2500);
    EXPECT_EQ(player.plays().size(), 2u);
}

TEST_F(SchedulePass, LatePassesPlayUpToSixtySecondsLate) {
    add({"早", 80000, TonePath("bell"), "3秒"});
    add({"晚", 80200, TonePath("bell"), "3秒"});
    runFor(5000);  // now 07:59:55
    clock.advance(std::chrono::seconds(50));
    fire();  // the thread was busy: the label still says 07:59:5x
    fire();  // now 08:00:44: 08:00:00 is 44 s late and plays
    ASSERT_EQ(player.plays().size(), 1u);
    clock.advance(std::chrono::seconds(150));
    fire();
    fire();  // now 08:03:14: 08:02:00 is 74 s late and is dropped
    EXPECT_EQ(player.plays().size(), 1u);
}

TEST_F(SchedulePass, NothingThatFellDueDuringAPausePlays) {
    add({"暂停中", 80005, TonePath("bell"), "3秒"});
    add({"继续后", 80020, TonePath("bell"), "3秒"});
    runFor(4000);                       // until 07:59:54, then paused
    clock.set(2026, 12, 16, 8, 0, 10);  // continue at 08:00:10
    resume();
    runFor(20000);
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(scheduler->lastEventTime(), 80020);
}

TEST_F(SchedulePass, AnEventJustBeforeAResumeNeverPlays) {
    clock.set(2026, 12, 16, 8, 0, 0, 500);
    resume();
    add({"继续前", 80000, TonePath("bell"), "3秒"});
    add({"继续后", 80001, TonePath("bell"), "3秒"});
    runFor(10000);
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(scheduler->lastEventTime(), 80001);
}

// A start within 60 seconds after an event plays it late, once; one a minute or more after it
// does not play it at all.
TEST_F(SchedulePass, AnEventWithinAMinuteBeforeStartUpPlaysLateOnce) {
    add({"开机前", 80000, TonePath("bell"), "3秒"});
    add({"开机后", 80001, TonePath("bell"), "3秒"});
    for (const int second : {0, 59, 60}) {
        SCOPED_TRACE(second);
        clock.set(2026, 12, 16, 8, 0, 0, 500);
        clock.advance(std::chrono::seconds(second));
        auto recording = std::make_unique<testing_support::RecordingPlayer>(
            clock, platform::audio::CapturingOutput(capture));
        testing_support::RecordingPlayer& recorder = *recording;
        scheduler.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(run.path().string() + "/db/播放记录.db" + suffix);
        scheduler = startScheduler(std::move(recording));
        runFor(10000);
        std::vector<std::string> played;
        for (const auto& call : recorder.plays())
            played.push_back(call.path);
        const std::vector<std::string> bells(second == 60 ? 1 : 2, TonePath("bell"));
        EXPECT_EQ(played, bells);
    }
}

TEST_F(SchedulePass, APieceStartedBeforeMidnightIsStoppedAfterIt) {
    clock.set(2026, 12, 16, 23, 59, 50);
    resume();
    add({"晚自习", 235958, TonePath("rain1"), "3秒"});
    runFor(20000);
    const auto& calls = player.calls;
    const auto play = std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.play; });
    ASSERT_NE(play, calls.end());
    const auto stop = std::find_if(play, calls.end(), [](auto& c) { return !c.play; });
    ASSERT_NE(stop, calls.end());
    // Stopped by the first pass after three seconds of playing, across midnight.
    const std::uint32_t playedMs = stop->tick - play->tick;
    EXPECT_GT(playedMs, 3000u);
    EXPECT_LE(playedMs, 3900u);
}

TEST_F(SchedulePass, NegativeLengthStopsInTheSamePass) {
    add({"错", 80000, TonePath("class"), "4秒", "-1"});
    runFor(15000);
    ASSERT_GE(player.calls.size(), 2u);
    const auto play =
        std::find_if(player.calls.begin(), player.calls.end(), [](auto& c) { return c.play; });
    ASSERT_NE(play, player.calls.end());
    ASSERT_NE(play + 1, player.calls.end());
    EXPECT_FALSE((play + 1)->play);
    EXPECT_EQ((play + 1)->tick, play->tick);
}

}  // namespace
