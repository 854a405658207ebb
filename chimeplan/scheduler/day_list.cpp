/*
 * Converts dates to and from day numbers through std::chrono's civil calendar. It also finds the
 * list a date plays by letting the calendar's arrangement override the day's own weekday and
 * season.
 */
#include "chimeplan/scheduler/day_list.h"

#include "chimeplan/scheduler/weekday.h"

#include <chrono>

namespace chimeplan {
namespace {

std::string WithNote(std::string text, const std::string& note) {
    // An empty note leaves the text bare; otherwise the note follows a full-width colon.
    return note.empty() ? text : text + "：" + note;
}

}  // namespace

int DayNumber(const platform::LocalDateTime& time) {
    using namespace std::chrono;
    const year_month_day date{year(time.year), month(static_cast<unsigned>(time.month)),
                              day(static_cast<unsigned>(time.day))};
    // sys_days counts from 1970-01-01 as day 0, so 1970-01-02 is 1 and earlier dates are negative.
    return static_cast<int>(sys_days(date).time_since_epoch().count());
}

std::string IsoDateOfDay(int day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    return store::IsoDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                          static_cast<int>(unsigned(date.day())));
}

std::string WeekdayOfDay(int day) {
    // 1970-01-01 was a Thursday.
    return WeekdayText((day % 7 + 7 + 4) % 7 + 1);
}

DayList ListOfDay(const std::string& ownWeekday, const std::string& season,
                  const store::DayArrangement& arranged) {
    // Starts from the day's own weekday and season, not silent and with no text, which kNormal
    // leaves unchanged.
    DayList list{ownWeekday, season, false, {}};
    switch (arranged.plan) {
        case store::DayPlan::kNormal:
            break;
        case store::DayPlan::kSilent:
            list.silent = true;
            // A silent day keeps the weekday and season it was given; only the flag and the text
            // change.
            list.todayText = WithNote("今日停铃", arranged.note);
            break;
        case store::DayPlan::kWeekday:
            list.weekday = arranged.weekday;
            // A weekday swap keeps the day's own season unless the arrangement names one.
            if (!arranged.season.empty()) list.season = arranged.season;
            list.todayText = WithNote("今日按" + list.weekday + "的时刻表", arranged.note);
            break;
        case store::DayPlan::kSeason:
            list.season = arranged.season;
            list.todayText = WithNote("今日时令 " + list.season, arranged.note);
            break;
    }
    return list;
}

}  // namespace chimeplan
