// The built program run as a service (chimeplan --service) on a run directory of its own, in an
// environment without a display or Qt platform, its sound to the dummy output, its messages to the
// service manager received on a socket of the test's own: it tells READY=1, then WATCHDOG=1 at
// every beat; a second one on the same run directory leaves at once with status 1; SIGTERM and
// SIGINT end it with status 0; after a kill -9 the next one starts at once, plays an event the
// killed one missed within the last minute, and leaves alone one the killed one was playing.
// `chimeplan --status` tells a scheduler that stopped answering by its exit code.

#include "platform/gbk.h"
#include "store/play_log.h"
#include "store/play_log_reader.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/tones.h"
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
#include <cstdint>
#include <cstdio>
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

// A PulseAudio server of the test's own with a null sink as its only output. Unlike the dummy
// output it takes sound at the pace it plays, so a playback lasts as long as its sound.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(const fs::path& folder) : runtime_(folder / "xdg") {
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(folder / "home");
        server_ = std::make_unique<ChildProcess>(
            "/usr/bin/pulseaudio",
            std::vector<std::string>{"-n", "--daemonize=no", "--exit-idle-time=-1",
                                     "--disallow-exit", "--use-pid-file=no",
                                     "--load=module-null-sink sink_name=cap",
                                     "--load=module-native-protocol-unix auth-anonymous=1"},
            std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + (folder / "home").string(),
                                     "XDG_RUNTIME_DIR=" + runtime_.string()},
            folder / "pulse.log");
    }

    // Until its socket is there to be connected to.
    bool ready() const {
        return testing_support::WaitFor([this] { return fs::exists(runtime_ / "pulse/native"); });
    }
    std::string errors() const { return server_->errors(); }

    // What a client's environment names to play through it.
    std::vector<std::string> clientEnvironment() const {
        return {"CHIMEPLAN_AUDIO_DRIVER=pulse", "XDG_RUNTIME_DIR=" + runtime_.string()};
    }

private:
    fs::path runtime_;
    std::unique_ptr<ChildProcess> server_;
};

std::tm LocalTime(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

const char* WeekdayOf(std::time_t t) {
    static const char* const names[] = {"星期日", "星期一", "星期二", "星期三",
                                        "星期四", "星期五", "星期六"};
    return names[LocalTime(t).tm_wday];
}

std::int32_t HhmmssOf(std::time_t t) {
    const std::tm local = LocalTime(t);
    return local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
}

std::string IsoDateOf(std::time_t t) {
    const std::tm local = LocalTime(t);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// A moment as the play log writes it: YYYY-MM-DD HH:MM:SS.mmm, local time.
std::string LogStampOf(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        at - std::chrono::system_clock::from_time_t(seconds))
                        .count();
    const std::tm local = LocalTime(seconds);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(ms));
    return text;
}

// The tests whose events lie seconds ahead keep them on today's list: in the last minute of the
// day they wait for the next.
void WaitOutTheLastMinuteOfTheDay() {
    if (HhmmssOf(std::time(nullptr)) < 235900) return;
    const std::string today = IsoDateOf(std::time(nullptr));
    ASSERT_TRUE(
        testing_support::WaitFor([&] { return IsoDateOf(std::time(nullptr)) != today; }, 70s));
}

class ServiceMode : public ::testing::Test {
protected:
    ServiceMode() : manager(run / "notify"), schedule_(run.createScheduleDatabase()) {
        fs::copy_file(CHIMEPLAN_PROGRAM, program());
        run.linkPlugin("tickdown");
        run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
        // One event at the last second of the day, so the passes have a next event to count down.
        const std::time_t now = std::time(nullptr);
        addEvent("放学", 235959, "", "1秒", WeekdayOf(now));
    }

    fs::path program() const { return run / "chimeplan"; }

    std::unique_ptr<ChildProcess> start(const std::string& name = "service") {
        return launch(name, {"--service"});
    }

    // `chimeplan --status` of the copy in the run directory, as a shell would run it.
    std::unique_ptr<ChildProcess> askStatus(const std::string& name) {
        return launch(name, {"--status"});
    }

    // The programs started from here on play through a sound server of the test's own instead of
    // the dummy output.
    void playThroughAPrivateSoundServer() {
        soundServer_ = std::make_unique<PrivateSoundServer>(run.path());
        ASSERT_TRUE(soundServer_->ready()) << soundServer_->errors();
    }

    void addEvent(const std::string& name, std::int32_t time, const std::string& file,
                  const std::string& length, const char* weekday) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(schedule_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db,
                                     "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,"
                                     "晴0雨1,是否播放,星期,时令) "
                                     "values (?, ?, ?, ?, '1', '', '', ?, '夏令')",
                                     -1, &insert, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, time);
        sqlite3_bind_text(insert, 3, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, length.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, weekday, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    // An event due at the second `due`, on that day's list.
    void addEventAt(const std::string& name, std::time_t due, const std::string& file,
                    const std::string& length) const {
        addEvent(name, HhmmssOf(due), file, length, WeekdayOf(due));
    }

    // The play log's rows of the event due at `due`, read as the operator's window reads them.
    std::vector<store::PlayLogRow> loggedRows(const std::string& name, std::time_t due) const {
        const std::string date = IsoDateOf(due);
        store::PlayLogRead read =
            store::ReadPlayLog((run / store::kPlayLogFile).string(), date, date);
        EXPECT_EQ(read.error, "");
        std::vector<store::PlayLogRow> rows;
        for (store::PlayLogRow& row : read.rows)
            if (row.name == name && row.plannedTime == HhmmssOf(due))
                rows.push_back(std::move(row));
        return rows;
    }

    // Until the event's row tells that its sound began.
    bool waitForItsStart(const std::string& name, std::time_t due) const {
        return testing_support::WaitFor(
            [&] {
                const std::vector<store::PlayLogRow> rows = loggedRows(name, due);
                return !rows.empty() && !rows.front().start.empty();
            },
            15s);
    }

    testing_support::TempRunDirectory run;
    ManagerSocket manager;

private:
    std::unique_ptr<ChildProcess> launch(const std::string& name,
                                         std::vector<std::string> arguments) const {
        // Only what a user unit's process has: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + run.path().string(),
                                                "LANG=C.UTF-8", "NOTIFY_SOCKET=" + manager.path()};
        if (soundServer_) {
            for (std::string& entry : soundServer_->clientEnvironment())
                environment.push_back(std::move(entry));
        } else {
            environment.push_back("CHIMEPLAN_AUDIO_DRIVER=dummy");
        }
        return std::make_unique<ChildProcess>(program(), std::move(arguments),
                                              std::move(environment), run / (name + ".log"));
    }

    fs::path schedule_;
    std::unique_ptr<PrivateSoundServer> soundServer_;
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

// Killed just before an event's second and started again within the minute after it, the service
// plays the event late, once, in its first pass.
TEST_F(ServiceMode, AnEventDueWhileItWasKilledPlaysLateOnceAfterTheRestart) {
    WaitOutTheLastMinuteOfTheDay();
    const std::time_t due = std::time(nullptr) + 5;
    addEventAt("第一节", due, testing_support::TonePath("bell"), "2秒");
    auto killed = start("killed");
    ASSERT_TRUE(manager.waitFor("READY=1")) << killed->errors();
    killed->signal(SIGKILL);
    ASSERT_EQ(killed->exitStatus(), std::optional<int>(-1));
    ASSERT_LT(std::time(nullptr), due) << "the start took the time until the event";
    EXPECT_TRUE(loggedRows("第一节", due).empty());

    ASSERT_TRUE(testing_support::WaitFor([due] { return std::time(nullptr) >= due + 3; }, 15s));
    const std::string restartedAt = LogStampOf(std::chrono::system_clock::now());
    auto restarted = start("restarted");
    ASSERT_TRUE(waitForItsStart("第一节", due)) << restarted->errors();
    const std::vector<store::PlayLogRow> rows = loggedRows("第一节", due);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, store::outcome::kPlayed);
    EXPECT_GT(rows[0].start, restartedAt);
    EXPECT_NE(rows[0].note.find("晚"), std::string::npos) << rows[0].note;
}

// Killed while an event sounds, the service leaves the event's row as it was then: played, with
// its start and no end. The next start takes the row as the event handled and does not play it
// again, though its second lies within the minute a late event still plays.
TEST_F(ServiceMode, AnEventCutByAKillDoesNotPlayAgainAfterTheRestart) {
    WaitOutTheLastMinuteOfTheDay();
    playThroughAPrivateSoundServer();
    const std::time_t due = std::time(nullptr) + 2;
    addEventAt("第二节", due, testing_support::TonePath("rain1"), "5秒");
    auto killed = start("killed");
    ASSERT_TRUE(manager.waitFor("READY=1")) << killed->errors();
    ASSERT_TRUE(waitForItsStart("第二节", due)) << killed->errors();
    killed->signal(SIGKILL);
    ASSERT_EQ(killed->exitStatus(), std::optional<int>(-1));
    const std::vector<store::PlayLogRow> cut = loggedRows("第二节", due);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].result, store::outcome::kPlayed);
    EXPECT_EQ(cut[0].end, "") << "the sound had ended before the kill";

    auto restarted = start("restarted");
    ASSERT_TRUE(manager.waitFor("READY=1")) << restarted->errors();
    // Its first passes are the ones that look back; then it ends in good order, writing the end
    // of anything it played.
    for (int beat = 0; beat < 2; ++beat)
        ASSERT_TRUE(manager.waitFor("WATCHDOG=1")) << restarted->errors();
    restarted->signal(SIGTERM);
    ASSERT_EQ(restarted->exitStatus(), std::optional<int>(0)) << restarted->errors();

    const std::vector<store::PlayLogRow> rows = loggedRows("第二节", due);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, store::outcome::kPlayed);
    EXPECT_EQ(rows[0].start, cut[0].start);
    EXPECT_EQ(rows[0].end, "");
    EXPECT_EQ(rows[0].note, cut[0].note);
}

}  // namespace
