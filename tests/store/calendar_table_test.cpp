// The school calendar's table as the calendar window and the imports write it, on a real
// schedule database: entries come back in date order, each write reaches exactly its entry, a
// batch is all or nothing, and an account that may only read is refused for lack of permission.

#include "store/calendar_table.h"
#include "platform/run_directory.h"
#include "store/connection_texts.h"
#include "tests/plugins/outsider.h"
#include "tests/store/schedule_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using store::CalendarEntry;

class CalendarTable : public store_testing::ScheduleDatabaseTest {
protected:
    store::CalendarTable table{platform::RunDirectory() + std::string(store::kScheduleDatabase)};

    // The stored entries as "start|end|plan|weekday|season|note", in the table's order.
    std::vector<std::string> stored() {
        std::vector<std::string> rows;
        const auto entries = table.entries();
        EXPECT_TRUE(entries.has_value());
        for (const CalendarEntry& e : entries.value_or(std::vector<CalendarEntry>{}))
            rows.push_back(e.startDate + "|" + e.endDate + "|" + e.plan + "|" + e.weekday + "|" +
                           e.season + "|" + e.note);
        return rows;
    }
};

const CalendarEntry kHoliday{0, "2026-10-01", "2026-10-07", "停铃", "", "", "国庆节"};
const CalendarEntry kMakeUp{0, "2026-10-10", "", "按星期", "星期五", "", "调休"};
const CalendarEntry kExams{0, "2026-10-12", "2026-10-16", "按时令", "", "夏考1", "期末考试"};

TEST_F(CalendarTable, ReadsEveryEntryByStartDateThenId) {
    // Written out of order, one with NULLs and one whose date is a number, as any SQLite tool
    // could leave them.
    ASSERT_TRUE(
        writer_.execute("INSERT INTO 校历 (开始日期,安排,说明) VALUES ('2026-10-12',"
                        "'停铃','后')"));
    ASSERT_TRUE(writer_.execute("INSERT INTO 校历 (开始日期,安排) VALUES (20261001,'停铃')"));
    ASSERT_TRUE(
        writer_.execute("INSERT INTO 校历 (开始日期,结束日期,安排,星期,时令,说明) VALUES "
                        "('2026-10-01','2026-10-07','停铃',NULL,NULL,'国庆节')"));
    ASSERT_TRUE(
        writer_.execute("INSERT INTO 校历 (开始日期,安排,说明) VALUES ('2026-10-01',"
                        "'停铃','同一天，后加')"));

    const auto entries = table.entries();
    ASSERT_TRUE(entries.has_value());
    std::vector<std::int64_t> ids;
    for (const CalendarEntry& e : *entries)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 4, 1, 2}));
    EXPECT_EQ(stored(), (std::vector<std::string>{"2026-10-01|2026-10-07|停铃|||国庆节",
                                                  "2026-10-01||停铃|||同一天，后加",
                                                  "2026-10-12||停铃|||后", "20261001||停铃|||"}));
}

TEST_F(CalendarTable, WritesReachExactlyTheirEntry) {
    const store::CalendarWrite first = table.insert(kHoliday);
    const store::CalendarWrite second = table.insert(kMakeUp);
    ASSERT_TRUE(first.written) << first.error;
    ASSERT_TRUE(second.written) << second.error;
    EXPECT_NE(first.id, second.id);

    CalendarEntry changed = kExams;
    changed.id = first.id;
    EXPECT_TRUE(table.update(changed).written);
    EXPECT_EQ(stored(), (std::vector<std::string>{"2026-10-10||按星期|星期五||调休",
                                                  "2026-10-12|2026-10-16|按时令||夏考1|期末考试"}));

    EXPECT_TRUE(table.remove(second.id).written);
    EXPECT_EQ(stored(), std::vector<std::string>{"2026-10-12|2026-10-16|按时令||夏考1|期末考试"});

    // An entry deleted meanwhile (by another window, say) is neither changed nor deleted again.
    const store::CalendarWrite gone = table.remove(second.id);
    EXPECT_FALSE(gone.written);
    EXPECT_FALSE(gone.permissionRefused);
    EXPECT_TRUE(gone.entryMissing);
    changed.id = second.id;
    EXPECT_TRUE(table.update(changed).entryMissing);
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(CalendarTable, ADatabaseWithoutTheTableGetsItWithTheFirstEntry) {
    ASSERT_TRUE(writer_.execute("DROP TABLE 校历"));
    EXPECT_FALSE(table.entries().has_value());
    ASSERT_TRUE(table.insert(kHoliday).written);
    EXPECT_EQ(stored(), std::vector<std::string>{"2026-10-01|2026-10-07|停铃|||国庆节"});
}

TEST_F(CalendarTable, ABatchIsWrittenWholeOrNotAtAll) {
    ASSERT_TRUE(table.insert(kHoliday).written);
    // The database refuses one entry of the batch.
    ASSERT_TRUE(
        writer_.execute("CREATE TRIGGER 拒绝 BEFORE INSERT ON 校历 WHEN NEW.说明 = '坏' "
                        "BEGIN SELECT RAISE(ABORT, '这一条不要'); END"));
    CalendarEntry refused = kExams;
    refused.note = "坏";
    const store::CalendarWrite failed = table.insertAll({kMakeUp, refused, kExams});
    EXPECT_FALSE(failed.written);
    EXPECT_FALSE(failed.permissionRefused);
    EXPECT_NE(failed.error.find("这一条不要"), std::string::npos) << failed.error;
    EXPECT_EQ(stored(), std::vector<std::string>{"2026-10-01|2026-10-07|停铃|||国庆节"});

    const store::CalendarWrite done = table.insertAll({kMakeUp, kExams});
    EXPECT_TRUE(done.written) << done.error;
    EXPECT_EQ(stored(), (std::vector<std::string>{"2026-10-01|2026-10-07|停铃|||国庆节",
                                                  "2026-10-10||按星期|星期五||调休",
                                                  "2026-10-12|2026-10-16|按时令||夏考1|期末考试"}));
}

TEST_F(CalendarTable, AnAccountThatMayOnlyReadIsRefusedForPermission) {
    const store::CalendarWrite first = table.insert(kHoliday);
    ASSERT_TRUE(first.written);
    const std::vector<std::string> before = stored();
    // No connection of a group member stays open: the folder holds the database file alone.
    writer_.close();
    reader_.close();
    EXPECT_TRUE(table.canChange());
    {
        plugin_testing::WritesLocked locked(run_.path(), {run_ / "db", path_});
        plugin_testing::Outsider outsider;
        EXPECT_FALSE(table.canChange());
        CalendarEntry changed = kExams;
        changed.id = first.id;
        const store::CalendarWrite writes[] = {table.insert(kMakeUp), table.update(changed),
                                               table.remove(first.id),
                                               table.insertAll({kMakeUp, kExams})};
        for (const store::CalendarWrite& write : writes) {
            EXPECT_FALSE(write.written);
            EXPECT_TRUE(write.permissionRefused) << write.error;
        }
        EXPECT_EQ(stored(), before);
    }
    EXPECT_EQ(stored(), before);
}

}  // namespace
