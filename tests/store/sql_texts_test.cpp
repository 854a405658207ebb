#include "store/sql_statement.h"
#include "store/sql_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextCase {
    std::string actual;
    std::string expected;
};

TEST(SqlTexts, PlainNamesGiveTheHistoricTexts) {
    const std::vector<TextCase> cases = {
        {store::ListQuery("星期三", "夏令"),
         "select 事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令 from 夏令 "
         "where 星期='星期三' and 时令='夏令' order by 时刻"},
        {store::AddRowStatement("星期一", "冬令"),
         "insert into 夏令 (时刻,星期,时令) values (235959,'星期一','冬令')"},
        {store::DeleteWeekdayStatement("星期五", "冬令"),
         "DELETE FROM 夏令 WHERE 星期 = '星期五' and 时令='冬令'"},
        {store::InsertEventStatement("'a',80000,'',' 1秒','','','','星期日','冬令'"),
         "INSERT INTO 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令)VALUES "
         "('a',80000,'',' 1秒','','','','星期日','冬令')"},
        // The season names are table names here and become quoted identifiers.
        {store::SeasonCopyStatement("冬令", "夏令"),
         "select id,事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期 into \"冬令\" "
         "from \"夏令\" where 1=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(SqlTexts, QuotesDoubleTheirQuoteCharacter) {
    const std::vector<TextCase> cases = {
        {store::SqlQuote(""), "''"},
        {store::SqlQuote("春'季"), "'春''季'"},
        {store::SqlQuote("''"), "''''''"},
        {store::SqlQuote("a\"b"), "'a\"b'"},
        {store::SqlIdentifier("春\"季"), "\"春\"\"季\""},
        {store::SqlIdentifier("春'季"), "\"春'季\""},
        {store::ListQuery("星期一", "x' or '1'='1"),
         "select 事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令 from 夏令 "
         "where 星期='星期一' and 时令='x'' or ''1''=''1' order by 时刻"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(RewriteSelectInto, TurnsSelectIntoIntoCreateTableAs) {
    const std::vector<TextCase> cases = {
        {"select a into t from s", "create table t as select a from s"},
        {"  SELECT a, b INTO [T 1] FROM s WHERE x = 1",
         "create table [T 1] as select a, b from s WHERE x = 1"},
        {"select id,事件名 into \"春季\" from \"夏令\" where 1=1",
         "create table \"春季\" as select id,事件名 from \"夏令\" where 1=1"},
        {"select a into \"x\"\" into y\" from s", "create table \"x\"\" into y\" as select a from s"},
        {"select 'a into b' as c into t from s", "create table t as select 'a into b' as c from s"},
        {"select \"into\" into t from s", "create table t as select \"into\" from s"},
        {"select count(*) into 冬令 from s", "create table 冬令 as select count(*) from s"},
        {"select\tinto_x\nInto\tt\nFrom\ts", "create table t as select into_x from s"},
        // Not a select into: comes back as it was.
        {"select a from s", "select a from s"},
        {"select a from s where b = 'x into y'", "select a from s where b = 'x into y'"},
        {"select a from s where b in (select c from d)", "select a from s where b in (select c from d)"},
        {"insert into t (a) values (1)", "insert into t (a) values (1)"},
        {"selecta into t from s", "selecta into t from s"},
        {"select a intot from s", "select a intot from s"},
        {"select a into t", "select a into t"},
        {"select a into 't' from s", "select a into 't' from s"},
        {"select into t from s", "select into t from s"},
        {"select 'a into t from s", "select 'a into t from s"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(store::RewriteSelectInto(c.actual), c.expected) << c.actual;
}

}  // namespace
