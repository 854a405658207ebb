#pragma once
// Notices when the wall clock is set or jumps: the wall time moves against the monotonic tick
// count by more than a threshold between two looks.

#include "platform/clock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct ClockStep {
    LocalDateTime at;          // the wall time after the step, when it was noticed
    std::int64_t shiftMs = 0;  // how far the wall clock moved: positive forward, negative back
};

class ClockStepDetector {
public:
    // Smaller differences are the clock's ordinary drift and its slewing, not a step.
    static constexpr std::int64_t kThresholdMs = 2000;

    // Compares this look with the previous one; the first look only sets the reference. A step
    // found is kept and returned.
    std::optional<ClockStep> look(const LocalDateTime& wall, std::uint32_t tickMs);

    // Every step noticed since the start, oldest first.
    const std::vector<ClockStep>& steps() const { return steps_; }

private:
    bool started_ = false;
    std::int64_t previousWallMs_ = 0;
    std::uint32_t previousTickMs_ = 0;
    std::vector<ClockStep> steps_;
};

}  // namespace platform
