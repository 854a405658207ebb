#pragma once
// The scheduler's state as a program outside the window sees it: running or paused, the mode, the
// list that plays, the next event and its time, the last result written to the play log, the
// clock's sync, whether the log is kept, and when the latest pass ran. It is made from the
// scheduler's own reports and goes out as one JSON object with fixed English keys; the values the
// program shows in Chinese stay Chinese (UTF-8).

#include "chimeplan/scheduler/scheduler.h"
#include "platform/clock.h"

#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chimeplan::control {

struct SchedulerStatus {
    bool paused = false;
    bool rainMode = false;
    std::string mode;     // "正常模式" or "雨天模式"
    std::string weekday;  // the list that plays: its weekday and season
    std::string season;
    std::string nextEvent;                 // empty when no event is next
    std::optional<std::int32_t> nextTime;  // HHMMSS
    std::string countdown;                 // as the window shows it
    bool listReadable = true;
    std::optional<LoggedResult> lastResult;
    bool clockSynchronised = false;
    bool logKept = true;
    std::optional<platform::LocalDateTime> lastPassAt;
    // By the clock's tick count, so a step of the wall clock is no age; none before the first pass.
    std::optional<std::int64_t> lastPassAgeMs;
    std::int64_t pid = 0;
};

// The scheduler's status now: `nowTick` is the clock's tick count, `synchronised` what the kernel
// says of the clock.
SchedulerStatus StatusOf(const Scheduler& scheduler, std::uint32_t nowTick, bool synchronised);

// The JSON object: running, paused, mode, rain, weekday, season, nextEvent, nextTime
// ("HH:MM:SS" or null), countdown, listReadable, lastResult (null, or an object of date, time,
// event, result, note), clockSynchronised, logKept, lastPassAt ("YYYY-MM-DDTHH:MM:SS.mmm", local
// time, or null), lastPassAgeMs (or null), pid.
QJsonObject StatusJson(const SchedulerStatus& status);

// What a window attached to the scheduler shows of it: the latest pass's view with the state as
// it is now (a command since that pass is shown at once), the season of the list that plays, the
// problem lines of its check, whether an audition plays.
struct WindowView {
    PassView pass;
    std::string season;
    std::vector<std::string> problemLines;
    bool auditioning = false;
};

WindowView WindowViewOf(const Scheduler& scheduler);
// The view as an answer's "view" carries it (the PassView's fields by their names), and back;
// what is missing stays empty.
QJsonObject WindowViewJson(const WindowView& view);
WindowView WindowViewOf(const QJsonObject& json);

}  // namespace chimeplan::control
