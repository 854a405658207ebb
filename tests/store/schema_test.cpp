/*
 * Checks the schedule schema and the two file builders. The 时刻 column stores integers and NULL,
 * keeping a whole-number text or real as an integer and refusing other values. The rainy-day list
 * reads back in insertion order. CreateScheduleDatabase and CreateDataSourceFile report success on
 * an existing file and leave it byte for byte. They fail without creating anything when the folder
 * is missing, and the data source file is written in GBK, naming the database beside it.
 */
#include "store/schema.h"
#include "platform/gbk.h"
#include "store/sql_texts.h"
#include "tests/store/schedule_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using store_testing::Event;
using store_testing::ScheduleDatabaseTest;

using SchemaTest = ScheduleDatabaseTest;

// The stored text pairs typeof with the value read back. "073005" becomes integer 73005 and
// 80000.0 becomes integer 80000. "07:30:05", "abc", an empty text and 1.5 are refused.
TEST_F(SchemaTest, TimeColumnHoldsOnlyIntegers) {
    struct Case {
        store::SqlValue value;
        std::optional<std::string> stored;  // typeof and value as read back; nullopt: refused
    };
    const std::vector<Case> cases = {
        {std::int64_t{80000}, "integer 80000"},
        {std::string("073005"), "integer 73005"},
        {std::string("235959"), "integer 235959"},
        {80000.0, "integer 80000"},
        {std::monostate{}, "null "},
        {std::string("07:30:05"), std::nullopt},
        {std::string("abc"), std::nullopt},
        {std::string(""), std::nullopt},
        {1.5, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Each case gets its own name so its row can be selected back. A refused insert leaves no
        // row, so the query returns an empty list.
        const std::string name = "事件" + std::to_string(i);
        EXPECT_EQ(insert({name, c.value}), c.stored.has_value()) << name;
        EXPECT_EQ(
            column0("select typeof(时刻) || ' ' || ifnull(时刻, '') from 夏令 where 事件名='" +
                    name + "'"),
            c.stored ? std::vector<std::string>{*c.stored} : std::vector<std::string>{})
            << name;
    }
}

TEST_F(SchemaTest, HasTheRainyDayList) {
    ASSERT_TRUE(
        writer_.execute("insert into 表_雨天音乐 (文件路径) values (?)", {std::string("b.mp3")}));
    ASSERT_TRUE(
        writer_.execute("insert into 表_雨天音乐 (文件路径) values (?)", {std::string("a.mp3")}));
    // The ordered query returns b.mp3 before a.mp3, the order they were inserted, not alphabetical
    // order.
    EXPECT_EQ(column0(store::kRainListOrderedQuery), (std::vector<std::string>{"b.mp3", "a.mp3"}));
}

// Creating over an existing database returns true and keeps its rows.
TEST_F(SchemaTest, AnExistingDatabaseIsLeftAsItIs) {
    ASSERT_TRUE(insert({"上课", std::int64_t{80000}}));
    writer_.close();
    reader_.close();
    EXPECT_TRUE(store::CreateScheduleDatabase(path_));
    ASSERT_TRUE(reader_.open(path_));
    EXPECT_EQ(column0("select 事件名 from 夏令"), std::vector<std::string>{"上课"});
}

TEST(Schema, NeverTouchesAnExistingFile) {
    testing_support::TempRunDirectory run;
    // The garbage has no database header, and it must still be left as written.
    const std::string garbage = std::string("not a database\r\n") + std::string(3000, '\0');
    run.writeFile("db/事件列表.mdb", garbage);
    run.writeFile("db/dblj.dsn", "[ODBC]\r\nDBQ=other.mdb\r\n");

    EXPECT_TRUE(store::CreateScheduleDatabase((run / "db/事件列表.mdb").string()));
    EXPECT_TRUE(store::CreateDataSourceFile((run / "db/dblj.dsn").string()));
    EXPECT_EQ(run.readFile("db/事件列表.mdb"), garbage);
    EXPECT_EQ(run.readFile("db/dblj.dsn"), "[ODBC]\r\nDBQ=other.mdb\r\n");
}

TEST(Schema, CreatesTheDataSourceBesideTheDatabase) {
    testing_support::TempRunDirectory run;
    ASSERT_TRUE(store::CreateDataSourceFile((run / "db/dblj.dsn").string()));
    // The data source file is GBK, so it is converted before searching. Its lines end in CRLF, and
    // DBQ holds only the database's file name.
    const std::string text = platform::GbkToUtf8(run.readFile("db/dblj.dsn"));
    EXPECT_NE(text.find("\r\nDBQ=事件列表.mdb\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Microsoft Access Driver (*.mdb)"), std::string::npos) << text;
}

TEST(Schema, FailsWithoutLeavingAFile) {
    testing_support::TempRunDirectory run;
    const std::filesystem::path database = run / "missing/事件列表.mdb";
    EXPECT_FALSE(store::CreateScheduleDatabase(database.string()));
    EXPECT_FALSE(store::CreateDataSourceFile((run / "missing/dblj.dsn").string()));
    // Both failures leave the missing folder uncreated.
    EXPECT_FALSE(std::filesystem::exists(run / "missing"));
}

}  // namespace
