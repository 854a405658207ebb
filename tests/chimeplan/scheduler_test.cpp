// The scheduler's commands without any window: pause and continue, the pause that keeps the
// piece, the rainy-day mode, the list shown, and passes given their time as a value. Real
// database, real countdown plug-in, the real MP3 player into a capturing output.

#include "platform/gbk.h"
#include "tests/chimeplan/schedule_fixture.h"

namespace {

using testing_support::Event;
using testing_support::TonePath;

class SchedulerCommands : public testing_support::ScheduleFixture {
protected:
    // Passes every 900 ms until the clock has moved on by `totalMs`, without touching the mode.
    std::vector<chimeplan::PassView> passFor(int totalMs) {
        std::vector<chimeplan::PassView> views;
        for (int elapsed = 0; elapsed < totalMs; elapsed += 900) {
            clock.advance(std::chrono::milliseconds(900));
            views.push_back(scheduler->pass(clock.now()));
        }
        return views;
    }
};

TEST_F(SchedulerCommands, StartsOnTheSeasonOfTheSettingsAndTheWeekdayOfItsStart) {
    run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=冬令\r\n").value());
    platform::LocalDateTime monday{2026, 12, 14, 6, 30, 0};
    monday.dayOfWeek = 2;
    chimeplan::Scheduler started(binding,
                                 std::make_unique<testing_support::RecordingPlayer>(
                                     clock, platform::audio::CapturingOutput(capture)),
                                 clock, monday);
    EXPECT_EQ(started.activeList().weekday, "星期一");
    EXPECT_EQ(started.activeList().season, "冬令");
    EXPECT_EQ(started.activeList().query, store::ListQuery("星期一", "冬令"));
    const chimeplan::StateView view = started.stateView();
    EXPECT_FALSE(view.paused);
    EXPECT_EQ(view.runningText, "状态：正在运行");
    EXPECT_EQ(view.pauseCaption, "暂停");
    EXPECT_FALSE(view.rainMode);
    EXPECT_EQ(view.modeText, "模式：正常模式");
    EXPECT_EQ(view.setWeekday, "星期一");
    EXPECT_EQ(view.seasonText, "时令：冬令");
}

// Pausing stops the playback; passes while paused read and play nothing; continuing plays
// nothing that fell due during the pause, and what falls due afterwards plays again.
TEST_F(SchedulerCommands, PauseStopsPlaybackAndNothingOfThePausePlaysAfterwards) {
    add({"上课", 80000, TonePath("class"), "12秒", "3"});
    add({"暂停中", 80020, TonePath("bell"), "3秒"});
    add({"继续后", 80100, TonePath("break"), "5秒"});
    passFor(12000);  // to 08:00:02.6: 上课 plays
    ASSERT_EQ(player.plays().size(), 1u);
    ASSERT_TRUE(player.calls.back().play);

    scheduler->pause();
    EXPECT_TRUE(scheduler->isPaused());
    EXPECT_FALSE(player.calls.back().play);
    const std::size_t callsAtPause = player.calls.size();
    const auto paused = passFor(40000);  // to 08:00:40: 暂停中 falls due
    EXPECT_EQ(player.calls.size(), callsAtPause);
    EXPECT_EQ(paused.back().runningText, "状态：暂停运行");
    EXPECT_EQ(paused.back().pauseCaption, "继续");

    scheduler->resume(clock.now());
    EXPECT_FALSE(scheduler->isPaused());
    const auto running = passFor(30000);  // to 08:01:10
    EXPECT_EQ(running.back().runningText, "状态：正在运行");
    const auto plays = player.plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].path, TonePath("break"));
    EXPECT_EQ(scheduler->lastEventTime(), 80100);
}

// The pause of the temporary player: the piece plays on, and no pass stops it when its length
// has run out; a pause after it stops the piece.
TEST_F(SchedulerCommands, PauseKeepingPlaybackLetsThePiecePlayOn) {
    // Three seconds in all.
    add({"上课", 80000, TonePath("class"), "1秒", "3"});
    passFor(12000);  // to 08:00:02.6: 上课 plays
    ASSERT_EQ(player.plays().size(), 1u);
    ASSERT_TRUE(player.calls.back().play);
    const std::size_t callsAtPlay = player.calls.size();

    scheduler->pauseKeepingPlayback();
    EXPECT_TRUE(scheduler->isPaused());
    passFor(5000);  // past its play length
    EXPECT_EQ(player.calls.size(), callsAtPlay);

    scheduler->pause();
    EXPECT_FALSE(player.calls.back().play);
}

// The mode decides what an event that asks for a rainy-day piece plays.
TEST_F(SchedulerCommands, RainModePicksARainyDayPiece) {
    const struct {
        bool rainy;
        const char* modeText;
        std::string played;
    } cases[] = {
        {true, "模式：雨天模式", TonePath("rain2")},
        {false, "模式：正常模式", TonePath("break")},
    };
    addRainPiece(TonePath("rain2"));
    std::int32_t time = 80000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modeText);
        add({"课间操", time, TonePath("break"), "5秒", "1", "1"});
        scheduler->setRainMode(c.rainy);
        const std::size_t before = player.plays().size();
        const auto views = passFor(20000);
        EXPECT_EQ(views.back().modeText, c.modeText);
        EXPECT_EQ(views.back().rainMode, c.rainy);
        ASSERT_EQ(player.plays().size(), before + 1);
        EXPECT_EQ(player.plays().back().path, c.played);
        time += 20;
    }
}

// The list shown (by the editor) plays from the next pass on: the event of the new list that
// falls due in that pass plays, the old list's does not.
TEST_F(SchedulerCommands, ShowListChangesTheListOfTheNextPass) {
    add({"周三夏令", 80005, TonePath("bell"), "3秒"});
    add({"周一冬令", 80005, TonePath("class"), "4秒", "1", "", "", "星期一", "冬令"});
    passFor(14400);  // to 08:00:04.4: nothing due yet
    ASSERT_TRUE(player.plays().empty());

    scheduler->showList("星期一", "冬令");
    EXPECT_EQ(scheduler->activeList().query, store::ListQuery("星期一", "冬令"));
    const auto views = passFor(3600);
    EXPECT_EQ(views.front().setWeekday, "星期一");
    EXPECT_EQ(views.front().seasonText, "时令：冬令");
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(player.plays()[0].path, TonePath("class"));
}

// The time of a pass is the value it is given: a scheduler on the machine's own clock (which
// only times the playbacks) plays the row due at the times it is given, on their date.
TEST_F(SchedulerCommands, APassTakesItsTimeAsAValue) {
    add({"上课", 80000, TonePath("bell"), "3秒"});
    const platform::Clock& machine = platform::DefaultClock();
    auto recording = std::make_unique<testing_support::RecordingPlayer>(
        machine, platform::audio::CapturingOutput(capture));
    testing_support::RecordingPlayer& played = *recording;
    auto at = [](int hour, int minute, int second) {
        platform::LocalDateTime t{2026, 12, 16, hour, minute, second};
        t.dayOfWeek = 4;  // a Wednesday
        return t;
    };
    chimeplan::Scheduler given(binding, std::move(recording), machine, at(7, 59, 58));
    given.showList("星期三", "夏令");

    const chimeplan::PassView before = given.pass(at(7, 59, 59));
    EXPECT_TRUE(played.plays().empty());
    EXPECT_EQ(before.clockText, "07:59:59");
    EXPECT_EQ(before.systemWeekday, "星期三");
    EXPECT_EQ(before.countdown, "1秒");
    EXPECT_EQ(before.nextEventName, "上课");

    // The event sounds in the pass of its own second.
    const chimeplan::PassView due = given.pass(at(8, 0, 0));
    ASSERT_EQ(played.plays().size(), 1u);
    EXPECT_EQ(played.plays()[0].path, TonePath("bell"));
    EXPECT_EQ(due.clockText, "08:00:00");
    EXPECT_EQ(due.countdown, "事件全部完成");

    given.pass(at(8, 0, 2));
    EXPECT_EQ(played.plays().size(), 1u);  // once only
}

}  // namespace
