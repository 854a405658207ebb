#pragma once
// The days ahead as the scheduler will play them: for each date the list the school calendar
// gives it (or none on a day without bells), how many of that list's events ring and when the
// first and the last do. The operator sees here, before the day comes, a school day on which no
// bell would ring: a make-up day pointing at an empty list, a season without a list.

#include "chimeplan/scheduler/day_list.h"
#include "store/schedule_db.h"

#include <string>
#include <vector>

namespace chimeplan {

struct PreviewDay {
    std::string date;         // YYYY-MM-DD
    std::string weekday;      // the date's own weekday, "星期一" ...
    bool silent = false;      // 停铃: nothing plays
    std::string listWeekday;  // the list that plays; empty when silent
    std::string listSeason;
    int eventCount = 0;     // the events of that list that ring (a time of day, not skipped)
    std::string firstTime;  // "HH:MM:SS" of the first and the last of them; empty when none
    std::string lastTime;
    std::string note;             // the deciding calendar entry's note
    bool listUnreadable = false;  // the list could not be read (e.g. its season has no table)
    // A school day (Monday to Friday, or any day the calendar gives a list) on which no bell
    // would ring.
    bool schoolDayWithoutBells = false;
};

// dayCount days from firstDay (a DayNumber) on, under the calendar's entries (as the calendar
// window has read them) and currentSeason for the days they do not give a season; the lists come
// from the database.
std::vector<PreviewDay> PreviewCalendar(store::ScheduleDb& database,
                                        const std::vector<store::CalendarEntry>& entries,
                                        int firstDay, int dayCount,
                                        const std::string& currentSeason);

}  // namespace chimeplan
