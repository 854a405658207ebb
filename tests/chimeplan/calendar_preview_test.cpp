// The preview of the days ahead against a real schedule database: what each date plays under the
// school calendar, and the school days on which no bell would ring.

#include "chimeplan/calendar/calendar_preview.h"
#include "store/calendar_table.h"
#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "tests/support/calendar_rows.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class CalendarPreview : public ::testing::Test {
protected:
    CalendarPreview() : path(run.createScheduleDatabase().string()) {
        EXPECT_TRUE(sql.open(path));
        EXPECT_TRUE(database.open(path));
    }

    // The entries as the calendar window reads them; none when the table cannot be read.
    std::vector<store::CalendarEntry> entries() const {
        return store::CalendarTable(path).entries().value_or(std::vector<store::CalendarEntry>{});
    }

    void addEvent(const std::string& weekday, const std::string& season, std::int32_t time,
                  const std::string& skip = "") {
        ASSERT_TRUE(
            sql.execute("INSERT INTO 夏令 (事件名,时刻,星期,时令,是否播放) VALUES "
                        "('铃',?,?,?,?)",
                        {std::int64_t{time}, weekday, season, skip}))
            << sql.lastError();
    }

    void addEntry(const std::string& start, const std::string& end, const std::string& plan,
                  const std::string& weekday, const std::string& season, const std::string& note) {
        ASSERT_TRUE(
            testing_support::InsertCalendarRow(sql, {start, end, plan, weekday, season, note}));
    }

    // The preview of the seven days from Monday 2026-09-28 on.
    std::vector<chimeplan::PreviewDay> week() {
        const int monday = chimeplan::DayNumber({2026, 9, 28, 0, 0, 0, 0, 2});
        return chimeplan::PreviewCalendar(database, entries(), monday, 7, "夏令");
    }

    testing_support::TempRunDirectory run;
    std::string path;
    store::SqlStatement sql;
    store::ScheduleDb database;
};

TEST_F(CalendarPreview, EachDatePlaysItsListAsTheCalendarArrangesIt) {
    for (const char* weekday : {"星期一", "星期二", "星期三", "星期四", "星期五"}) {
        addEvent(weekday, "夏令", 80000);
        addEvent(weekday, "夏令", 163000);
    }
    addEvent("星期五", "夏令", 120000, "1");  // skipped: does not ring
    addEvent("星期五", "夏令", 256000);       // not a time of day: never rings
    addEvent("星期三", "夏考1", 90000);
    addEntry("2026-09-30", "", "按时令", "", "夏考1", "期末考试");
    addEntry("2026-10-01", "2026-10-03", "停铃", "", "", "国庆节");
    addEntry("2026-10-04", "", "按星期", "星期五", "", "调休");

    const auto days = week();
    ASSERT_EQ(days.size(), 7u);
    struct Expected {
        const char* date;
        const char* weekday;
        bool silent;
        const char* listWeekday;
        const char* listSeason;
        int events;
        const char* first;
        const char* last;
        const char* note;
    };
    const Expected expected[] = {
        {"2026-09-28", "星期一", false, "星期一", "夏令", 2, "08:00:00", "16:30:00", ""},
        {"2026-09-29", "星期二", false, "星期二", "夏令", 2, "08:00:00", "16:30:00", ""},
        {"2026-09-30", "星期三", false, "星期三", "夏考1", 1, "09:00:00", "09:00:00", "期末考试"},
        {"2026-10-01", "星期四", true, "", "", 0, "", "", "国庆节"},
        {"2026-10-02", "星期五", true, "", "", 0, "", "", "国庆节"},
        {"2026-10-03", "星期六", true, "", "", 0, "", "", "国庆节"},
        {"2026-10-04", "星期日", false, "星期五", "夏令", 2, "08:00:00", "16:30:00", "调休"},
    };
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(expected[i].date);
        EXPECT_EQ(days[i].date, expected[i].date);
        EXPECT_EQ(days[i].weekday, expected[i].weekday);
        EXPECT_EQ(days[i].silent, expected[i].silent);
        EXPECT_EQ(days[i].listWeekday, expected[i].listWeekday);
        EXPECT_EQ(days[i].listSeason, expected[i].listSeason);
        EXPECT_EQ(days[i].eventCount, expected[i].events);
        EXPECT_EQ(days[i].firstTime, expected[i].first);
        EXPECT_EQ(days[i].lastTime, expected[i].last);
        EXPECT_EQ(days[i].note, expected[i].note);
        // Holidays are meant to be silent; every school day here rings.
        EXPECT_FALSE(days[i].schoolDayWithoutBells);
    }
}

TEST_F(CalendarPreview, MarksSchoolDaysOnWhichNoBellWouldRing) {
    addEvent("星期一", "夏令", 80000);
    addEvent("星期二", "夏令", 80000, "1");  // its only event is skipped
    // Wednesday and Thursday have no list in 夏令; Friday's list is in a season nobody named.
    addEvent("星期五", "冬令", 80000);
    addEntry("2026-09-30", "", "停铃", "", "", "运动会");        // meant to be silent
    addEntry("2026-10-03", "", "按星期", "星期三", "", "调休");  // a make-up day with no list
    addEntry("2026-10-04", "", "按时令", "", "冬季", "");        // a season without a list

    const auto days = week();
    ASSERT_EQ(days.size(), 7u);
    const bool marked[] = {false, true, false, true, true, true, true};
    for (std::size_t i = 0; i < days.size(); ++i) {
        SCOPED_TRACE(days[i].date);
        EXPECT_EQ(days[i].schoolDayWithoutBells, marked[i]);
    }
    // A weekend without an entry is no school day.
    const auto following = chimeplan::PreviewCalendar(
        database, entries(), chimeplan::DayNumber({2026, 10, 10, 0, 0, 0, 0, 7}), 2, "夏令");
    EXPECT_FALSE(following[0].schoolDayWithoutBells);
    EXPECT_FALSE(following[1].schoolDayWithoutBells);
}

TEST_F(CalendarPreview, BrokenEntriesAndAMissingCalendarLeaveTheDaysAsTheyAre) {
    addEvent("星期一", "夏令", 80000);
    addEntry("2026-09-28", "", "放假", "", "", "写错的安排");
    EXPECT_FALSE(week()[0].silent);
    EXPECT_EQ(week()[0].eventCount, 1);

    ASSERT_TRUE(sql.execute("DROP TABLE 校历", {})) << sql.lastError();
    const auto days = week();
    EXPECT_EQ(days[0].listWeekday, "星期一");
    EXPECT_EQ(days[0].eventCount, 1);
    EXPECT_TRUE(days[1].schoolDayWithoutBells);
}

}  // namespace
