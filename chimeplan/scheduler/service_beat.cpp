/*
 * Runs the scheduler without a window: each beat of the second timer runs one pass, hands the time
 * and tick count to the clock watch, logs any new clock step, pings the watchdog and sends the
 * status line only when its text changes.
 */
#include "chimeplan/scheduler/service_beat.h"

#include "platform/service_notify.h"

#include <utility>

namespace chimeplan {

std::string ServiceStatusText(const PassView& view) {
    if (view.paused) return view.runningText;
    std::string text = view.todayText.empty() ? std::string() : view.todayText + "；";
    // With no next event the countdown's text ends the line, e.g. "今日停铃：国庆节；事件全部完成".
    if (view.nextEventName.empty()) return text + view.countdown;
    return text + "下一个事件：" + view.nextEventName;
}

ServiceBeat::ServiceBeat(Scheduler& scheduler, const platform::Clock& clock,
                         ClockWatch::SyncReader syncReader)
    : scheduler_(scheduler),
      clock_(clock),
      clockWatch_(std::move(syncReader)),
      timer_(
          clock, [this](const platform::LocalDateTime& now) { beat(now); },
          QStringLiteral("serviceBeat"), nullptr) {}

void ServiceBeat::start() {
    timer_.start();
}

void ServiceBeat::beat(const platform::LocalDateTime& now) {
    const PassView view = scheduler_.pass(now);
    const ClockMarkView mark = clockWatch_.look(now, clock_.tickCountMs());
    if (mark.newStep) scheduler_.logClockStep(*mark.newStep);
    // Sent every beat, paused or not, so a pass that hangs stops the pings.
    platform::NotifyWatchdog();
    // Only when it changes: the manager keeps what it was told last.
    if (std::string status = ServiceStatusText(view); status != status_) {
        status_ = std::move(status);
        platform::NotifyStatus(status_);
    }
}

}  // namespace chimeplan
