/*
 * Builds the preview rows for a run of days: each date is resolved against the calendar entries,
 * the list that day plays is chosen, and that list is summarised from the database.
 * PreviewCalendar walks the days in order. Each distinct weekday and season pair is read once
 * through one shared RecordSet and cached in a map. So a 30-day preview runs at most as many list
 * queries as there are distinct lists among those days. SummariseList keeps only the rows that
 * ring, and records the first and last of their times as text.
 */
#include "chimeplan/calendar/calendar_preview.h"

#include "chimeplan/scheduler/time_text.h"
#include "store/leading_number.h"
#include "store/school_calendar.h"
#include "store/sql_texts.h"

#include <map>
#include <utility>

namespace chimeplan {
namespace {

// Field indexes of the event list's columns used here.
enum Field { kTime = 1, kSkip = 6 };

// Stays unreadable, with a zero count and empty times, when the list query does not open.
struct ListSummary {
    bool readable = false;
    int eventCount = 0;
    std::string firstTime;
    std::string lastTime;
};

// What of a list rings, read as a pass reads it: rows with a time of day that are not skipped.
ListSummary SummariseList(store::RecordSet& rows, const std::string& weekday,
                          const std::string& season) {
    ListSummary summary;
    summary.readable = rows.open(store::ListQuery(weekday, season));
    if (!summary.readable) return summary;
    for (; !rows.pastLastRow(); rows.moveNext()) {
        std::int32_t time = 0;
        // A row whose time cannot be read or is not a clock time is passed over, as is any row
        // whose skip text starts with a nonzero number.
        if (!rows.readInteger(kTime, time) || !IsClockTime(time)) continue;
        if (store::LeadingInteger(rows.readText(kSkip)) != 0) continue;
        // The list comes in ascending 时刻.
        if (summary.eventCount++ == 0) summary.firstTime = HhmmssToText(time);
        summary.lastTime = HhmmssToText(time);
    }
    // Closed after each list so the same RecordSet can open the next pair's query.
    rows.close();
    return summary;
}

// Any other text, an empty one included, counts as Monday to Friday.
bool IsMondayToFriday(const std::string& weekday) {
    return weekday != "星期六" && weekday != "星期日";
}

}  // namespace

std::vector<PreviewDay> PreviewCalendar(store::ScheduleDb& database,
                                        const std::vector<store::CalendarEntry>& entries,
                                        int firstDay, int dayCount,
                                        const std::string& currentSeason) {
    store::RecordSet rows;
    rows.bind(&database);
    // Keyed by (list weekday, list season). Days sharing a list reuse one summary instead of
    // querying again.
    std::map<std::pair<std::string, std::string>, ListSummary> lists;

    std::vector<PreviewDay> days;
    for (int day = firstDay; day < firstDay + dayCount; ++day) {
        PreviewDay preview;
        preview.date = IsoDateOfDay(day);
        preview.weekday = WeekdayOfDay(day);
        const store::DayArrangement arranged = store::ResolveDay(entries, preview.date);
        const DayList list = ListOfDay(preview.weekday, currentSeason, arranged);
        preview.note = arranged.note;
        preview.silent = list.silent;
        if (!list.silent) {
            preview.listWeekday = list.weekday;
            preview.listSeason = list.season;
            // Inserts a default summary only for a pair not seen yet; fresh says it must be read
            // now. For example, 30 days all under one season and the plain weekday lists read at
            // most 7 lists.
            auto [found, fresh] = lists.try_emplace({list.weekday, list.season});
            if (fresh) found->second = SummariseList(rows, list.weekday, list.season);
            const ListSummary& summary = found->second;
            preview.listUnreadable = !summary.readable;
            preview.eventCount = summary.eventCount;
            preview.firstTime = summary.firstTime;
            preview.lastTime = summary.lastTime;
            // A weekend day counts only when the calendar gives it a plan other than normal. So a
            // normal Saturday with an empty list is not flagged, while a make-up Saturday is.
            const bool schoolDay =
                IsMondayToFriday(preview.weekday) || arranged.plan != store::DayPlan::kNormal;
            preview.schoolDayWithoutBells = schoolDay && summary.eventCount == 0;
        }
        days.push_back(std::move(preview));
    }
    return days;
}

}  // namespace chimeplan
