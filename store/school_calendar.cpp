/*
 * Turns rows of the 校历 table into what one date plays. ReadCalendarDay runs kDayQuery through a
 * record set, reports each row that EntryProblem refuses by id, and hands the rest to ResolveDay,
 * which picks the narrowest covering range. DayOf is the one date parser behind both the checks
 * and the range test, so an entry that passes EntryProblem has two parseable dates.
 * CalendarDayReader keeps its last result and reads again only when the date, the change token or
 * the last read's outcome requires it.
 */
#include "store/school_calendar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>

namespace store {
namespace {

// The only weekday names a 按星期 entry may carry; EntryProblem tests membership only.
constexpr std::array<std::string_view, 7> kWeekdays{"星期一", "星期二", "星期三", "星期四",
                                                    "星期五", "星期六", "星期日"};

// The entries whose text range can cover the date ?1 (ISO dates compare as texts), and every
// entry the checks below may refuse, so that they can be reported. EntryProblem() decides; this
// only keeps the read small. date() with a modifier gives a non-existent day (02-30) as the day it
// runs over to, so such a text differs from its date too.
constexpr const char* kDayQuery =
    "SELECT id, 开始日期, 结束日期, 安排, 星期, 时令, 说明 FROM 校历 "
    "WHERE (开始日期 <= ?1 AND coalesce(nullif(结束日期, ''), 开始日期) >= ?1) "
    "OR date(开始日期, '+0 days') IS NOT 开始日期 "
    "OR (coalesce(结束日期, '') <> '' AND (date(结束日期, '+0 days') IS NOT 结束日期 OR 结束日期 < "
    "开始日期)) "
    "OR coalesce(安排, '') NOT IN ('停铃', '按星期', '按时令') "
    "OR (安排 = '按星期' AND coalesce(星期, '') NOT IN "
    "('星期一', '星期二', '星期三', '星期四', '星期五', '星期六', '星期日')) "
    "OR (安排 = '按时令' AND coalesce(时令, '') = '') "
    "ORDER BY id";

// Days since 1970-01-01 of an exact "YYYY-MM-DD" that names a real date.
std::optional<int> DayOf(std::string_view text) {
    // Only the exact shape passes: "2026-1-5" or a trailing blank is refused before any digit is
    // read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    using namespace std::chrono;
    // year_month_day::ok() rejects days past the month's end, so "2026-02-30" gives nullopt rather
    // than rolling into March; months 00 and 13 fail likewise.
    const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                              day(static_cast<unsigned>(number(8, 2)))};
    if (!date.ok()) return std::nullopt;
    return static_cast<int>(sys_days(date).time_since_epoch().count());
}

// The entries of an open record set, from its current row on; closes it.
std::vector<CalendarEntry> ReadEntries(RecordSet& records) {
    std::vector<CalendarEntry> entries;
    for (; !records.pastLastRow(); records.moveNext()) {
        std::int32_t id = 0;
        // Columns are read in kDayQuery's SELECT order: id, start, end, plan, weekday, season,
        // note.
        records.readInteger(0, id);
        entries.push_back({id, records.readText(1), records.readText(2), records.readText(3),
                           records.readText(4), records.readText(5), records.readText(6)});
    }
    records.close();
    return entries;
}

// An empty end date makes a one-day entry, from start to start.
const std::string& EndOf(const CalendarEntry& entry) {
    return entry.endDate.empty() ? entry.startDate : entry.endDate;
}

}  // namespace

bool CreateSchoolCalendarTable(sqlite3* db) {
    return db &&
           sqlite3_exec(db, kCreateSchoolCalendarTable, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string EntryProblem(const CalendarEntry& entry) {
    const std::optional<int> start = DayOf(entry.startDate);
    const std::optional<int> end = DayOf(EndOf(entry));
    // Checks run in this order and only the first failure is returned, so a row with a bad date
    // and a bad plan reports its date.
    if (!start || !end) return "日期不对，应写成 2026-10-01 这样";
    if (*end < *start) return "结束日期早于开始日期";
    if (entry.plan != "停铃" && entry.plan != "按星期" && entry.plan != "按时令")
        return "安排只能是停铃、按星期或按时令";
    if (entry.plan == "按星期" &&
        std::find(kWeekdays.begin(), kWeekdays.end(), entry.weekday) == kWeekdays.end())
        return "按星期没有写对星期（星期一到星期日）";
    if (entry.plan == "按时令" && entry.season.empty()) return "按时令没有写时令";
    return {};
}

DayArrangement ResolveDay(const std::vector<CalendarEntry>& entries, std::string_view date) {
    const std::optional<int> day = DayOf(date);
    const CalendarEntry* best = nullptr;
    int bestLength = 0;
    if (day) {
        for (const CalendarEntry& entry : entries) {
            // Refused entries are skipped here too, which keeps both dereferences below on dates
            // known to parse.
            if (!EntryProblem(entry).empty()) continue;
            const int start = *DayOf(entry.startDate);
            const int end = *DayOf(EndOf(entry));
            if (*day < start || *day > end) continue;
            // Length is the span in days: a 2026-10-01 to 2026-10-07 holiday has 6, a make-up day
            // 2026-10-03 inside it has 0, so on that date the make-up day wins; equal lengths go
            // to the higher id.
            const int length = end - start;
            if (!best || length < bestLength || (length == bestLength && entry.id > best->id)) {
                best = &entry;
                bestLength = length;
            }
        }
    }
    DayArrangement arrangement;
    if (!best) return arrangement;
    arrangement.plan = best->plan == "停铃"     ? DayPlan::kSilent
                       : best->plan == "按星期" ? DayPlan::kWeekday
                                                : DayPlan::kSeason;
    // A 按星期 entry keeps its optional season, empty meaning the current one; a 停铃 day keeps neither
    // weekday nor season.
    if (arrangement.plan == DayPlan::kWeekday) arrangement.weekday = best->weekday;
    if (arrangement.plan != DayPlan::kSilent) arrangement.season = best->season;
    arrangement.note = best->note;
    arrangement.entryId = best->id;
    return arrangement;
}

CalendarDay ReadCalendarDay(RecordSet& records, std::string_view date) {
    CalendarDay result;
    // A failed open leaves read false and the day normal; the date is bound as ?1, never spliced
    // into the text.
    if (!records.open(kDayQuery, {std::string(date)})) return result;
    result.read = true;
    std::vector<CalendarEntry> entries;
    for (CalendarEntry& entry : ReadEntries(records)) {
        if (std::string problem = EntryProblem(entry); !problem.empty())
            result.broken.push_back({entry.id, std::move(problem)});
        else
            entries.push_back(std::move(entry));
    }
    result.arrangement = ResolveDay(entries, date);
    return result;
}

void CalendarDayReader::bind(ScheduleDb* database) {
    database_ = database;
    records_.bind(database);
    token_.reset();
}

const CalendarDay& CalendarDayReader::readDay(std::string_view date) {
    // With no database, or no token from it, token is empty and the test below reads again on
    // every call.
    std::optional<ChangeToken> token = database_ ? database_->changeToken() : std::nullopt;
    if (!token || !day_.read || token != token_ || date != date_) {
        // The token is taken before the read: a change made during it is seen at the next call.
        day_ = ReadCalendarDay(records_, date);
        date_ = std::string(date);
        token_ = token;
    }
    return day_;
}

std::string IsoDate(int year, int month, int day) {
    // Widths are minimums only: 2026, 10, 1 gives "2026-10-01"; numbers are printed as given,
    // without a range check.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace store
