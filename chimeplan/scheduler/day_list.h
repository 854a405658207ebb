#pragma once
// Days as the scheduler counts them (days since 1970-01-01 of the local date), and the list a
// date plays: its own weekday in the season, as the school calendar arranges it. The scheduler
// and the calendar's preview decide a day the same way through ListOfDay().

#include "platform/clock.h"
#include "store/school_calendar.h"

#include <string>

namespace chimeplan {

// Days since 1970-01-01 of the clock's date.
int DayNumber(const platform::LocalDateTime& time);

// "YYYY-MM-DD" of a day number.
std::string IsoDateOfDay(int day);

// The weekday name ("星期日" ... "星期六") of a day number.
std::string WeekdayOfDay(int day);

// The list a day plays, and what the main window says of it.
struct DayList {
    std::string weekday;
    std::string season;
    bool silent = false;    // 停铃: no event plays
    std::string todayText;  // "今日停铃：国庆节"; empty on a normal day
};

// The day of the given weekday in the given season, as the arrangement changes it.
DayList ListOfDay(const std::string& ownWeekday, const std::string& season,
                  const store::DayArrangement& arranged);

}  // namespace chimeplan
