#pragma once
// Whether the kernel keeps the clock synchronised to a time source, and how far off it may be.

#include <sys/timex.h>

namespace platform {

struct ClockSyncState {
    bool synchronised = false;
    long estimatedErrorUs = 0;  // the kernel's estimate of the clock's error, in microseconds
    long maximumErrorUs = 0;    // the most it may be off, in microseconds
};

// What a read of the kernel's clock state says: `callResult` is what adjtimex() returned for
// `values`. The clock counts as synchronised unless the unsynchronised flag is set or the call
// reports a clock error (or failed).
ClockSyncState InterpretClockSync(int callResult, const struct timex& values);

// Reads the machine's clock state (a read only: nothing is adjusted).
ClockSyncState ReadClockSync();

}  // namespace platform
