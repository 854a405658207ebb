/*
 * Turns stored play-log rows into the texts the play-log window shows. ReadPlayLogDay reads one
 * date's rows and clock steps through the store reader, and DescribeRow shapes each row.
 * ParseLogTime feeds both the time-of-day cuts and the delay.
 */
#include "chimeplan/playlog/play_log_view.h"

#include "chimeplan/scheduler/clock_watch.h"
#include "chimeplan/scheduler/day_list.h"
#include "chimeplan/scheduler/time_text.h"
#include "store/play_log_reader.h"

#include <cstdio>
#include <optional>

namespace chimeplan {
namespace {

// A time as the log writes it, "YYYY-MM-DD HH:MM:SS.mmm" (the milliseconds may be missing), or a
// bare date "YYYY-MM-DD".
std::optional<platform::LocalDateTime> ParseLogTime(const std::string& text, bool dateOnly) {
    platform::LocalDateTime time;
    char after = 0;
    int read = 0;
    if (dateOnly) {
        read =
            std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &time.year, &time.month, &time.day, &after);
        // A fourth field means text follows the day, which is refused.
        if (read != 3) return std::nullopt;
    } else {
        read = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &time.year, &time.month,
                           &time.day, &time.hour, &time.minute, &time.second, &after);
        // Seven fields pass only when the seconds are followed by '.', so milliseconds are
        // accepted but not read.
        if (read != 6 && !(read == 7 && after == '.')) return std::nullopt;
    }
    // Each field is range-checked on its own; the day is not checked against its month.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour > 23 ||
        time.minute > 59 || time.second > 59)
        return std::nullopt;
    return time;
}

// "08:00:01" of a logged time; a text the log should not hold is shown as it is.
std::string TimeOfDay(const std::string& text) {
    // An empty log field stays empty, so a row that never played shows no time.
    if (text.empty()) return {};
    const auto time = ParseLogTime(text, false);
    return time ? ClockText(*time) : text;
}

long long SecondsSinceEpoch(const platform::LocalDateTime& time, int secondOfDay) {
    // Day number times 86400 plus the second of the day, so times on different days differ by
    // their whole distance.
    return static_cast<long long>(DayNumber(time)) * 86400 + secondOfDay;
}

std::string Delay(const store::PlayLogRow& row) {
    const auto start = ParseLogTime(row.start, false);
    const auto date = ParseLogTime(row.date, true);
    // "—" when the start or the date does not parse, or the planned time is not a clock time.
    if (!start || !date || !IsClockTime(row.plannedTime)) return "—";
    // Example: planned 235958 and a start of 00:00:01 on the next day d+1 give (d+1)·86400+1 −
    // (d·86400+86398) = 3, shown as "3 秒".
    const long long late =
        SecondsSinceEpoch(*start, start->hour * 3600 + start->minute * 60 + start->second) -
        SecondsSinceEpoch(*date, HhmmssToSeconds(row.plannedTime));
    return std::to_string(late) + " 秒";
}

}  // namespace

ResultClass ClassOfResult(const std::string& result) {
    namespace outcome = store::outcome;
    if (result == outcome::kPlayed) return ResultClass::Played;
    if (result == outcome::kSkipped || result == outcome::kSilenced) return ResultClass::LeftOut;
    if (result == outcome::kFileMissing || result == outcome::kUndecodable ||
        result == outcome::kNoOutput)
        return ResultClass::Failed;
    // Any other text, an empty result included, falls here.
    return ResultClass::Missed;
}

PlayLogLine DescribeRow(const store::PlayLogRow& row) {
    PlayLogLine line;
    line.planned = HhmmssToText(row.plannedTime);
    line.start = TimeOfDay(row.start);
    line.delay = Delay(row);
    line.end = TimeOfDay(row.end);
    line.name = row.name;
    line.path = row.path;
    line.result = row.result;
    line.note = row.note;
    line.resultClass = ClassOfResult(row.result);
    return line;
}

PlayLogDay ReadPlayLogDay(const std::string& logPath, const std::string& date) {
    PlayLogDay day;
    const store::PlayLogRead rows = store::ReadPlayLog(logPath, date, date);
    if (!rows.error.empty()) {
        day.error = rows.error;
        return day;
    }
    for (const store::PlayLogRow& row : rows.rows)
        day.lines.push_back(DescribeRow(row));
    // Clock steps are read after the rows. If that read fails, the day keeps its lines and carries
    // the steps' error.
    const store::ClockStepRead steps = store::ReadClockSteps(logPath, date, date);
    if (!steps.error.empty()) {
        day.error = steps.error;
        return day;
    }
    for (const store::LoggedClockStep& step : steps.steps) {
        // A step whose time does not parse is left out.
        if (const auto at = ParseLogTime(step.time, false))
            day.clockSteps.push_back(ClockStepText({*at, step.shiftMs}));
    }
    return day;
}

}  // namespace chimeplan
