// The schedule pass over a real database, with the real countdown plug-in and the real MP3
// player writing into a capturing output; the clock is moved by the test.

#include "chimeplan/scheduler/time_text.h"
#include "platform/audio/mp3_player.h"
#include "tests/chimeplan/schedule_fixture.h"

#include <set>

namespace {

using testing_support::Event;
using testing_support::Tone;

class SchedulePass : public testing_support::ScheduleFixture {
protected:
    // Fires until the pass has asked for `n` plays in all (at most `limitMs` of clock time),
    // letting each playback finish before the clock moves on.
    void runUntilPlays(std::size_t n, int limitMs = 120000, bool sunny = true) {
        // Each step moves the clock 900 ms and then fires one pass, so the default limit of 120000
        // ms allows at most 134 passes. The loop stops early once `n` plays have been asked for.
        // If fewer rows ever play, it runs on to the limit.
        for (int t = 0; t < limitMs && player.plays().size() < n; t += 900) {
            clock.advance(std::chrono::milliseconds(900));
            const std::size_t before = player.plays().size();
            fire(sunny);
            // Only a pass that added a play records PlayLength, so playLengths[i] belongs to
            // plays[i]. Waiting for silence before the clock moves keeps each playback in a
            // capture stream of its own. A failed wait returns from this helper only, and the test
            // then fails on its own checks.
            if (player.plays().size() != before) {
                playLengths.push_back(state.PlayLength);
                ASSERT_TRUE(player.waitUntilSilent());
            }
        }
    }

    // Indexed like player.plays(). It holds one entry per play that runUntilPlays saw.
    std::vector<std::int32_t> playLengths;  // PlayLength after each pass that played
};

// Seconds come from hours, minutes and seconds, so 73005 gives 7*3600 + 30*60 + 5 = 27005. The
// 1235959 case shows that a leading seventh digit is dropped before the conversion.
TEST(TimeText, ConvertsHhmmss) {
    const struct {
        std::int32_t hhmmss;
        const char* text;
        std::int32_t seconds;
    } cases[] = {
        {0, "00:00:00", 0},          {80000, "08:00:00", 28800},
        {235959, "23:59:59", 86399}, {73005, "07:30:05", 27005},
        {1235959, "23:59:59", 86399},  // more than six digits keep the last six
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chimeplan::HhmmssToText(c.hhmmss), c.text);
        EXPECT_EQ(chimeplan::HhmmssToSeconds(c.hhmmss), c.seconds);
    }
}

// A count that is empty, "0" or not a number plays once. PlayLength is the per-play length times
// the count, so "3" with 4秒 gives 12. An empty length gives 0 however many times the row plays.
TEST_F(SchedulePass, DueRowsPlayTheirCountWithTheirLength) {
    const struct {
        const char* count;
        const char* length;
        int plays;
        std::int32_t playLength;
    } cases[] = {
        {"", "4秒", 1, 4}, {"0", "4秒", 1, 4}, {"abc", "4秒", 1, 4},
        {"3", "4秒", 3, 12}, {"2", "", 2, 0},
    };
    // The rows are 20 s of schedule time apart, which puts each in a pass of its own.
    const std::int32_t times[] = {80000, 80020, 80040, 80100, 80120};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        add({"铃", times[i], Tone("class"), cases[i].length, cases[i].count});
    runUntilPlays(std::size(cases));

    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), std::size(cases));
    const auto streams = capture->streams();
    ASSERT_EQ(streams.size(), std::size(cases));
    // A single play's byte count is the unit. A row played k times must deliver exactly k of these
    // units in its one stream.
    const std::size_t once = streams[0].bytes.size();
    EXPECT_GT(once, 0u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].count);
        EXPECT_EQ(plays[i].path, Tone("class"));
        EXPECT_EQ(plays[i].count, cases[i].plays);
        EXPECT_EQ(playLengths[i], cases[i].playLength);
        // The real decoder delivered the file that many times in one stream.
        EXPECT_EQ(streams[i].bytes.size(), once * static_cast<std::size_t>(cases[i].plays));
    }
    // LastEventTime follows the latest row that played, here the fifth at 08:01:20.
    EXPECT_EQ(state.LastEventTime, 80120);
}

// Empty, "0" and "0abc" let the row play. "1", "-1" and the full-width digit "２" keep it silent.
TEST_F(SchedulePass, SkipFlagDecidesWhetherADueRowPlays) {
    const struct {
        const char* skip;
        bool plays;
    } cases[] = {{"", true}, {"0", true}, {"0abc", true}, {"1", false}, {"-1", false}, {"２", false}};
    std::int32_t time = 80000;
    for (const auto& c : cases) {
        add({c.skip, time, Tone("bell"), "3秒", "1", "", c.skip});
        time += 10;
    }
    // Only three of the six rows play, so `n` is never reached and the loop runs until the 75000
    // ms limit.
    runUntilPlays(std::size(cases), 75000);
    ASSERT_EQ(player.plays().size(), 3u);
    // Skipped rows still count as the last event.
    EXPECT_EQ(state.LastEventTime, 80050);
}

// With rain count "2" the 2-second rain piece plays twice, so PlayLength is 2*2 = 4 and the
// event's own 5秒 is not used. A row without a rain count plays its own file: 3*4 = 12.
TEST_F(SchedulePass, RainyDayPlaysARainPieceTheEventsNumberOfTimes) {
    addRainPiece(Tone("rain2"));  // 2 seconds
    add({"课间操", 80000, Tone("break"), "5秒", "1", "2"});
    add({"上课", 80010, Tone("class"), "4秒", "3", ""});  // no rain count: its own file
    runUntilPlays(2, 30000, false);
    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].path, Tone("rain2"));
    EXPECT_EQ(plays[0].count, 2);
    EXPECT_EQ(playLengths[0], 4);
    EXPECT_EQ(plays[1].path, Tone("class"));
    EXPECT_EQ(plays[1].count, 3);
    EXPECT_EQ(playLengths[1], 12);
    EXPECT_EQ(state.RainMode, 1);
    EXPECT_EQ(state.RainList, std::vector<std::string>{Tone("rain2")});
}

// There are thirty rows one second apart, with one-second passes over 45 s and no wait for
// silence. Each row plays once. The set check proves that the empty rain row is never chosen and
// that both filled pieces are.
TEST_F(SchedulePass, RainyDayPicksAmongThePieces) {
    addRainPiece(Tone("rain1"));
    addRainPiece("");  // a row added to the list and never filled is passed over
    addRainPiece(Tone("rain2"));
    for (int i = 0; i < 30; ++i) add({"铃", 80000 + i, Tone("bell"), "3秒", "1", "1"});
    for (int i = 0; i < 45; ++i) {
        clock.advance(std::chrono::milliseconds(1000));
        fire(false);
    }
    std::set<std::string> picked;
    for (const auto& p : player.plays()) picked.insert(p.path);
    EXPECT_EQ(player.plays().size(), 30u);
    EXPECT_EQ(picked, (std::set<std::string>{Tone("rain1"), Tone("rain2")}));
}

// With no rain pieces, the row plays its own file with its own count: 2*5 = 10.
TEST_F(SchedulePass, EmptyRainListPlaysTheEventsOwnFile) {
    add({"下课", 80000, Tone("break"), "5秒", "2", "1"});
    for (int i = 0; i < 14 && player.plays().empty(); ++i) {
        clock.advance(std::chrono::milliseconds(900));
        fire(false);
    }
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(player.plays()[0].path, Tone("break"));
    EXPECT_EQ(player.plays()[0].count, 2);
    EXPECT_EQ(state.PlayLength, 10);
}

// A pass reads the time from the text the previous pass left. After a clock move, the second fire
// is the one that sees the new time.
TEST_F(SchedulePass, ShowsTheNextEventAndItsCountdown) {
    add({"上课", 80000, Tone("class"), "4秒"});
    add({"下课", 84500, Tone("break"), "5秒"});

    // The first pass has no clock text yet: it counts from midnight.
    clock.advance(std::chrono::milliseconds(900));
    auto view = fire();
    EXPECT_EQ(view.countdown, "8小时");
    EXPECT_EQ(view.nextEventName, "上课");
    EXPECT_EQ(view.systemWeekday, "星期三");
    EXPECT_EQ(view.modeText, "模式：正常模式");
    EXPECT_EQ(view.setWeekday, "星期三");
    EXPECT_EQ(view.seasonText, "时令：夏令");

    view = fire();  // now is 07:59:50
    EXPECT_EQ(view.countdown, "10秒");
    EXPECT_EQ(view.nextEventName, "上课");

    // After 08:00:00 has played, the next row is 下课 at 08:45:00, roughly 44 minutes away.
    runFor(15000);
    view = fire();
    EXPECT_EQ(view.nextEventName, "下课");
    EXPECT_TRUE(view.countdown.starts_with("44分钟")) << view.countdown;

    // Firing twice lets the second pass read 09:00:00. Both rows are then past.
    clock.set(2026, 12, 16, 9, 0, 0);
    fire();
    view = fire();
    EXPECT_EQ(view.countdown, "事件全部完成");
    EXPECT_EQ(view.nextEventName, "");
}

// At midnight with no rows, "now" and "next" are both 0. Both labels stay empty rather than
// showing the all-done text.
TEST_F(SchedulePass, NoEventsAtMidnightLeavesBothLabelsEmpty) {
    clock.set(2026, 12, 16, 0, 0, 0);
    tick.resume();
    const auto view = fire();  // now 0, next 0
    EXPECT_EQ(view.countdown, "");
    EXPECT_EQ(view.nextEventName, "");
}

// The list query names a table that does not exist. The pass treats the list as empty, shows all
// done and plays nothing for 20 s.
TEST_F(SchedulePass, AListThatCannotBeReadShowsAllDone) {
    add({"上课", 80000, Tone("class"), "4秒"});
    state.ListQuery = "select 事件名 from 没有这张表";
    clock.advance(std::chrono::milliseconds(900));
    fire();
    const auto view = fire();
    EXPECT_EQ(view.countdown, "事件全部完成");
    runFor(20000);
    EXPECT_TRUE(player.plays().empty());
}

// The apostrophe is part of the season name. The single play shows that the row was read under
// that name.
TEST_F(SchedulePass, SeasonWithAnApostropheListsItsEvents) {
    showList("星期三", "夏令'考");
    add({"考试铃", 80000, Tone("bell"), "3秒", "1", "", "", "星期三", "夏令'考"});
    runFor(15000);
    EXPECT_EQ(player.plays().size(), 1u);
}

// Passes 300 ms apart put several passes inside 08:00:00, yet only one playback starts.
TEST_F(SchedulePass, PassesWithinOneSecondStartOnePlayback) {
    add({"上课", 80000, Tone("class"), "4秒"});
    runFor(15000, 300);
    EXPECT_EQ(player.plays().size(), 1u);
}

// With passes 2500 ms apart, no pass need fall inside 08:00:03, yet that row still plays.
TEST_F(SchedulePass, AnEventWhoseSecondWasSkippedStillPlays) {
    add({"上课", 80000, Tone("class"), "4秒"});
    add({"下课", 80003, Tone("break"), "5秒"});
    runFor(20000, 2500);
    EXPECT_EQ(player.plays().size(), 2u);
}

// Rows due up to 60 s before the pass still play. Rows further behind are dropped, as the two
// checks below show with 44 s and 74 s.
TEST_F(SchedulePass, LatePassesPlayUpToSixtySecondsLate) {
    add({"早", 80000, Tone("bell"), "3秒"});
    add({"晚", 80200, Tone("bell"), "3秒"});
    runFor(5000);           // now 07:59:55
    clock.advance(std::chrono::seconds(50));
    fire();                 // the thread was busy: the label still says 07:59:5x
    fire();                 // now 08:00:44: 08:00:00 is 44 s late and plays
    ASSERT_EQ(player.plays().size(), 1u);
    clock.advance(std::chrono::seconds(150));
    fire();
    fire();                 // now 08:03:14: 08:02:00 is 74 s late and is dropped
    EXPECT_EQ(player.plays().size(), 1u);
}

// 08:00:05 falls due while the pass is paused and never plays. 08:00:20 comes after the 08:00:10
// continue and does.
TEST_F(SchedulePass, NothingThatFellDueDuringAPausePlays) {
    add({"暂停中", 80005, Tone("bell"), "3秒"});
    add({"继续后", 80020, Tone("bell"), "3秒"});
    runFor(4000);                                 // until 07:59:54, then paused
    clock.set(2026, 12, 16, 8, 0, 10);            // continue at 08:00:10
    tick.resume();
    runFor(20000);
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(state.LastEventTime, 80020);
}

// Start-up is at 08:00:00.500, so the row due at 08:00:00 is already behind it and is never
// played. The row at 08:00:01 plays.
TEST_F(SchedulePass, AnEventJustBeforeStartUpNeverPlays) {
    clock.set(2026, 12, 16, 8, 0, 0, 500);
    tick.resume();
    add({"开机前", 80000, Tone("bell"), "3秒"});
    add({"开机后", 80001, Tone("bell"), "3秒"});
    runFor(10000);
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(state.LastEventTime, 80001);
}

// Each tick is 900 ms apart, so the stop lands on the first pass after the 3 s play length. That
// gives a gap of more than 3000 ms and at most 3900 ms. The tick difference is taken unsigned,
// across midnight.
TEST_F(SchedulePass, APieceStartedBeforeMidnightIsStoppedAfterIt) {
    clock.set(2026, 12, 16, 23, 59, 50);
    tick.resume();
    add({"晚自习", 235958, Tone("rain1"), "3秒"});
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

// A count of "-1" gives a negative play length. The stop call comes right after the play, with the
// same tick, which means it happened in the same pass.
TEST_F(SchedulePass, NegativeLengthStopsInTheSamePass) {
    add({"错", 80000, Tone("class"), "4秒", "-1"});
    runFor(15000);
    ASSERT_GE(player.calls.size(), 2u);
    const auto play = std::find_if(player.calls.begin(), player.calls.end(),
                                   [](auto& c) { return c.play; });
    ASSERT_NE(play, player.calls.end());
    ASSERT_NE(play + 1, player.calls.end());
    EXPECT_FALSE((play + 1)->play);
    EXPECT_EQ((play + 1)->tick, play->tick);
}

}  // namespace
