/*
 * Builds the SQL texts the programs send, putting values in as quoted literals and table names as
 * quoted identifiers rather than binding them.
 */
#include "store/sql_texts.h"

namespace store {
namespace {

// value between two `quote` characters, each `quote` inside doubled.
std::string Quoted(std::string_view value, char quote) {
    std::string text;
    text.reserve(value.size() + 2);
    text += quote;
    for (const char c : value) {
        if (c == quote) text += quote;
        text += c;
    }
    text += quote;
    return text;
}

}  // namespace

std::string SqlQuote(std::string_view value) {
    return Quoted(value, '\'');
}

std::string SqlIdentifier(std::string_view name) {
    return Quoted(name, '"');
}

std::string ListQuery(std::string_view weekday, std::string_view season) {
    return "select 事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令 from 夏令 "
           "where 星期=" +
           SqlQuote(weekday) + " and 时令=" + SqlQuote(season) + " order by 时刻";
}

std::string AddRowStatement(std::string_view weekday, std::string_view season) {
    // 235959 is the largest 时刻 of a day, so the new row sorts last in ListQuery's order by 时刻.
    return "insert into 夏令 (时刻,星期,时令) values (235959," + SqlQuote(weekday) + "," +
           SqlQuote(season) + ")";
}

std::string DeleteWeekdayStatement(std::string_view weekday, std::string_view season) {
    return "DELETE FROM 夏令 WHERE 星期 = " + SqlQuote(weekday) + " and 时令=" + SqlQuote(season);
}

// valueList goes in verbatim; its quoting is left entirely to the caller.
std::string InsertEventStatement(std::string_view valueList) {
    std::string text =
        "INSERT INTO 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令)VALUES "
        "(";
    text += valueList;
    text += ")";
    return text;
}

std::string SeasonCopyStatement(std::string_view target, std::string_view source) {
    // The SELECT ... INTO form is what RewriteSelectInto turns into create table ... as select; 时令
    // is not among the copied columns.
    return "select id,事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期 into " +
           SqlIdentifier(target) + " from " + SqlIdentifier(source) + " where 1=1";
}

}  // namespace store
