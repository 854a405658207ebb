#pragma once
// The program's control commands: `chimeplan --status`, `--pause` and `--continue` ask the
// scheduler that runs on the same run directory, and print what it answered. They need no display.
//
// --status prints the scheduler's status (scheduler_status.h) as JSON and exits with
//   0  the scheduler answered and its latest pass is at most kMaxPassAgeMs old,
//   1  no scheduler answers,
//   2  it answered, but its latest pass is older (a pass that hangs), or it has not passed yet;
// so a monitoring tool can watch the exit code alone. --pause and --continue act, print the status
// after it and exit 0, or 1 with a message when no scheduler answers.

#include <iosfwd>
#include <optional>
#include <string>

namespace chimeplan::control {

enum class ControlCommand { kStatus, kPause, kContinue };

inline constexpr int kExitAnswered = 0;
inline constexpr int kExitNoScheduler = 1;
inline constexpr int kExitPassTooOld = 2;
inline constexpr long long kMaxPassAgeMs = 10'000;

// The control command the first argument names, if any.
std::optional<ControlCommand> ControlCommandOf(int argc, char** argv);

// Carries the command out on the scheduler of `runDirectory`; returns the exit code.
int RunControlCommand(ControlCommand command, const std::string& runDirectory, std::ostream& out,
                      std::ostream& err);

// What a second start of the windowed program does first: asks the scheduler that already runs on
// `runDirectory` to bring its window to the front.
enum class RaiseResult {
    kNoScheduler,  // none answered: this start may run the schedule
    kRaised,       // a window was brought to the front; the start ends
    kNoWindow,     // a scheduler without a window (the service) answered; the start attaches
};
RaiseResult RaiseRunningScheduler(const std::string& runDirectory);

}  // namespace chimeplan::control
