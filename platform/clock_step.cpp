/*
 * Compares how far the wall clock moved with how far the tick count moved between successive
 * looks, and records each difference beyond the threshold as a step.
 */
#include "platform/clock_step.h"

#include <cstdlib>

namespace platform {

std::optional<ClockStep> ClockStepDetector::look(const LocalDateTime& wall, std::uint32_t tickMs) {
    const std::int64_t wallMs = ToLocalMilliseconds(wall).count();
    // Unsigned subtraction: the tick count wraps at 2^32.
    const std::uint32_t elapsedTicks = tickMs - previousTickMs_;
    const bool first = !started_;
    // Example: the wall clock moved 5000 ms while the ticks moved 1000, so the shift is +4000, a
    // step forward.
    const std::int64_t shift = (wallMs - previousWallMs_) - static_cast<std::int64_t>(elapsedTicks);
    started_ = true;
    previousWallMs_ = wallMs;
    previousTickMs_ = tickMs;
    if (first || std::llabs(shift) <= kThresholdMs) return std::nullopt;
    steps_.push_back(ClockStep{wall, shift});
    return steps_.back();
}

}  // namespace platform
