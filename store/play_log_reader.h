#pragma once
// Reading the play log for the operator: the rows of a range of dates and the clock's steps in
// it. The reader never writes the file and never creates it: a log that is not there yet holds
// no rows. A file that is there but cannot be read (damaged, not a database, refused to this
// account) gives the reason instead, for the window to show.

#include "store/play_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace store {

// A step of the wall clock as the log keeps it.
struct LoggedClockStep {
    std::string time;          // YYYY-MM-DD HH:MM:SS.mmm, the local time after the step
    std::int64_t shiftMs = 0;  // positive forward
};

struct PlayLogRead {
    std::vector<PlayLogRow> rows;
    std::string error;  // why the file could not be read; empty when it was, or is not there
};

struct ClockStepRead {
    std::vector<LoggedClockStep> steps;
    std::string error;
};

// The rows whose 日期 lies from `fromDate` to `toDate` (YYYY-MM-DD, both included), by date,
// planned time and the order they were written in.
PlayLogRead ReadPlayLog(const std::string& path, const std::string& fromDate,
                        const std::string& toDate);

// The steps noticed from the start of `fromDate` to the end of `toDate`, oldest first.
ClockStepRead ReadClockSteps(const std::string& path, const std::string& fromDate,
                             const std::string& toDate);

}  // namespace store
