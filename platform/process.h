#pragma once
// Starting another program, without waiting for it or waiting for its end.

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starts the program (a native path) as a new process with no arguments, in the current
// directory, detached: it lives on when this process ends. False when it cannot be started.
bool StartDetachedProcess(const std::string& program);

// Runs the program (found on PATH) with the arguments and waits up to `timeoutMs` for its end;
// its exit status, or none when it could not start, crashed or took too long (it is killed).
std::optional<int> RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              int timeoutMs);

}  // namespace platform
