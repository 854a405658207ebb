#pragma once
// Messages to the service manager that started the process (systemd's notify protocol, through
// libsystemd): when start-up is done, that the process is alive (the watchdog), that it is
// stopping, and a line of status. Without NOTIFY_SOCKET in the environment (a program started by
// hand) they do nothing.

#include <string>

namespace platform {

// Start-up is done: the manager counts the service as started from now.
void NotifyReady();
// The process is alive; the manager restarts it when this stays away longer than its watchdog
// time.
void NotifyWatchdog();
// The process is on its way out, by request.
void NotifyStopping();
// A line that the manager shows with the service's state.
void NotifyStatus(const std::string& text);

}  // namespace platform
