/*
 * Maps the clock's day number 1..7 to kWeekdayNames at index day − 1.
 */
#include "chimeplan/scheduler/weekday.h"

namespace chimeplan {

std::string WeekdayText(int dayOfWeek) {
    if (dayOfWeek < 1 || dayOfWeek > 7) return {};
    return std::string(kWeekdayNames[static_cast<std::size_t>(dayOfWeek - 1)]);
}

}  // namespace chimeplan
