// The messages to the service manager, received on a datagram socket of the test's own named by
// NOTIFY_SOCKET as systemd would name its own; without NOTIFY_SOCKET nothing is sent.

#include "platform/service_notify.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A datagram socket bound to a file in a temporary folder, named by NOTIFY_SOCKET while it lives.
class NotifySocket {
public:
    NotifySocket() {
        char folder[] = "/tmp/chimeplan-notify-XXXXXX";
        folder_ = ::mkdtemp(folder);
        const std::string path = (folder_ / "notify").string();
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::setenv("NOTIFY_SOCKET", path.c_str(), 1);
    }
    ~NotifySocket() {
        ::unsetenv("NOTIFY_SOCKET");
        ::close(fd_);
        fs::remove_all(folder_);
    }

    // The next message, waiting up to `waitMs`; empty when none came.
    std::string next(int waitMs = 5000) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, waitMs) != 1) return {};
        char buffer[512];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    fs::path folder_;
    int fd_ = -1;
};

TEST(ServiceNotifyTest, EachMessageReachesTheManagersSocket) {
    NotifySocket manager;
    struct Case {
        std::function<void()> send;
        const char* message;
    };
    const Case cases[] = {
        {platform::NotifyReady, "READY=1"},
        {platform::NotifyWatchdog, "WATCHDOG=1"},
        {[] { platform::NotifyStatus("下一个事件：上课"); }, "STATUS=下一个事件：上课"},
        {platform::NotifyWatchdog, "WATCHDOG=1"},
        {platform::NotifyStopping, "STOPPING=1"},
    };
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(manager.next(), c.message);
    }
}

TEST(ServiceNotifyTest, WithoutNotifySocketNothingIsSent) {
    NotifySocket manager;
    ::unsetenv("NOTIFY_SOCKET");
    platform::NotifyReady();
    platform::NotifyWatchdog();
    EXPECT_EQ(manager.next(0), "");
}

}  // namespace
