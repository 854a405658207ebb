// The school calendar through the scheduler: days run one after the other, each around its
// morning bell, with the list the date plays. Every weekday of every season has a bell file of
// its own, so what played names the list. Real database and settings file, the real countdown
// plug-in and the real MP3 player into a capturing output; the clock is the test's.

#include "chimeplan/scheduler/weekday.h"
#include "platform/gbk.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/calendar_rows.h"

#include <filesystem>

namespace {

using testing_support::TonePath;

namespace fs = std::filesystem;

class SchoolCalendarRun : public testing_support::ScheduleFixture {
protected:
    SchoolCalendarRun() {
        writeSettings("");
        for (const char* season : {"夏令", "夏考1", "冬令"})
            for (std::string_view weekday : chimeplan::kWeekdayNames)
                addBell(80000, std::string(weekday), season);
    }

    void writeSettings(const std::string& more) {
        run.writeFile("setup/pz.ini",
                      platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n" + more).value());
    }

    // A bell of one list: the test tone under the list's name.
    void addBell(std::int32_t time, const std::string& weekday, const std::string& season) {
        const fs::path link = run.path() / "ls/music" / (weekday + "-" + season + ".mp3");
        if (!fs::exists(link)) fs::create_symlink(TonePath("bell"), link);
        add({"铃", time, link.string(), "1秒", "1", "", "", weekday, season});
    }

    void addEntry(const std::string& start, const std::string& end, const std::string& plan,
                  const std::string& weekday, const std::string& season, const std::string& note) {
        ASSERT_TRUE(
            testing_support::InsertCalendarRow(sql, {start, end, plan, weekday, season, note}));
    }

    // A scheduler started at the clock's now as the program starts, recording what it plays.
    void start() {
        auto recording = std::make_unique<testing_support::RecordingPlayer>(
            clock, platform::audio::CapturingOutput(capture));
        recorder_ = recording.get();
        scheduler = std::make_unique<chimeplan::Scheduler>(binding, std::move(recording), clock,
                                                           clock.now());
    }

    struct Run {
        std::vector<std::string> played;  // the bells' file names, without ".mp3"
        chimeplan::PassView view;         // the last pass's
    };

    // Passes every 900 ms for the time given; what played meanwhile.
    Run passesFor(int totalMs) {
        Run result;
        const std::size_t before = recorder_->calls.size();
        for (int elapsed = 0; elapsed < totalMs; elapsed += 900) {
            clock.advance(std::chrono::milliseconds(900));
            result.view = scheduler->pass(clock.now());
        }
        for (std::size_t c = before; c < recorder_->calls.size(); ++c)
            if (recorder_->calls[c].play)
                result.played.push_back(fs::path(recorder_->calls[c].path).stem().string());
        return result;
    }

    // From 07:59:50 of the date to 08:00:05: the morning bell.
    Run morningOf(int month, int day) {
        clock.set(2026, month, day, 7, 59, 50);
        return passesFor(15000);
    }

    testing_support::RecordingPlayer* recorder_ = nullptr;
};

using Played = std::vector<std::string>;

TEST_F(SchoolCalendarRun, AMonthOfHolidaysMakeUpDaysExamsAndASeasonByDate) {
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    addEntry("2026-10-10", "", "按星期", "星期五", "", "调休");
    addEntry("2026-10-12", "2026-10-16", "按时令", "", "夏考1", "期末考试");
    addEntry("2026-10-19", "2027-01-31", "按时令", "", "冬令", "");
    addEntry("2026-10-21", "", "按星期", "星期八", "", "写错的星期");  // 5: passed over
    addEntry("2026/10/22", "", "停铃", "", "", "写错的日期");          // 6: passed over
    clock.set(2026, 9, 30, 7, 0, 0);
    start();

    const struct {
        int month, day;
        const char* played;  // the list whose bell plays; empty: none
        const char* today;
    } days[] = {
        {9, 30, "星期三-夏令", ""},
        {10, 1, "", "今日停铃：国庆节"},
        {10, 4, "", "今日停铃：国庆节"},
        {10, 7, "", "今日停铃：国庆节"},
        {10, 8, "星期四-夏令", ""},
        {10, 9, "星期五-夏令", ""},
        {10, 10, "星期五-夏令", "今日按星期五的时刻表：调休"},  // a Saturday
        {10, 11, "星期日-夏令", ""},
        {10, 12, "星期一-夏考1", "今日时令 夏考1：期末考试"},
        {10, 16, "星期五-夏考1", "今日时令 夏考1：期末考试"},
        {10, 17, "星期六-夏令", ""},
        {10, 19, "星期一-冬令", "今日时令 冬令"},
        {10, 21, "星期三-冬令", "今日时令 冬令"},
        {10, 22, "星期四-冬令", "今日时令 冬令"},
    };
    for (const auto& d : days) {
        const Run got = morningOf(d.month, d.day);
        const std::string date = std::to_string(d.month) + "-" + std::to_string(d.day);
        EXPECT_EQ(got.played, std::string(d.played).empty() ? Played{} : Played{d.played}) << date;
        EXPECT_EQ(got.view.todayText, d.today) << date;
        EXPECT_EQ(got.view.calendarProblems,
                  "校历第5条无法使用：按星期没有写对星期（星期一到星期日）；"
                  "校历第6条无法使用：日期不对，应写成 2026-10-01 这样")
            << date;
    }
    // A silent day still shows what comes next.
    clock.set(2026, 10, 2, 7, 59, 0);
    const Run silent = passesFor(5000);
    EXPECT_EQ(silent.view.nextEventName, "铃");
    EXPECT_NE(silent.view.countdown, "事件全部完成");
}

// The list the operator shows plays at once and holds until midnight; the evening's last bell
// still comes from it, the first bell after midnight from the new date's list.
TEST_F(SchoolCalendarRun, AListShownHoldsUntilMidnight) {
    addBell(235959, "星期一", "冬令");
    addBell(5, "星期五", "夏令");
    clock.set(2026, 10, 8, 7, 0, 0);  // a Thursday
    start();
    scheduler->showList("星期一", "冬令");
    EXPECT_EQ(morningOf(10, 8).played, Played{"星期一-冬令"});
    clock.set(2026, 10, 8, 23, 59, 50);
    const Run midnight = passesFor(20000);
    EXPECT_EQ(midnight.played, (Played{"星期一-冬令", "星期五-夏令"}));
    EXPECT_EQ(midnight.view.setWeekday, "星期五");
    EXPECT_EQ(midnight.view.seasonText, "时令：夏令");
}

// An entry saved while the program runs applies at the next pass.
TEST_F(SchoolCalendarRun, AnEntrySavedDuringTheDayAppliesAtOnce) {
    clock.set(2026, 10, 8, 7, 59, 30);
    start();
    passesFor(5000);
    addEntry("2026-10-08", "", "停铃", "", "", "");
    const Run got = passesFor(30000);
    EXPECT_TRUE(got.played.empty());
    EXPECT_EQ(got.view.todayText, "今日停铃");
}

// With 零点切换=0 the list of start-up stays over midnight; the calendar applies to the day of
// start-up only.
TEST_F(SchoolCalendarRun, WithoutTheMidnightChangeTheListOfStartUpStays) {
    writeSettings("[校历]\r\n零点切换=0\r\n");
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    addEntry("2026-10-12", "2026-10-16", "按时令", "", "夏考1", "期末考试");
    clock.set(2026, 10, 6, 7, 0, 0);  // a Tuesday of the holiday
    start();
    EXPECT_TRUE(morningOf(10, 6).played.empty());
    for (int day : {8, 12}) {
        const Run got = morningOf(10, day);
        EXPECT_EQ(got.played, Played{"星期二-夏令"}) << day;
        EXPECT_EQ(got.view.todayText, "") << day;
    }
}

// A database from before the calendar gets its table at start-up, and plays as it did.
TEST_F(SchoolCalendarRun, StartUpAddsTheTableToAnOlderDatabase) {
    ASSERT_TRUE(sql.execute("DROP TABLE 校历"));
    clock.set(2026, 10, 8, 7, 0, 0);
    start();
    EXPECT_TRUE(sql.execute("SELECT count(*) FROM 校历")) << sql.lastError();
    EXPECT_EQ(morningOf(10, 8).played, Played{"星期四-夏令"});
}

}  // namespace
