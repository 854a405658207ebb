/*
 * Exercises RecordSet reading through the main-window ScheduleDb connection from the shared
 * fixture: the cursor walk, text and integer reads, reopening, failed opens and closing. It also
 * checks that ScheduleDb opens only an existing, valid database file and never creates or removes
 * one. Finally, an account limited to reading the file runs in step with the parent, and must see
 * each row the parent commits between its queries.
 */
#include "platform/run_directory.h"
#include "store/connection_texts.h"
#include "store/schedule_db.h"
#include "store/sql_texts.h"
#include "tests/store/schedule_database.h"
#include "tests/support/reader_account.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using store_testing::Event;
using store_testing::ScheduleDatabaseTest;

// SetUp inserts three Wednesday summer events out of time order, plus one neighbour on another
// weekday and one in another season that the list must leave out. 播放次数 is given as text for two
// events and as an integer for the third.
class RecordSetTest : public ScheduleDatabaseTest {
protected:
    void SetUp() override {
        ScheduleDatabaseTest::SetUp();
        // Out of time order, with neighbours of another weekday and another season.
        for (const Event& e : std::vector<Event>{
                 {"下课", std::int64_t{94500}, "星期三", "夏令", "215秒", std::string("3")},
                 {"上课", std::int64_t{80000}, "星期三", "夏令", "", std::string("123")},
                 {"放学", std::int64_t{235959}, "星期三", "夏令", "10", std::int64_t{2}},
                 {"别的日子", std::int64_t{90000}, "星期四", "夏令"},
                 {"别的时令", std::int64_t{90000}, "星期三", "冬令"},
             })
            ASSERT_TRUE(insert(e));
        // The set is bound to the reader connection before any test opens it. An unbound set
        // cannot open.
        ASSERT_TRUE(set_.bind(&reader_));
    }

    store::RecordSet set_;
};

// readText gives any field as text. NULL, field 9 (past fields 0 to 8) and field -1 all read as
// empty, as does any field once the cursor is past the last row.
TEST_F(RecordSetTest, WalksTheDayInTimeOrder) {
    ASSERT_TRUE(set_.open(store::ListQuery("星期三", "夏令")));
    struct Row {
        std::string name;
        std::int32_t time;
        std::string timeText;
        std::string duration;
        std::string plays;
    };
    const std::vector<Row> expected = {
        {"上课", 80000, "80000", "", "123"},
        {"下课", 94500, "94500", "215秒", "3"},
        {"放学", 235959, "235959", "10", "2"},
    };
    // The third moveNext still returns true, even though it steps past the last row. Only
    // pastLastRow tells that the walk is over, and only a further moveNext returns false.
    for (const Row& row : expected) {
        ASSERT_FALSE(set_.pastLastRow());
        // The -1 start shows whether a read left the target unwritten.
        std::int32_t time = -1;
        EXPECT_TRUE(set_.readInteger(1, time));
        EXPECT_EQ(time, row.time);
        EXPECT_EQ(set_.readText(0), row.name);
        EXPECT_EQ(set_.readText(1), row.timeText);
        EXPECT_EQ(set_.readText(3), row.duration);
        EXPECT_EQ(set_.readText(4), row.plays);
        EXPECT_EQ(set_.readText(5), "");  // NULL
        EXPECT_EQ(set_.readText(7), "星期三");
        EXPECT_EQ(set_.readText(8), "夏令");
        EXPECT_EQ(set_.readText(9), "");  // no such field
        EXPECT_EQ(set_.readText(-1), "");
        EXPECT_TRUE(set_.moveNext());
    }
    EXPECT_TRUE(set_.pastLastRow());
    EXPECT_FALSE(set_.moveNext());
    EXPECT_EQ(set_.readText(0), "");
}

// readInteger succeeds only when the value is an integer that fits 32 bits. Text that looks like a
// number, a real, NULL, a missing field or row, and 2147483648 all fail. The NUMERIC column's 5
// fails too, while the BIGINT column's 6 and an integer expression are read.
TEST_F(RecordSetTest, ReadsIntegersOnlyFromIntegerColumns) {
    struct Case {
        std::string sql;
        int field;
        std::optional<std::int32_t> value;  // nullopt: the read fails
    };
    // Integers stored in a column of another declared type do not count.
    ASSERT_TRUE(writer_.execute("create table 数值 (n NUMERIC, b BIGINT)"));
    ASSERT_TRUE(writer_.execute("insert into 数值 values (5, 6)"));
    // The suffix selects the single 下课 row.
    const std::string day = " from 夏令 where 事件名='下课'";
    const std::vector<Case> cases = {
        {"select 时刻" + day, 0, 94500},
        {"select 音乐时长" + day, 0, std::nullopt},  // '215秒' in a text column
        {"select 播放次数 from 夏令 where 事件名='上课'", 0, std::nullopt},  // '123', text
        {"select 晴0雨1" + day, 0, std::nullopt},                            // NULL
        {"select 时刻" + day, 1, std::nullopt},                              // no such field
        {"select 时刻+1" + day, 0, 94501},  // an expression holding an integer
        {"select '5'" + day, 0, std::nullopt},
        {"select 1.0" + day, 0, std::nullopt},
        {"select 2147483647" + day, 0, 2147483647},
        {"select -2147483648" + day, 0, -2147483647 - 1},
        {"select 2147483648" + day, 0, std::nullopt},  // beyond 32 bits
        {"select cast(时刻 as text)" + day, 0, std::nullopt},
        {"select 时刻 from 夏令 where 0", 0, std::nullopt},  // no row
        {"select n from 数值", 0, std::nullopt},
        {"select b from 数值", 0, 6},
    };
    // Every case reopens the same set, so each one also exercises replacing the previous result.
    for (const auto& c : cases) {
        ASSERT_TRUE(set_.open(c.sql)) << c.sql;
        // The -7 sentinel and value_or(-7) together check that a failed read leaves the target as
        // it was.
        std::int32_t target = -7;
        EXPECT_EQ(set_.readInteger(c.field, target), c.value.has_value()) << c.sql;
        EXPECT_EQ(target, c.value.value_or(-7)) << c.sql;
    }
}

// A set that was never opened behaves like an empty one. Closing twice does nothing more than
// closing once.
TEST_F(RecordSetTest, ClosedAndEmptySetsHaveNoRows) {
    std::int32_t target = -7;
    // Never opened.
    EXPECT_TRUE(set_.pastLastRow());
    EXPECT_FALSE(set_.moveNext());
    EXPECT_EQ(set_.readText(0), "");
    EXPECT_FALSE(set_.readInteger(1, target));

    // Opened on a day without events.
    ASSERT_TRUE(set_.open(store::ListQuery("星期日", "夏令")));
    EXPECT_TRUE(set_.isOpen());
    EXPECT_TRUE(set_.pastLastRow());
    EXPECT_FALSE(set_.moveNext());

    // Opened and closed again.
    ASSERT_TRUE(set_.open(store::ListQuery("星期三", "夏令")));
    set_.close();
    set_.close();
    EXPECT_FALSE(set_.isOpen());
    EXPECT_TRUE(set_.pastLastRow());
    EXPECT_FALSE(set_.readInteger(1, target));
    EXPECT_EQ(target, -7);
}

// Reopening puts the cursor back on the first row (上课 again after a moveNext). A failed open
// discards the previous result rather than keeping it: the set is left closed, with no rows and
// past its end.
TEST_F(RecordSetTest, ReopeningStartsAfreshAndAFailedOpenLeavesItClosed) {
    ASSERT_TRUE(set_.open(store::ListQuery("星期三", "夏令")));
    ASSERT_TRUE(set_.moveNext());
    ASSERT_TRUE(set_.open(store::ListQuery("星期三", "夏令")));
    EXPECT_EQ(set_.readText(0), "上课");
    EXPECT_EQ(set_.rowCount(), 3u);

    // The bad texts include an empty statement and a second statement after ';', and every one of
    // them must be refused.
    for (const char* bad :
         {"select nothing from 夏令", "selec 1", "", "select 1; delete from 夏令"}) {
        ASSERT_TRUE(set_.open(store::ListQuery("星期三", "夏令")));
        EXPECT_FALSE(set_.open(bad)) << bad;
        EXPECT_FALSE(set_.isOpen()) << bad;
        EXPECT_EQ(set_.rowCount(), 0u) << bad;
        EXPECT_TRUE(set_.pastLastRow()) << bad;
    }
    // The statement after the ';' never ran.
    EXPECT_EQ(column0("select count(*) from 夏令"), std::vector<std::string>{"5"});
}

// bind(nullptr) fails and leaves the set unable to open. Closing the connection a set is bound to
// makes its later opens fail.
TEST_F(RecordSetTest, NeedsAnOpenConnection) {
    store::RecordSet unbound;
    EXPECT_FALSE(unbound.bind(nullptr));
    EXPECT_FALSE(unbound.open("select 1"));

    reader_.close();
    EXPECT_FALSE(set_.open("select 1"));
    EXPECT_FALSE(set_.isOpen());
}

// A missing file, a missing folder, 4096 bytes of 'x' and a short header text all fail to open.
TEST(ScheduleDb, OpensOnlyAnExistingDatabase) {
    testing_support::TempRunDirectory run;
    const std::filesystem::path database = run.createScheduleDatabase();
    run.writeFile("db/garbage.mdb", std::string(4096, 'x'));
    run.writeFile("db/short.mdb", "Standard Jet DB");
    struct Case {
        std::filesystem::path file;
        bool opens;
    };
    const std::vector<Case> cases = {
        {database, true},
        {run / "db/missing.mdb", false},
        {run / "missing/事件列表.mdb", false},
        {run / "db/garbage.mdb", false},
        {run / "db/short.mdb", false},
    };
    for (const auto& c : cases) {
        // The file's existence is recorded before the open, so the check after it can show the
        // open neither created nor removed the file.
        const bool existed = std::filesystem::exists(c.file);
        store::ScheduleDb db;
        EXPECT_EQ(db.open(c.file.string()), c.opens) << c.file;
        EXPECT_EQ(db.isOpen(), c.opens) << c.file;
        // connectionText is set from the path whether or not the open succeeded.
        EXPECT_EQ(db.connectionText(), store::ScheduleConnectionText(c.file.string()));
        EXPECT_EQ(std::filesystem::exists(c.file), existed) << c.file;
    }
}

// The operator outside the data's group may read the schedule but not write it. The main window's
// connection opens read-only and follows what a member of the group commits: while nothing else
// has the file open (no WAL files can be made, so each query reads the file afresh) and while
// another connection holds it open.
TEST_F(RecordSetTest, AnAccountThatMayOnlyReadFollowsCommittedChanges) {
    // Both connections are closed first, so no -wal file exists when the file is shared read-only.
    writer_.close();
    reader_.close();
    namespace fs = std::filesystem;
    ASSERT_FALSE(fs::exists(path_ + "-wal"));
    const fs::path folder = run_ / "db";
    testing_support::ReaderAccount::ShareReadOnly(run_.path(), {folder}, {path_});

    // The account opens the database through its own RunDirectory and counts the Wednesday summer
    // rows three times, waiting for the parent before the second and third counts. "345" is the
    // three SetUp rows, then one more after 午休 and one more after 晚自习, since Event defaults to 星期三
    // and 夏令.
    testing_support::ReaderAccount account(
        [&](testing_support::ReaderAccount& self) -> std::string {
            store::ScheduleDb db;
            if (!db.open(platform::RunDirectory() + std::string(store::kScheduleDatabase)))
                return "the database did not open";
            if (!db.isReadOnly()) return "the connection claims it can write";
            store::RecordSet rows;
            rows.bind(&db);
            std::string seen;
            for (int step = 0; step < 3; ++step) {
                if (step > 0) self.waitForParent();
                if (!rows.open(store::ListQuery("星期三", "夏令"))) return "a query failed";
                seen += std::to_string(rows.rowCount());
            }
            return seen == "345" ? std::string() : "rows seen after each step: " + seen;
        });

    // A member of the group adds a row and closes its connection, then adds another and keeps
    // its connection open.
    const std::vector<fs::path> shared{folder, fs::path(path_)};
    // Each round runs in the same order: wait until the account is paused, give write access back,
    // commit a row, share read-only again, then resume the account.
    ASSERT_TRUE(account.paused());
    testing_support::ReaderAccount::Restore(shared);
    ASSERT_TRUE(writer_.open(path_));
    ASSERT_TRUE(insert({"午休", std::int64_t{120000}}));
    writer_.close();
    testing_support::ReaderAccount::ShareReadOnly(run_.path(), {folder}, {path_});
    account.resume();

    ASSERT_TRUE(account.paused());
    testing_support::ReaderAccount::Restore(shared);
    ASSERT_TRUE(writer_.open(path_));
    ASSERT_TRUE(insert({"晚自习", std::int64_t{190000}}));
    // This time the writer stays open, so the -wal and -shm paths are shared read-only along with
    // the database.
    testing_support::ReaderAccount::ShareReadOnly(run_.path(), {folder},
                                                  {path_, path_ + "-wal", path_ + "-shm"});
    account.resume();

    EXPECT_EQ(account.result(), "");
    // The writer is closed only after the account has reported its result.
    writer_.close();
    testing_support::ReaderAccount::Restore({folder, fs::path(path_)});
}

}  // namespace
