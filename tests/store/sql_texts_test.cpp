// The SQL texts against a real schedule database: which rows each query gives and in which
// order, what each statement changes and what it leaves alone, and that no weekday or season
// name can change what a statement does.

#include "store/sql_texts.h"
#include "store/sql_statement.h"
#include "tests/store/schedule_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// An actual text next to the text it must equal, for the quoting and rewrite tables.
struct TextCase {
    std::string actual;
    std::string expected;
};

class SqlTexts : public store_testing::ScheduleDatabaseTest {
protected:
    void SetUp() override {
        ScheduleDatabaseTest::SetUp();
        // Stops here instead of filling a database the base fixture failed to set up.
        if (HasFatalFailure()) return;
        // Several weekdays and seasons, not inserted in time order.
        const std::vector<store_testing::Event> events = {
            {"三夏午", std::int64_t{120000}, "星期三", "夏令"},
            {"三夏早", std::int64_t{80000}, "星期三", "夏令"},
            {"三冬早", std::int64_t{70000}, "星期三", "冬令"},
            {"二夏早", std::int64_t{75000}, "星期二", "夏令"},
            {"三夏晚", std::int64_t{190000}, "星期三", "夏令"},
            {"四冬", std::int64_t{90000}, "星期四", "冬令"},
            {"五冬晚", std::int64_t{110000}, "星期五", "冬令"},
            {"五夏", std::int64_t{100000}, "星期五", "夏令"},
            {"五冬早", std::int64_t{100000}, "星期五", "冬令"},
            {"春三", std::int64_t{60000}, "星期三", "春'季"},
        };
        // Later tests count on these rows: 夏令 holds all ten, and 四冬 is the sixth inserted.
        for (const auto& e : events)
            ASSERT_TRUE(insert(e));
    }

    Names list(std::string_view weekday, std::string_view season) {
        return column0(store::ListQuery(weekday, season));
    }

    // Every field of the query's rows, in order; {{"<failed>"}} when the query fails.
    std::vector<Names> rows(std::string_view sql, int fields) {
        store::RecordSet set;
        set.bind(&reader_);
        // A failed open gives the single row {"<failed>"}, which no expected table holds, so the
        // failure shows in the comparison.
        if (!set.open(sql)) return {{"<failed>"}};
        std::vector<Names> all;
        for (; !set.pastLastRow(); set.moveNext()) {
            Names row;
            for (int f = 0; f < fields; ++f)
                row.push_back(set.readText(f));
            all.push_back(row);
        }
        return all;
    }
};

TEST_F(SqlTexts, ListQueryGivesThatWeekdayAndSeasonInTimeOrder) {
    // 星期五 冬令 gives 五冬早 at 100000 before 五冬晚 at 110000 though it was inserted later, so the order
    // is by time, not insertion; the last three names hold quotes that would widen the condition
    // if pasted in unquoted, and they match nothing.
    const struct {
        std::string weekday;
        std::string season;
        Names expected;
    } cases[] = {
        {"星期三", "夏令", {"三夏早", "三夏午", "三夏晚"}},
        {"星期三", "冬令", {"三冬早"}},
        {"星期五", "冬令", {"五冬早", "五冬晚"}},
        {"星期五", "夏令", {"五夏"}},
        {"星期日", "夏令", {}},
        {"星期三", "秋令", {}},
        // Names are values, quoted whatever they hold.
        {"星期三", "春'季", {"春三"}},
        {"星期三", "x' or '1'='1", {}},
        {"星期三' or 1=1 --", "夏令", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list(c.weekday, c.season), c.expected) << c.weekday << " " << c.season;
}

// The scheduler and the editor read the list's fields by position.
TEST_F(SqlTexts, ListQueryGivesTheEventsFieldsInTheReadersOrder) {
    ASSERT_TRUE(writer_.execute(
        "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) "
        "values ('名',93000,'\\ls\\a.mp3','12秒','2','1','否','星期日','冬令')"));
    // The nine fields follow the insert's column order, 事件名 first and 时令 last, with the time read
    // back as the text 93000.
    EXPECT_EQ(rows(store::ListQuery("星期日", "冬令"), 9),
              (std::vector<Names>{
                  {"名", "93000", "\\ls\\a.mp3", "12秒", "2", "1", "否", "星期日", "冬令"}}));
}

TEST_F(SqlTexts, RainListsGiveTheRainRowsFilePaths) {
    ASSERT_TRUE(writer_.execute(
        "insert into 表_雨天音乐 (id,文件路径) values (3,'c.mp3'),(1,'a.mp3'),(2,'b.mp3')"));
    // kRainListQuery promises no order, so its names are sorted first; the ordered query gives
    // them by id, a, b, c, though inserted as 3, 1, 2.
    Names plain = column0(store::kRainListQuery);
    std::sort(plain.begin(), plain.end());
    EXPECT_EQ(plain, (Names{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(column0(store::kRainListOrderedQuery), (Names{"a.mp3", "b.mp3", "c.mp3"}));

    ASSERT_TRUE(writer_.execute("delete from 表_雨天音乐"));
    // An empty rain table gives no names.
    EXPECT_EQ(column0(store::kRainListQuery), Names{});
}

TEST_F(SqlTexts, AddRowPutsAnEmptyEventAtTheEndOfThatDayOnly) {
    // A season with a quote goes through the same path as a plain one.
    for (const std::string season : {"夏令", "春'季"}) {
        const Names before = list("星期三", season);
        ASSERT_TRUE(writer_.execute(store::AddRowStatement("星期三", season))) << season;
        const auto added = rows(store::ListQuery("星期三", season), 2);
        ASSERT_EQ(added.size(), before.size() + 1) << season;
        // The new row comes last because 235959 is the latest time a day holds, and its name is
        // empty.
        EXPECT_EQ(added.back(), (Names{"", "235959"})) << season;
    }
    // Other seasons and weekdays keep their rows.
    EXPECT_EQ(list("星期三", "冬令"), Names{"三冬早"});
    EXPECT_EQ(list("星期四", "冬令"), Names{"四冬"});
}

TEST_F(SqlTexts, DeleteWeekdayEmptiesThatWeekdayAndSeasonOnly) {
    ASSERT_TRUE(writer_.execute(store::DeleteWeekdayStatement("星期五", "冬令")));
    EXPECT_EQ(list("星期五", "冬令"), Names{});
    EXPECT_EQ(list("星期五", "夏令"), Names{"五夏"});
    EXPECT_EQ(list("星期四", "冬令"), Names{"四冬"});
    // Ten rows less the two of 星期五 冬令 leave 8.
    EXPECT_EQ(column0("select count(*) from 夏令"), Names{"8"});

    // A name that tries to widen the condition deletes nothing.
    ASSERT_TRUE(writer_.execute(store::DeleteWeekdayStatement("星期三", "x' or '1'='1")));
    EXPECT_EQ(column0("select count(*) from 夏令"), Names{"8"});
    ASSERT_TRUE(writer_.execute(store::DeleteWeekdayStatement("星期三", "春'季")));
    EXPECT_EQ(list("星期三", "春'季"), Names{});
    // The real 春'季 name deletes its one row, 春三, bringing the count to 7.
    EXPECT_EQ(column0("select count(*) from 夏令"), Names{"7"});
}

TEST_F(SqlTexts, InsertEventStoresEachValueInItsColumn) {
    // The values hold a quote and a leading space, which must come back unchanged.
    const std::vector<std::string> values = {"新'事", "80000", "\\ls\\b.mp3", " 1秒", "3",
                                             "0",     "是",    "星期日",      "秋令"};
    std::string valueList;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) valueList += ",";
        // Every value but the time at index 1 is quoted; the time goes in as a bare number.
        valueList += i == 1 ? values[i] : store::SqlQuote(values[i]);
    }
    ASSERT_TRUE(writer_.execute(store::InsertEventStatement(valueList)));
    // The list gives back exactly these nine values in order, so InsertEventStatement takes them
    // in the list's column order.
    EXPECT_EQ(rows(store::ListQuery("星期日", "秋令"), 9), (std::vector<Names>{values}));
}

// The same-season copy makes a new table named after the target season, with every row of the
// source and its columns up to 星期.
TEST_F(SqlTexts, SeasonCopyMakesATableOfTheTargetsName) {
    for (const std::string target : {"冬令", "春\"季 x"}) {
        ASSERT_TRUE(writer_.execute(store::SeasonCopyStatement(target, "夏令")))
            << target << ": " << writer_.lastError();
        // The table is found by its exact name, quote and space included.
        EXPECT_EQ(column0("select name from sqlite_master where type='table' and name=" +
                          store::SqlQuote(target)),
                  Names{target});
        const std::string copy = store::SqlIdentifier(target);
        EXPECT_EQ(column0("select 事件名 from " + copy + " order by id"),
                  column0("select 事件名 from 夏令 order by id"));
        EXPECT_EQ(
            column0("select count(*) from pragma_table_info(" + store::SqlQuote(target) + ")"),
            Names{"9"});
        // The expected row starts with 6, the id of 四冬 as the sixth event inserted, and its nine
        // fields stop at 星期 with no season.
        EXPECT_EQ(rows("select * from " + copy + " where 事件名='四冬'", 9),
                  (std::vector<Names>{{"6", "四冬", "90000", "", "215秒", "", "", "", "星期四"}}));
    }
    // The source is left as it was.
    EXPECT_EQ(column0("select count(*) from 夏令"), Names{"10"});
}

TEST(SqlQuoting, QuotesDoubleTheirQuoteCharacter) {
    // SqlQuote wraps in single quotes and doubles only single quotes, so '' becomes six quotes;
    // SqlIdentifier wraps in double quotes and doubles only double quotes.
    const std::vector<TextCase> cases = {
        {store::SqlQuote(""), "''"},
        {store::SqlQuote("春'季"), "'春''季'"},
        {store::SqlQuote("''"), "''''''"},
        {store::SqlQuote("a\"b"), "'a\"b'"},
        {store::SqlIdentifier("春\"季"), "\"春\"\"季\""},
        {store::SqlIdentifier("春'季"), "\"春'季\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(RewriteSelectInto, TurnsSelectIntoIntoCreateTableAs) {
    // Keywords match in any case and only as whole words; whitespace around them becomes one space
    // and the rewritten part is lowercase, while the rest keeps its text, as WHERE shows. An into
    // inside a string or quoted name is skipped, and the target may be bare, bracketed or
    // double-quoted with doubled quotes; a single-quoted target, an empty column list, a missing
    // from or an unclosed string leaves the text unchanged.
    const std::vector<TextCase> cases = {
        {"select a into t from s", "create table t as select a from s"},
        {"  SELECT a, b INTO [T 1] FROM s WHERE x = 1",
         "create table [T 1] as select a, b from s WHERE x = 1"},
        {"select id,事件名 into \"春季\" from \"夏令\" where 1=1",
         "create table \"春季\" as select id,事件名 from \"夏令\" where 1=1"},
        {"select a into \"x\"\" into y\" from s",
         "create table \"x\"\" into y\" as select a from s"},
        {"select 'a into b' as c into t from s", "create table t as select 'a into b' as c from s"},
        {"select \"into\" into t from s", "create table t as select \"into\" from s"},
        {"select count(*) into 冬令 from s", "create table 冬令 as select count(*) from s"},
        {"select\tinto_x\nInto\tt\nFrom\ts", "create table t as select into_x from s"},
        // Not a select into: comes back as it was.
        {"select a from s", "select a from s"},
        {"select a from s where b = 'x into y'", "select a from s where b = 'x into y'"},
        {"select a from s where b in (select c from d)",
         "select a from s where b in (select c from d)"},
        {"insert into t (a) values (1)", "insert into t (a) values (1)"},
        {"selecta into t from s", "selecta into t from s"},
        {"select a intot from s", "select a intot from s"},
        {"select a into t", "select a into t"},
        {"select a into 't' from s", "select a into 't' from s"},
        {"select into t from s", "select into t from s"},
        {"select 'a into t from s", "select 'a into t from s"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::RewriteSelectInto(c.actual), c.expected) << c.actual;
}

}  // namespace
