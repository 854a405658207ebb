#pragma once
// The clock's trustworthiness for the main window: whether the kernel keeps it synchronised (read
// every few seconds, not on every pass) and the steps of the wall clock during the run.

#include "platform/clock.h"
#include "platform/clock_step.h"
#include "platform/clock_sync.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chimeplan {

// The mark beside the clock: its text and its tooltip.
struct ClockMarkView {
    bool synchronised = false;
    std::string text;
    std::string toolTip;
    // A step of the wall clock noticed by this look, for the play log.
    std::optional<platform::ClockStep> newStep;
};

class ClockWatch {
public:
    using SyncReader = std::function<platform::ClockSyncState()>;
    static constexpr std::uint32_t kReadEveryMs = 5000;

    explicit ClockWatch(SyncReader reader = platform::ReadClockSync);

    // Called on every pass with the pass's wall time and the tick count: looks for a step, and
    // reads the sync state when the last reading is older than kReadEveryMs.
    ClockMarkView look(const platform::LocalDateTime& wall, std::uint32_t tickMs);

    // Every step of the wall clock noticed since the start of the run, oldest first.
    const std::vector<platform::ClockStep>& steps() const { return detector_.steps(); }

private:
    SyncReader reader_;
    platform::ClockSyncState state_;
    bool read_ = false;
    std::uint32_t readAtTickMs_ = 0;
    platform::ClockStepDetector detector_;
};

// "10:02:03 时钟向前跳了 5 秒": one step as the tooltip names it.
std::string ClockStepText(const platform::ClockStep& step);

}  // namespace chimeplan
