#pragma once
// The school calendar: the table 校历 of the schedule database, in which the operator marks the
// dates that do not play their own weekday's list (holidays without bells, make-up days that
// play another weekday's list, exam weeks that play another season).
//
// For a date, the usable entry with the shortest range that covers it decides; among equal
// ranges the highest id. An entry that cannot be used is passed over for playing and reported
// with its reason. A calendar that is missing or cannot be read leaves every day as it is.

#include "store/schedule_db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The table, as the schema and the scheduler's start-up create it when it is missing.
inline constexpr const char* kCreateSchoolCalendarTable =
    "CREATE TABLE IF NOT EXISTS 校历 ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "开始日期 TEXT, "
    "结束日期 TEXT, "
    "安排 TEXT, "
    "星期 TEXT, "
    "时令 TEXT, "
    "说明 TEXT);";

// Creates the table on the connection when it is missing; false when that failed (an account
// that may only read the database).
bool CreateSchoolCalendarTable(sqlite3* db);

// One row of 校历, as stored.
struct CalendarEntry {
    std::int64_t id = 0;
    std::string startDate;  // YYYY-MM-DD
    std::string endDate;    // YYYY-MM-DD, inclusive; empty: the start date
    std::string plan;       // 停铃, 按星期 or 按时令
    std::string weekday;    // for 按星期: the weekday whose list plays
    std::string season;     // for 按时令: the season that plays; for 按星期 optional
    std::string note;
};

// What a date plays.
enum class DayPlan {
    kNormal,   // its own weekday in the current season
    kSilent,   // 停铃: no event plays
    kWeekday,  // 按星期: another weekday's list (in `season`, or the current one when empty)
    kSeason,   // 按时令: its own weekday in `season`
};

struct DayArrangement {
    DayPlan plan = DayPlan::kNormal;
    std::string weekday;
    std::string season;
    std::string note;
    std::int64_t entryId = 0;  // the deciding entry; 0 for a normal day
};

struct BrokenEntry {
    std::int64_t id = 0;
    std::string reason;
};

// Why the entry cannot be used; empty when it can.
std::string EntryProblem(const CalendarEntry& entry);

// The arrangement of the date ("YYYY-MM-DD") among the entries; unusable ones are passed over.
DayArrangement ResolveDay(const std::vector<CalendarEntry>& entries, std::string_view date);

struct CalendarDay {
    DayArrangement arrangement;
    std::vector<BrokenEntry> broken;  // in id order
    bool read = false;                // false when the table could not be read
};

// Reads the entries that can cover the date and those that cannot be used, through the record
// set (one query, the date bound as a value), and resolves the date. A missing or unreadable
// table reads as a normal day without broken entries.
CalendarDay ReadCalendarDay(RecordSet& records, std::string_view date);

// The date's calendar day for a pass that runs about once a second: read through its own record
// set, and read again only when the date differs, the database may have changed since (see
// ScheduleDb::changeToken) or the last read failed. A saved entry applies at the next call.
class CalendarDayReader {
public:
    void bind(ScheduleDb* database);
    const CalendarDay& readDay(std::string_view date);

private:
    ScheduleDb* database_ = nullptr;
    RecordSet records_;
    std::string date_;
    std::optional<ChangeToken> token_;  // what the database was when day_ was read
    CalendarDay day_;
};

// "YYYY-MM-DD" of a date.
std::string IsoDate(int year, int month, int day);

}  // namespace store
