#pragma once
// Every SQL text the programs send, in one place. Values that come from texts are quoted with
// doubled apostrophes and table names are quoted identifiers, so no weekday, season or cell value
// can change what a statement does.

#include <string>
#include <string_view>

namespace store {

// 'value' with every apostrophe doubled.
std::string SqlQuote(std::string_view value);

// "name" with every double quote doubled: a season name used as a table name.
std::string SqlIdentifier(std::string_view name);

// The event list of one weekday and season, in ascending 时刻 (ListQuery).
std::string ListQuery(std::string_view weekday, std::string_view season);

// The rainy-day list: as the scheduler and the list's first load read it, and ordered by id.
inline constexpr std::string_view kRainListQuery = "select 文件路径 from 表_雨天音乐";
inline constexpr std::string_view kRainListOrderedQuery =
    "select 文件路径 from 表_雨天音乐 order by id";

// A new event at 23:59:59 for the weekday and season (the editor's add row).
std::string AddRowStatement(std::string_view weekday, std::string_view season);

// Removes every event of a weekday and season (before a copy to that weekday).
std::string DeleteWeekdayStatement(std::string_view weekday, std::string_view season);

// Inserts one event; valueList holds the nine values, already quoted, joined by ",".
std::string InsertEventStatement(std::string_view valueList);

// Copies the season table `source` into a new table `target` (same-season copy).
std::string SeasonCopyStatement(std::string_view target, std::string_view source);

}  // namespace store
