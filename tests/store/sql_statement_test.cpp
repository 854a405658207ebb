/*
 * Runs SqlStatement and RecordSet against a schedule database from ScheduleDatabaseTest, which
 * gives a writer_ and a reader_ connection plus column0, the first field of each row. The tests
 * cover bound values, one statement per execute, transactions, reads during an open write, quoted
 * season names and season copies.
 */
#include "store/sql_statement.h"
#include "store/connection_texts.h"
#include "store/schedule_db.h"
#include "store/sql_texts.h"
#include "tests/store/schedule_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using store_testing::Event;
using store_testing::ScheduleDatabaseTest;
using Rows = std::vector<std::string>;

using SqlStatementTest = ScheduleDatabaseTest;

TEST_F(SqlStatementTest, BindsEveryKindOfValue) {
    ASSERT_TRUE(writer_.execute(
        "insert into 夏令 (事件名,时刻,文件路径,音乐时长) values (?,?,?,?)",
        {std::string("it's; drop table 夏令"), std::int64_t{80000}, std::monostate{}, 2.5}))
        << writer_.lastError();
    // Joining the fields shows each bound value as stored: the quote and semicolon stay plain
    // text, the integer and real read back as 80000 and 2.5, and monostate binds NULL, so typeof
    // gives null.
    EXPECT_EQ(column0("select 事件名 || '|' || 时刻 || '|' || typeof(文件路径) || '|' || 音乐时长 "
                      "from 夏令"),
              Rows{"it's; drop table 夏令|80000|null|2.5"});

    // A count of values that does not fit the statement is refused.
    EXPECT_FALSE(writer_.execute("insert into 夏令 (事件名) values (?)"));
    EXPECT_FALSE(writer_.lastError().empty());
    // A statement without a placeholder given one value is refused too; the count of 1 shows
    // neither refused insert ran.
    EXPECT_FALSE(writer_.execute("insert into 夏令 (事件名) values ('a')", {std::int64_t{1}}));
    EXPECT_EQ(column0("select count(*) from 夏令"), Rows{"1"});
}

TEST_F(SqlStatementTest, RunsOneStatementAtATime) {
    struct Case {
        std::string sql;
        bool runs;
    };
    // Trailing semicolons, whitespace and a comment after one statement are accepted; a second
    // statement fails the whole text before any of it runs, so 'x', 'y' and 'z' never appear
    // below.
    const std::vector<Case> cases = {
        {"insert into 夏令 (事件名) values ('a');", true},
        {"insert into 夏令 (事件名) values ('b') ; ; -- done", true},
        {"insert into 夏令 (事件名) values ('c') /* note */", true},
        {"insert into 夏令 (事件名) values ('x'); delete from 夏令", false},
        {"insert into 夏令 (事件名) values ('y');insert into 夏令 (事件名) values ('z')", false},
        {"  ;", false},
        {"", false},
        {"insert into 没有这个表 (a) values (1)", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writer_.execute(c.sql), c.runs) << c.sql;
        // lastError is empty exactly when the statement ran.
        EXPECT_EQ(writer_.lastError().empty(), c.runs) << c.sql;
    }
    EXPECT_EQ(column0("select 事件名 from 夏令 order by id"), (Rows{"a", "b", "c"}));
}

TEST_F(SqlStatementTest, TransactionsCommitOrLeaveNothing) {
    ASSERT_TRUE(writer_.begin());
    ASSERT_TRUE(insert({"撤销", std::int64_t{80000}}));
    ASSERT_TRUE(writer_.rollback());
    EXPECT_EQ(column0("select count(*) from 夏令"), Rows{"0"});

    ASSERT_TRUE(writer_.begin());
    ASSERT_TRUE(insert({"保留", std::int64_t{80000}}));
    ASSERT_TRUE(writer_.commit());
    EXPECT_EQ(column0("select 事件名 from 夏令"), Rows{"保留"});

    EXPECT_FALSE(writer_.commit());  // no transaction open
}

TEST_F(SqlStatementTest, ReaderAndWriterWorkSideBySide) {
    ASSERT_TRUE(insert({"旧", std::int64_t{80000}}));
    ASSERT_TRUE(writer_.begin());
    ASSERT_TRUE(insert({"新", std::int64_t{90000}}));

    // The main window's connection reads while the write transaction is open...
    store::RecordSet set;
    ASSERT_TRUE(set.bind(&reader_));
    ASSERT_TRUE(set.open(store::ListQuery("星期三", "夏令")));
    // Only the committed row is seen; the row inserted in the open transaction stays hidden from
    // the reader.
    EXPECT_EQ(set.rowCount(), 1u);

    // ...and the writer commits while the reader's connection stays open.
    ASSERT_TRUE(writer_.commit()) << writer_.lastError();
    ASSERT_TRUE(set.open(store::ListQuery("星期三", "夏令")));
    EXPECT_EQ(set.rowCount(), 2u);
}

TEST_F(SqlStatementTest, SeasonNamesWithQuotesWork) {
    const std::string season = "春'季";
    ASSERT_TRUE(writer_.execute(store::AddRowStatement("星期一", season))) << writer_.lastError();
    ASSERT_TRUE(writer_.execute(store::InsertEventStatement(
        "'早操',73000,'a.mp3','60秒','','','','星期一'," + store::SqlQuote(season))))
        << writer_.lastError();
    // A 春 row on the same weekday checks that the quoted name 春'季 matches only itself.
    ASSERT_TRUE(insert({"别的", std::int64_t{80000}, "星期一", "春"}));

    store::RecordSet set;
    ASSERT_TRUE(set.bind(&reader_));
    ASSERT_TRUE(set.open(store::ListQuery("星期一", season)));
    std::vector<std::int32_t> times;
    for (; !set.pastLastRow(); set.moveNext()) {
        std::int32_t time = 0;
        ASSERT_TRUE(set.readInteger(1, time));
        times.push_back(time);
        EXPECT_EQ(set.readText(8), season);
    }
    // 73000 is the inserted event and 235959 the time AddRowStatement gives its empty row, in time
    // order; field 8 is the season.
    EXPECT_EQ(times, (std::vector<std::int32_t>{73000, 235959}));

    ASSERT_TRUE(writer_.execute(store::DeleteWeekdayStatement("星期一", season)));
    // Deleting 星期一 of 春'季 removes both its rows and leaves only the 春 row.
    EXPECT_EQ(column0("select 时令 from 夏令"), Rows{"春"});
}

TEST_F(SqlStatementTest, SeasonCopyMakesANewTable) {
    ASSERT_TRUE(insert({"下课", std::int64_t{94500}}));
    ASSERT_TRUE(insert({"上课", std::int64_t{80000}, "星期一", "冬令"}));
    // The target holds a double quote and the word into, so it works only when quoted as one
    // identifier.
    const std::string target = "秋\"季 into x";
    ASSERT_TRUE(writer_.execute(store::SeasonCopyStatement(target, "夏令"))) << writer_.lastError();

    store::RecordSet set;
    ASSERT_TRUE(set.bind(&reader_));
    ASSERT_TRUE(set.open("select 事件名,时刻,星期,id from " + store::SqlIdentifier(target) +
                         " order by 时刻"));
    ASSERT_EQ(set.rowCount(), 2u);
    std::int32_t time = 0;
    EXPECT_TRUE(set.readInteger(1, time));  // still an integer column in the copy
    EXPECT_EQ(time, 80000);
    EXPECT_EQ(set.readText(0), "上课");
    // Ordered by time, 上课 at 80000 comes first; its id is 2 as it was inserted second.
    EXPECT_EQ(set.readText(3), "2");

    // A second copy to the same name fails as the table exists.
    EXPECT_FALSE(writer_.execute(store::SeasonCopyStatement(target, "夏令")));
}

TEST(SqlStatement, NeedsAnExistingDatabase) {
    testing_support::TempRunDirectory run;
    const std::filesystem::path missing = run / "db/事件列表.mdb";
    store::SqlStatement statement;
    EXPECT_FALSE(statement.execute("select 1"));
    EXPECT_FALSE(statement.open(missing.string()));
    EXPECT_FALSE(statement.isOpen());
    EXPECT_FALSE(statement.lastError().empty());
    // Opening a missing database fails and creates no file, yet the connection text for that path
    // is still kept.
    EXPECT_EQ(statement.connectionText(), store::StatementConnectionText(missing.string()));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
