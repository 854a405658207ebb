#pragma once
// The scheduler run as a service, without a window: the same pass at each second and the same
// watch on the clock as the main window's, and the service manager told at every beat that the
// scheduler is alive (also while paused: the beat goes on, the pass returns at once), so that a
// scheduler that hangs is restarted. The manager's status line names the next event.

#include "chimeplan/scheduler/clock_watch.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/scheduler/second_timer.h"

#include <string>

namespace chimeplan {

// The service's status line for a pass: the state when paused, what the calendar makes of today,
// and the next event or why there is none.
std::string ServiceStatusText(const PassView& view);

class ServiceBeat {
public:
    ServiceBeat(Scheduler& scheduler, const platform::Clock& clock,
                ClockWatch::SyncReader syncReader = platform::ReadClockSync);

    // Runs the first pass at once, then one at every second.
    void start();

private:
    void beat(const platform::LocalDateTime& now);

    Scheduler& scheduler_;
    const platform::Clock& clock_;
    ClockWatch clockWatch_;
    SecondTimer timer_;
    std::string status_;  // the status line last sent
};

}  // namespace chimeplan
