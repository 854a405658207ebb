#pragma once
// Starting another program without waiting for it.

#include <string>

namespace platform {

// Starts the program (a native path) as a new process with no arguments, in the current
// directory, detached: it lives on when this process ends. False when it cannot be started.
bool StartDetachedProcess(const std::string& program);

}  // namespace platform
