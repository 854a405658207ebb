#pragma once
// The play log as the operator reads it: a day's rows with their times cut to the time of day,
// how late each event started, a class saying how its result should look, and the clock's steps
// of that day in the words the main window uses for them. No widgets: the window only shows it.

#include "store/play_log.h"

#include <string>
#include <vector>

namespace chimeplan {

// How a result looks: what the operator should make of it at a glance.
enum class ResultClass {
    Played,   // it rang
    LeftOut,  // left out on purpose: 跳过, 停铃
    Missed,   // nothing was wrong with the event, but it did not ring: paused, not running,
              // passed over by the clock; also a result this version does not know
    Failed,   // it should have rung and could not: the file, the decoder, the sound output
};

ResultClass ClassOfResult(const std::string& result);

struct PlayLogLine {
    std::string planned;  // "08:00:00"
    std::string start;    // "08:00:01"; empty when nothing played
    std::string delay;  // "1 秒", "0 秒", "-2 秒" (the clock was set back), "—" when not started
    std::string end;    // "08:00:04"; empty when not known
    std::string name;
    std::string path;
    std::string result;
    std::string note;
    ResultClass resultClass = ResultClass::Missed;
};

// One row as the window shows it. The delay is the whole seconds from the planned time to the
// start as the window shows them, counted across midnight when the start fell on the next day.
PlayLogLine DescribeRow(const store::PlayLogRow& row);

struct PlayLogDay {
    std::vector<PlayLogLine> lines;       // by planned time
    std::vector<std::string> clockSteps;  // "10:02:03 时钟向前跳了 5 秒", oldest first
    std::string error;                    // why the log could not be read; empty when it was
};

// The rows and clock steps of `date` (YYYY-MM-DD) in the log file at `logPath`.
PlayLogDay ReadPlayLogDay(const std::string& logPath, const std::string& date);

}  // namespace chimeplan
