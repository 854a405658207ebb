// The school calendar's rule for a date, read from a real schedule database: the shortest
// covering range wins, equal ranges go to the highest id, an empty end date is the start date,
// and entries that cannot be used are passed over and reported.

#include "store/school_calendar.h"
#include "tests/store/schedule_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using store::DayPlan;

class SchoolCalendar : public store_testing::ScheduleDatabaseTest {
protected:
    // Adds an entry; end, weekday and season may be NULL (nullopt-like monostate).
    void addEntry(store::SqlValue start, store::SqlValue end, store::SqlValue plan,
                  store::SqlValue weekday, store::SqlValue season, const std::string& note) {
        ASSERT_TRUE(writer_.execute(
            "INSERT INTO 校历 (开始日期,结束日期,安排,星期,时令,说明) VALUES (?,?,?,?,?,?)",
            {start, end, plan, weekday, season, note}))
            << writer_.lastError();
    }

    store::CalendarDay day(const std::string& date) {
        store::RecordSet records;
        records.bind(&reader_);
        return store::ReadCalendarDay(records, date);
    }
};

const store::SqlValue kNull{};
std::string S(const char* text) {
    return text;
}

TEST_F(SchoolCalendar, ResolvesEachDateByTheShortestCoveringEntry) {
    addEntry(S("2026-10-01"), S("2026-10-07"), S("停铃"), kNull, kNull, "国庆节");          // 1
    addEntry(S("2026-10-03"), S(""), S("按星期"), S("星期五"), S(""), "调休");              // 2
    addEntry(S("2026-10-03"), kNull, S("按时令"), kNull, S("夏考1"), "考试");               // 3
    addEntry(S("2026-09-01"), S("2027-01-31"), S("按时令"), kNull, S("冬令"), "");          // 4
    addEntry(S("2026-10-08"), S("2026-10-09"), S("按星期"), S("星期一"), kNull, "补课");    // 5
    addEntry(S("2026-10-06"), S("2026-10-07"), S("按星期"), S("星期日"), S("夏令"), "补");  // 6
    // Entries that cannot be used, all covering 2026-10-15 by their text or their intent.
    addEntry(S("2026-10-1"), S("2026-10-20"), S("停铃"), kNull, kNull, "短日期");   // 7
    addEntry(S("2026-10-20"), S("2026-10-10"), S("停铃"), kNull, kNull, "倒序");    // 8
    addEntry(S("2026-10-15"), kNull, S("放假"), kNull, kNull, "未知安排");          // 9
    addEntry(S("2026-10-15"), kNull, S("按星期"), S("星期八"), kNull, "错星期");    // 10
    addEntry(S("2026-10-15"), S(""), S("按时令"), kNull, kNull, "缺时令");          // 11
    addEntry(S("2026-02-30"), S("2026-10-20"), S("停铃"), kNull, kNull, "无此日");  // 12
    addEntry(std::int64_t{20261015}, kNull, S("停铃"), kNull, kNull, "数字日期");   // 13

    struct Case {
        const char* date;
        DayPlan plan;
        const char* weekday;
        const char* season;
        std::int64_t id;
    };
    const std::vector<Case> cases = {
        {"2026-08-31", DayPlan::kNormal, "", "", 0},             // before every entry
        {"2026-10-01", DayPlan::kSilent, "", "", 1},             // the week inside the long range
        {"2026-10-03", DayPlan::kSeason, "", "夏考1", 3},        // one-day entries: the higher id
        {"2026-10-04", DayPlan::kSilent, "", "", 1},             //
        {"2026-10-06", DayPlan::kWeekday, "星期日", "夏令", 6},  // two days beat seven
        {"2026-10-08", DayPlan::kWeekday, "星期一", "", 5},      // no season: the current one
        {"2026-10-15", DayPlan::kSeason, "", "冬令", 4},         // the broken ones are passed over
        {"2027-01-31", DayPlan::kSeason, "", "冬令", 4},         // the end date is included
        {"2027-02-01", DayPlan::kNormal, "", "", 0},
    };
    for (const Case& c : cases) {
        const store::DayArrangement got = day(c.date).arrangement;
        EXPECT_EQ(got.plan, c.plan) << c.date;
        EXPECT_EQ(got.weekday, c.weekday) << c.date;
        EXPECT_EQ(got.season, c.season) << c.date;
        EXPECT_EQ(got.entryId, c.id) << c.date;
    }
    EXPECT_EQ(day("2026-10-01").arrangement.note, "国庆节");

    // Every broken entry is reported on any date, with the reason of its kind.
    const struct {
        std::int64_t id;
        const char* reasonPart;
    } broken[] = {{7, "日期"},  {8, "结束日期早于开始日期"},
                  {9, "安排"},  {10, "星期"},
                  {11, "时令"}, {12, "日期"},
                  {13, "日期"}};
    for (const char* date : {"2026-10-15", "2027-06-01"}) {
        const std::vector<store::BrokenEntry> got = day(date).broken;
        ASSERT_EQ(got.size(), std::size(broken)) << date;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, broken[i].id) << date;
            EXPECT_NE(got[i].reason.find(broken[i].reasonPart), std::string::npos)
                << got[i].id << ": " << got[i].reason;
        }
    }
}

TEST_F(SchoolCalendar, AMissingTableIsANormalDay) {
    ASSERT_TRUE(writer_.execute("DROP TABLE 校历"));
    const store::CalendarDay got = day("2026-10-01");
    EXPECT_EQ(got.arrangement.plan, DayPlan::kNormal);
    EXPECT_TRUE(got.broken.empty());
}

// The pass looks at the calendar about once a second but reads it only when something may have
// changed: every kind of change must still show at the next look.
TEST_F(SchoolCalendar, TheDayReaderSeesEveryChangeAtTheNextLook) {
    store::CalendarDayReader reader;
    reader.bind(&reader_);
    EXPECT_EQ(reader.readDay("2026-10-01").arrangement.plan, DayPlan::kNormal);

    // Another connection's commit.
    addEntry(S("2026-10-01"), kNull, S("停铃"), kNull, kNull, "国庆节");
    EXPECT_EQ(reader.readDay("2026-10-01").arrangement.plan, DayPlan::kSilent);
    // Another date.
    EXPECT_EQ(reader.readDay("2026-10-02").arrangement.plan, DayPlan::kNormal);
    // A change through the reader's own connection.
    ASSERT_EQ(sqlite3_exec(reader_.handle(),
                           "UPDATE 校历 SET 结束日期 = '2026-10-07' WHERE 开始日期 = '2026-10-01'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(reader.readDay("2026-10-02").arrangement.plan, DayPlan::kSilent);
    // An entry broken by an edit is passed over and named.
    ASSERT_TRUE(writer_.execute("UPDATE 校历 SET 安排 = '放假'"));
    const store::CalendarDay broken = reader.readDay("2026-10-02");
    EXPECT_EQ(broken.arrangement.plan, DayPlan::kNormal);
    EXPECT_EQ(broken.broken.size(), 1u);
}

TEST_F(SchoolCalendar, ADayThatCouldNotBeReadIsReadAgain) {
    addEntry(S("2026-10-01"), kNull, S("停铃"), kNull, kNull, "国庆节");
    store::CalendarDayReader reader;
    reader.bind(&reader_);
    // The read is refused while nothing in the database changes (here by an authorizer that
    // denies the calendar, as a transient failure would): the day reads as a normal day, so the
    // bells are never silenced by a calendar out of reach, and nothing of it is kept.
    const auto denyCalendar = [](void*, int action, const char* table, const char*, const char*,
                                 const char*) {
        return action == SQLITE_READ && table && std::string(table) == "校历" ? SQLITE_DENY
                                                                              : SQLITE_OK;
    };
    sqlite3_set_authorizer(reader_.handle(), denyCalendar, nullptr);
    const store::CalendarDay refused = reader.readDay("2026-10-01");
    EXPECT_FALSE(refused.read);
    EXPECT_EQ(refused.arrangement.plan, DayPlan::kNormal);
    sqlite3_set_authorizer(reader_.handle(), nullptr, nullptr);

    EXPECT_EQ(reader.readDay("2026-10-01").arrangement.plan, DayPlan::kSilent);
}

}  // namespace
