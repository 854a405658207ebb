#include "platform/service_notify.h"

#include <systemd/sd-daemon.h>

namespace platform {

// The environment is left as it is: every later message goes to the same socket.
void NotifyReady() {
    ::sd_notify(0, "READY=1");
}

void NotifyWatchdog() {
    ::sd_notify(0, "WATCHDOG=1");
}

void NotifyStopping() {
    ::sd_notify(0, "STOPPING=1");
}

void NotifyStatus(const std::string& text) {
    ::sd_notify(0, ("STATUS=" + text).c_str());
}

}  // namespace platform
