// The built program run as a service (chimeplan --service) on a run directory of its own, in an
// environment without a display or Qt platform, its sound to the dummy output, its messages to the
// service manager received on a socket of the test's own: it tells READY=1, then WATCHDOG=1 at
// every beat; a second one on the same run directory leaves at once with status 1; SIGTERM and
// SIGINT end it with status 0; after a kill -9 the next one starts at once. `chimeplan --status`
// tells a scheduler that stopped answering by its exit code.

#include "platform/gbk.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/wait_for.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The service manager's end: a datagram socket in the run directory, named by NOTIFY_SOCKET in
// the service's environment.
class ManagerSocket {
public:
    explicit ManagerSocket(const fs::path& path) : path_(path.string()) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~ManagerSocket() { ::close(fd_); }

    const std::string& path() const { return path_; }

    // The next message, waiting up to `limit`; empty when none came.
    std::string next(std::chrono::milliseconds limit = 10s) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(limit.count())) != 1) return {};
        char buffer[1024];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    // Reads messages until `message` comes; false when it has not come within `limit`. The
    // messages before it are kept in `passed`.
    bool waitFor(const std::string& message, std::vector<std::string>* passed = nullptr,
                 std::chrono::milliseconds limit = 10s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const std::string got = next(std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now()));
            if (got == message) return true;
            if (passed && !got.empty()) passed->push_back(got);
        }
        return false;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// A process of the test: a program run with its arguments and exactly the environment given, its
// standard output and error in a file.
class ChildProcess {
public:
    ChildProcess(const fs::path& program, std::vector<std::string> arguments,
                 std::vector<std::string> environment, fs::path errors)
        : errors_(std::move(errors)) {
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                environment.push_back(std::string(name) + "=" + value);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int log = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ::dup2(log, STDERR_FILENO);
            ::dup2(log, STDOUT_FILENO);
            std::vector<char*> env;
            for (std::string& entry : environment)
                env.push_back(entry.data());
            env.push_back(nullptr);
            std::string path = program.string();
            std::vector<char*> argv = {path.data()};
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execve(path.c_str(), argv.data(), env.data());
            ::_exit(127);
        }
    }
    ~ChildProcess() {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void signal(int number) const { ::kill(pid_, number); }

    // The exit status once it has ended (-1 when killed by a signal); nothing when it is still
    // running after `limit`.
    std::optional<int> exitStatus(std::chrono::milliseconds limit = 20s) {
        if (status_) return status_;
        testing_support::WaitFor(
            [this] {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            },
            limit);
        return status_;
    }

    std::string errors() const {
        std::ifstream in(errors_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    fs::path errors_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

const char* TodaysWeekday() {
    static const char* const names[] = {"星期日", "星期一", "星期二", "星期三",
                                        "星期四", "星期五", "星期六"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return names[local.tm_wday];
}

class ServiceMode : public ::testing::Test {
protected:
    ServiceMode() : manager(run / "notify") {
        fs::copy_file(CHIMEPLAN_PROGRAM, program());
        run.linkPlugin("tickdown");
        run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
        // One event at the last second of the day, so the passes have a next event to count down.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(run.createScheduleDatabase().c_str(), &db), SQLITE_OK);
        const std::string insert =
            "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) "
            "values ('放学', 235959, '', '1秒', '1', '', '', '" +
            std::string(TodaysWeekday()) + "', '夏令')";
        EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    fs::path program() const { return run / "chimeplan"; }

    std::unique_ptr<ChildProcess> start(const std::string& name = "service") {
        return launch(name, {"--service"});
    }

    // `chimeplan --status` of the copy in the run directory, as a shell would run it.
    std::unique_ptr<ChildProcess> askStatus(const std::string& name) {
        return launch(name, {"--status"});
    }

    testing_support::TempRunDirectory run;
    ManagerSocket manager;

private:
    std::unique_ptr<ChildProcess> launch(const std::string& name,
                                         std::vector<std::string> arguments) const {
        // Only what a user unit's process has: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + run.path().string(),
                                                "LANG=C.UTF-8", "NOTIFY_SOCKET=" + manager.path(),
                                                "CHIMEPLAN_AUDIO_DRIVER=dummy"};
        return std::make_unique<ChildProcess>(program(), std::move(arguments),
                                              std::move(environment), run / (name + ".log"));
    }
};

TEST_F(ServiceMode, TellsReadyThenFeedsTheWatchdogAtEveryBeat) {
    auto service = start();
    const std::string first = manager.next();
    ASSERT_EQ(first, "READY=1") << service->errors();

    std::vector<std::string> between;
    for (int beat = 0; beat < 3; ++beat)
        ASSERT_TRUE(manager.waitFor("WATCHDOG=1", &between)) << service->errors();
    // The status line names the next event, once, not at every beat.
    EXPECT_EQ(between, std::vector<std::string>{"STATUS=下一个事件：放学"});
    EXPECT_TRUE(fs::exists(run / "db/chimeplan.lock"));
}

TEST_F(ServiceMode, ASecondServiceOfTheSameRunDirectoryLeavesAtOnce) {
    auto first = start("first");
    ASSERT_EQ(manager.next(), "READY=1") << first->errors();

    auto second = start("second");
    EXPECT_EQ(second->exitStatus(), std::optional<int>(1));
    EXPECT_NE(second->errors().find((run / "db/chimeplan.lock").string()), std::string::npos)
        << second->errors();
    EXPECT_NE(second->errors().find("已有排程程序在运行"), std::string::npos) << second->errors();

    // The first runs on.
    EXPECT_TRUE(manager.waitFor("WATCHDOG=1"));
    EXPECT_EQ(first->exitStatus(0ms), std::nullopt);
}

TEST_F(ServiceMode, ATerminationRequestEndsItInGoodOrder) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        auto service = start();
        // What the run before left in the socket goes by.
        ASSERT_TRUE(manager.waitFor("READY=1")) << service->errors();
        ASSERT_TRUE(manager.waitFor("WATCHDOG=1"));

        service->signal(signal);
        EXPECT_TRUE(manager.waitFor("STOPPING=1")) << service->errors();
        EXPECT_EQ(service->exitStatus(), std::optional<int>(0)) << service->errors();
    }
}

TEST_F(ServiceMode, AfterAKillTheNextOneStartsAtOnce) {
    auto killed = start("killed");
    ASSERT_EQ(manager.next(), "READY=1") << killed->errors();
    killed->signal(SIGKILL);
    ASSERT_EQ(killed->exitStatus(), std::optional<int>(-1));
    ASSERT_TRUE(fs::exists(run / "db/chimeplan.lock"));

    // The killed one's last messages may still wait in the socket: they go by.
    auto next = start("next");
    ASSERT_TRUE(manager.waitFor("READY=1")) << next->errors();
    EXPECT_TRUE(manager.waitFor("WATCHDOG=1")) << next->errors();
    EXPECT_EQ(next->exitStatus(0ms), std::nullopt);
}

// `chimeplan --status` of a scheduler that has stopped answering (stopped by a signal here) ends
// within its own time limits all the same: the socket takes the connection but no answer comes,
// which it tells like a pass that hangs. Once the scheduler runs on, the status is good again.
TEST_F(ServiceMode, TheStatusCommandTellsAStoppedSchedulerAndItsReturn) {
    auto service = start();
    ASSERT_TRUE(manager.waitFor("READY=1")) << service->errors();
    ASSERT_TRUE(manager.waitFor("WATCHDOG=1")) << service->errors();
    auto running = askStatus("running");
    EXPECT_EQ(running->exitStatus(), std::optional<int>(0)) << running->errors();

    service->signal(SIGSTOP);
    auto stopped = askStatus("stopped");
    EXPECT_EQ(stopped->exitStatus(10s), std::optional<int>(2)) << stopped->errors();

    service->signal(SIGCONT);
    ASSERT_TRUE(manager.waitFor("WATCHDOG=1")) << service->errors();
    auto continued = askStatus("continued");
    EXPECT_EQ(continued->exitStatus(), std::optional<int>(0)) << continued->errors();
}

}  // namespace
