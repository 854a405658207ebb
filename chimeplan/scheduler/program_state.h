#pragma once
// The main program's state for its whole run. The time-list editor runs in the same process and
// changes the weekday, the season and the query: the list that plays is the list last shown.

#include <cstdint>
#include <string>
#include <vector>

namespace chimeplan {

struct ProgramState {
    std::string ActiveSeason;   // the season that plays, from the settings at start-up
    std::string ActiveWeekday;  // "星期日" ... "星期六"; today's at start-up
    std::string ListQuery;      // the event-list query of ActiveWeekday and ActiveSeason
    int RainMode = 0;           // 0 normal, 1 rainy-day mode
    std::int32_t LastEventTime = 0;  // HHMMSS of the last due event
    std::int32_t PlayLength = 0;     // seconds the current playback may run
    std::vector<std::string> RainList;  // the rainy-day pieces, read when one is needed
};

}  // namespace chimeplan
