/*
 * ReadClockSync makes one read-only adjtimex() call, and InterpretClockSync turns its result into
 * a sync flag and error bounds.
 */
#include "platform/clock_sync.h"

namespace platform {

ClockSyncState InterpretClockSync(int callResult, const struct timex& values) {
    ClockSyncState state;
    // A failed call leaves the defaults: unsynchronised, with zero error.
    if (callResult == -1) return state;
    state.synchronised = callResult != TIME_ERROR && (values.status & STA_UNSYNC) == 0;
    state.estimatedErrorUs = values.esterror;
    state.maximumErrorUs = values.maxerror;
    return state;
}

ClockSyncState ReadClockSync() {
    struct timex values {};
    values.modes = 0;  // read, change nothing
    const int result = adjtimex(&values);
    return InterpretClockSync(result, values);
}

}  // namespace platform
