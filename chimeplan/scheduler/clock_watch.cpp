/*
 * Builds the mark beside the clock on each pass. The step detector sees every pass, but the sync
 * state is read through the injected reader at most once every kReadEveryMs. The tooltip then
 * gathers the steps noticed on the current date.
 */
#include "chimeplan/scheduler/clock_watch.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace chimeplan {

ClockWatch::ClockWatch(SyncReader reader) : reader_(std::move(reader)) {}

ClockMarkView ClockWatch::look(const platform::LocalDateTime& wall, std::uint32_t tickMs) {
    const std::optional<platform::ClockStep> step = detector_.look(wall, tickMs);
    // The first look always reads. The unsigned subtraction still works when the tick count wraps:
    // readAt 4294967000 and tick 4704 give 5000.
    if (!read_ || tickMs - readAtTickMs_ >= kReadEveryMs) {
        state_ = reader_();
        read_ = true;
        readAtTickMs_ = tickMs;
    }

    ClockMarkView view;
    view.newStep = step;
    view.synchronised = state_.synchronised;
    if (state_.synchronised) {
        view.text = "✓";
        // Rounds microseconds to the nearest millisecond: 1499 µs gives 1, and 499 µs gives 0,
        // which chooses the under-1-ms text.
        const long errorMs = (state_.estimatedErrorUs + 500) / 1000;
        view.toolTip = errorMs < 1 ? std::string("时钟已同步（误差不到 1 毫秒）")
                                   : "时钟已同步（误差约 " + std::to_string(errorMs) + " 毫秒）";
    } else {
        view.text = "时钟未同步";
        view.toolTip = "时钟未同步：计算机的时间没有与时间服务器校准";
    }
    // The steps of the day stay in the tooltip until the date changes.
    for (const platform::ClockStep& step : detector_.steps()) {
        // The detector keeps every step since the start of the run; only those whose date matches
        // the pass's date are listed.
        if (step.at.year == wall.year && step.at.month == wall.month && step.at.day == wall.day)
            view.toolTip += "\n" + ClockStepText(step);
    }
    return view;
}

std::string ClockStepText(const platform::ClockStep& step) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", step.at.hour, step.at.minute,
                  step.at.second);
    // Rounds the size of the step to whole seconds, and its sign picks the direction: -2600 ms
    // reads as 时钟向后跳了 3 秒.
    const long long seconds = (std::llabs(step.shiftMs) + 500) / 1000;
    return std::string(time) + (step.shiftMs > 0 ? " 时钟向前跳了 " : " 时钟向后跳了 ") +
           std::to_string(seconds) + " 秒";
}

}  // namespace chimeplan
