// The scheduler's local control: the status it reports, the requests that act on it, the watch,
// the protocol's limits, the admission of peers, the socket file, and the program's control
// commands. A real scheduler (real database, countdown plug-in and MP3 player) behind a real
// ControlServer on a Unix domain socket in a temporary run directory. The askers that block (the
// client and the commands) run on a thread of their own while this thread serves.

#include "chimeplan/control/control_address.h"
#include "chimeplan/control/control_client.h"
#include "chimeplan/control/control_command.h"
#include "chimeplan/control/control_protocol.h"
#include "chimeplan/control/control_server.h"
#include "chimeplan/control/scheduler_status.h"
#include "chimeplan/scheduler/main_window.h"
#include "store/play_log.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/qt_wait_for.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <sstream>

namespace {

using chimeplan::control::ControlServer;
using testing_support::Event;
using testing_support::TonePath;
using testing_support::events::WaitFor;

// A peer of the server on this thread: it writes lines and waits for the server's, running the
// event loop meanwhile.
class Peer {
public:
    explicit Peer(const std::string& runDirectory) {
        chimeplan::control::ConnectToControlAddress(socket_, runDirectory);
    }

    bool connected() {
        return WaitFor([&] { return socket_.state() == QLocalSocket::ConnectedState; });
    }
    void send(const QByteArray& line) {
        socket_.write(line);
        socket_.flush();
    }
    // The server's next line as JSON; an empty object when none came.
    QJsonObject next() {
        if (!WaitFor([&] { return socket_.canReadLine(); })) return {};
        return QJsonDocument::fromJson(socket_.readLine()).object();
    }
    QJsonObject ask(const QByteArray& line) {
        send(line);
        return next();
    }
    bool closedByServer() {
        return WaitFor([&] { return socket_.state() == QLocalSocket::UnconnectedState; });
    }
    qint64 waiting() { return socket_.bytesAvailable(); }

private:
    QLocalSocket socket_;
};

QJsonObject StatusOf(const QJsonObject& answer) {
    return answer.value(QStringLiteral("status")).toObject();
}

QString Str(const QJsonObject& json, const char* key) {
    return json.value(QLatin1String(key)).toString();
}

// Runs `work` on a thread of its own and serves this thread's events until it has returned.
template <typename Work>
auto OnItsOwnThread(Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(WaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return result.get();
}

class Control : public testing_support::ScheduleFixture {
protected:
    Control() {
        add({"上课", 80000, TonePath("bell")});
        add({"下课", 84500, TonePath("class")});
        server = std::make_unique<ControlServer>(*scheduler, clock, [this] {
            return platform::ClockSyncState{synchronised, 0, 0};
        });
        EXPECT_TRUE(server->listen(runDirectory())) << server->errorString().toStdString();
    }

    std::string runDirectory() const { return run.path().string(); }

    // What `chimeplan --status` (or another command) prints and returns against this run
    // directory.
    struct CommandRun {
        int exitCode;
        std::string out;
        std::string err;
    };
    CommandRun command(chimeplan::control::ControlCommand which) {
        return OnItsOwnThread([this, which] {
            std::ostringstream out;
            std::ostringstream err;
            const int code = chimeplan::control::RunControlCommand(which, runDirectory(), out, err);
            return CommandRun{code, out.str(), err.str()};
        });
    }

    bool synchronised = true;
    std::unique_ptr<ControlServer> server;
};

TEST_F(Control, StatusTellsTheStateTheListAndTheNextEvent) {
    fire();
    Peer peer(runDirectory());
    const QJsonObject answer = peer.ask("{\"request\":\"status\"}\n");
    EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool());
    const QJsonObject status = StatusOf(answer);
    EXPECT_TRUE(status.value(QStringLiteral("running")).toBool());
    EXPECT_FALSE(status.value(QStringLiteral("paused")).toBool());
    EXPECT_EQ(Str(status, "mode"), QStringLiteral("正常模式"));
    EXPECT_EQ(Str(status, "weekday"), QStringLiteral("星期三"));
    EXPECT_EQ(Str(status, "season"), QStringLiteral("夏令"));
    EXPECT_EQ(Str(status, "nextEvent"), QStringLiteral("上课"));
    EXPECT_EQ(Str(status, "nextTime"), QStringLiteral("08:00:00"));
    EXPECT_FALSE(Str(status, "countdown").isEmpty());
    EXPECT_TRUE(status.value(QStringLiteral("lastResult")).isNull());
    EXPECT_TRUE(status.value(QStringLiteral("clockSynchronised")).toBool());
    EXPECT_TRUE(status.value(QStringLiteral("logKept")).toBool());
    EXPECT_EQ(Str(status, "lastPassAt"), QStringLiteral("2026-12-16T07:59:50.000"));
    EXPECT_EQ(status.value(QStringLiteral("lastPassAgeMs")).toInteger(), 0);
    EXPECT_EQ(status.value(QStringLiteral("pid")).toInteger(), QCoreApplication::applicationPid());

    // The bell's pass: its result is the last one logged; the clock is no longer synchronised.
    clock.set(2026, 12, 16, 8, 0, 0, 4);
    fire();
    clock.advance(std::chrono::milliseconds(1500));
    synchronised = false;
    const QJsonObject later = StatusOf(peer.ask("{\"request\":\"status\"}\n"));
    const QJsonObject last = later.value(QStringLiteral("lastResult")).toObject();
    EXPECT_EQ(Str(last, "event"), QStringLiteral("上课"));
    EXPECT_EQ(Str(last, "time"), QStringLiteral("08:00:00"));
    EXPECT_EQ(Str(last, "date"), QStringLiteral("2026-12-16"));
    EXPECT_EQ(Str(last, "result"), QString::fromUtf8(store::outcome::kPlayed));
    EXPECT_EQ(Str(later, "nextEvent"), QStringLiteral("下课"));
    EXPECT_FALSE(later.value(QStringLiteral("clockSynchronised")).toBool());
    EXPECT_EQ(later.value(QStringLiteral("lastPassAgeMs")).toInteger(), 1500);
}

// Each request that acts answers with the state after it, and the scheduler is in that state.
TEST_F(Control, RequestsActOnTheScheduler) {
    fire();
    struct Case {
        const char* line;
        const char* running;  // the status's running and mode after it
        const char* mode;
    };
    const Case cases[] = {
        {"{\"request\":\"pause\"}", "paused", "正常模式"},
        {"{\"request\":\"rain\",\"on\":true}", "paused", "雨天模式"},
        {"{\"request\":\"continue\"}", "running", "雨天模式"},
        {"{\"request\":\"rain\",\"on\":false}", "running", "正常模式"},
    };
    Peer peer(runDirectory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QJsonObject answer = peer.ask(QByteArray(c.line) + '\n');
        ASSERT_TRUE(answer.value(QStringLiteral("ok")).toBool());
        const QJsonObject status = StatusOf(answer);
        const bool paused = std::strcmp(c.running, "paused") == 0;
        EXPECT_EQ(scheduler->isPaused(), paused);
        EXPECT_EQ(status.value(QStringLiteral("paused")).toBool(), paused);
        EXPECT_EQ(status.value(QStringLiteral("running")).toBool(), !paused);
        EXPECT_EQ(scheduler->isRainMode(), std::strcmp(c.mode, "雨天模式") == 0);
        EXPECT_EQ(Str(status, "mode"), QString::fromUtf8(c.mode));
    }

    const QJsonObject shown =
        peer.ask("{\"request\":\"showList\",\"weekday\":\"星期一\",\"season\":\"冬令\"}\n");
    ASSERT_TRUE(shown.value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(scheduler->activeList().weekday, "星期一");
    EXPECT_EQ(scheduler->activeList().season, "冬令");
    EXPECT_EQ(Str(StatusOf(shown), "weekday"), QStringLiteral("星期一"));
    EXPECT_EQ(Str(StatusOf(shown), "season"), QStringLiteral("冬令"));
}

// An attached editor's requests: the rows it shows checked by the scheduler, with the problems in
// the answer, and a row listened to and stopped; every answer carries what a window shows.
TEST_F(Control, TheEditorsRequestsCheckItsRowsAndAuditionARow) {
    fire();
    Peer peer(runDirectory());
    const QJsonObject checked = peer.ask(
        "{\"request\":\"checkTimetable\",\"rows\":["
        "{\"name\":\"上课\",\"time\":80000,\"path\":\"/nowhere/bell.mp3\",\"length\":\"3秒\","
        "\"count\":\"1\",\"skip\":\"\"},"
        "{\"name\":\"午休\",\"time\":null,\"path\":\"\",\"length\":\"\",\"count\":\"\","
        "\"skip\":\"\"}]}\n");
    ASSERT_TRUE(checked.value(QStringLiteral("ok")).toBool());
    const auto problems =
        chimeplan::control::ProblemsOf(checked.value(QStringLiteral("problems")).toArray());
    ASSERT_EQ(problems.size(), scheduler->timetableProblems().size());
    EXPECT_GE(problems.size(), 2u);  // a missing file, a row without a time
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].row, scheduler->timetableProblems()[i].row);
        EXPECT_EQ(problems[i].column, scheduler->timetableProblems()[i].column);
        EXPECT_EQ(problems[i].reason, scheduler->timetableProblems()[i].reason);
    }
    const auto view =
        chimeplan::control::WindowViewOf(checked.value(QStringLiteral("view")).toObject());
    EXPECT_EQ(view.problemLines, scheduler->timetableProblemLines());
    EXPECT_EQ(view.pass.timetableProblems, static_cast<int>(problems.size()));
    EXPECT_EQ(view.season, "夏令");
    EXPECT_EQ(view.pass.runningText, "状态：正在运行");

    struct Case {
        std::string path;
        const char* outcome;
    };
    const Case cases[] = {
        {"", "noFile"},
        {"/nowhere/bell.mp3", "fileMissing"},
        {TonePath("bell"), "playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QJsonObject answer =
            peer.ask("{\"request\":\"audition\",\"path\":\"" + QByteArray::fromStdString(c.path) +
                     "\",\"length\":\"3秒\",\"count\":\"1\"}\n");
        EXPECT_EQ(Str(answer, "audition"), QString::fromLatin1(c.outcome));
    }
    // Only the playable row played, through the scheduler's player.
    ASSERT_EQ(player.plays().size(), 1u);
    EXPECT_EQ(player.plays().front().path, TonePath("bell"));
    const QJsonObject stopped = peer.ask("{\"request\":\"stopAudition\"}\n");
    EXPECT_FALSE(player.calls.back().play);
    EXPECT_FALSE(stopped.value(QStringLiteral("view"))
                     .toObject()
                     .value(QStringLiteral("auditioning"))
                     .toBool(true));
}

// While paused the passes still count: the status stays fresh and tells the pause.
TEST_F(Control, APausedSchedulersPassesKeepItsStatusFresh) {
    fire();
    scheduler->pause();
    clock.advance(std::chrono::seconds(30));
    fire();
    Peer peer(runDirectory());
    const QJsonObject status = StatusOf(peer.ask("{\"request\":\"status\"}\n"));
    EXPECT_TRUE(status.value(QStringLiteral("paused")).toBool());
    EXPECT_EQ(Str(status, "lastPassAt"), QStringLiteral("2026-12-16T08:00:20.000"));
    EXPECT_EQ(status.value(QStringLiteral("lastPassAgeMs")).toInteger(), 0);
    // Nothing was read or played by the paused pass.
    EXPECT_TRUE(player.plays().empty());
    EXPECT_TRUE(status.value(QStringLiteral("lastResult")).isNull());
}

TEST_F(Control, AWatchGetsTheStatusAfterEveryPass) {
    Peer peer(runDirectory());
    EXPECT_TRUE(peer.ask("{\"request\":\"watch\"}\n").value(QStringLiteral("ok")).toBool());
    for (const char* at : {"2026-12-16T07:59:51.000", "2026-12-16T07:59:52.000"}) {
        clock.advance(std::chrono::seconds(1));
        fire();
        const QJsonObject line = peer.next();
        EXPECT_TRUE(line.value(QStringLiteral("ok")).toBool());
        EXPECT_EQ(Str(StatusOf(line), "lastPassAt"), QString::fromLatin1(at));
    }
    // Paused passes are reported too.
    scheduler->pause();
    fire();
    EXPECT_TRUE(StatusOf(peer.next()).value(QStringLiteral("paused")).toBool());
    EXPECT_EQ(peer.waiting(), 0);
}

// A watcher that stops reading is dropped before the server has kept much for it.
TEST_F(Control, AWatcherThatDoesNotReadIsDropped) {
    Peer stalled(runDirectory());
    ASSERT_TRUE(stalled.ask("{\"request\":\"watch\"}\n").value(QStringLiteral("ok")).toBool());
    // Passes without a turn of the event loop between them: the lines pile up in the server, as
    // they do for a watcher that reads nothing.
    for (int i = 0; i < 1000; ++i) {
        clock.advance(std::chrono::seconds(1));
        fire();
    }
    EXPECT_TRUE(stalled.closedByServer());
    Peer next(runDirectory());
    EXPECT_TRUE(next.ask("{\"request\":\"status\"}\n").value(QStringLiteral("ok")).toBool());
}

// What is not a request gets an error, and the connection serves the next line.
TEST_F(Control, AMalformedLineIsAnsweredWithAnErrorAndTheConnectionStays) {
    const char* const wrong[] = {
        "not json",
        "[1,2]",
        "{\"request\":\"shutdown\"}",
        "{\"request\":\"rain\"}",
        "{\"request\":\"showList\",\"weekday\":\"周一\",\"season\":\"夏令\"}",
        "{\"request\":\"showList\",\"weekday\":\"星期一\"}",
        "{\"request\":\"checkTimetable\"}",
        "{\"request\":\"checkTimetable\",\"rows\":[1]}",
        "",
    };
    Peer peer(runDirectory());
    for (const char* line : wrong) {
        SCOPED_TRACE(line);
        const QJsonObject answer = peer.ask(QByteArray(line) + '\n');
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool(true));
        EXPECT_FALSE(Str(answer, "error").isEmpty());
    }
    EXPECT_TRUE(peer.ask("{\"request\":\"status\"}\n").value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(scheduler->isPaused());
    EXPECT_EQ(scheduler->activeList().weekday, "星期三");
}

TEST_F(Control, ARequestLongerThanTheLimitEndsTheConnection) {
    Peer peer(runDirectory());
    ASSERT_TRUE(peer.connected());
    peer.send(QByteArray(chimeplan::control::kMaxRequestBytes + 16, 'x'));
    EXPECT_TRUE(peer.closedByServer());
    // Others are served all the same.
    Peer other(runDirectory());
    EXPECT_TRUE(other.ask("{\"request\":\"status\"}\n").value(QStringLiteral("ok")).toBool());
}

TEST_F(Control, ARefusedPeerIsClosedWithoutAnAnswer) {
    qintptr seen = -1;
    server->setAdmission([&](qintptr descriptor) {
        seen = descriptor;
        return false;
    });
    Peer peer(runDirectory());
    peer.send("{\"request\":\"pause\"}\n");
    EXPECT_TRUE(peer.closedByServer());
    EXPECT_GE(seen, 0);
    EXPECT_EQ(peer.waiting(), 0);
    EXPECT_FALSE(scheduler->isPaused());
}

TEST_F(Control, TheSocketFileIsForTheOwnerAndTheGroup) {
    namespace fs = std::filesystem;
    const fs::path socketFile = run / "db/chimeplan.sock";
    ASSERT_TRUE(fs::is_socket(socketFile));
    EXPECT_EQ(fs::status(socketFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::group_write);
    server.reset();
    EXPECT_FALSE(fs::exists(socketFile));
}

// A socket file a crashed scheduler left behind is taken over by the next one.
TEST_F(Control, AStaleSocketFileIsReplaced) {
    server.reset();
    const std::string path = (run / "db/chimeplan.sock").string();
    {
        // Bound, then the process "dies": the file stays, nobody listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(std::filesystem::is_socket(path));
    EXPECT_EQ(command(chimeplan::control::ControlCommand::kStatus).exitCode,
              chimeplan::control::kExitNoScheduler);

    ControlServer next(*scheduler, clock);
    ASSERT_TRUE(next.listen(runDirectory())) << next.errorString().toStdString();
    Peer peer(runDirectory());
    EXPECT_TRUE(peer.ask("{\"request\":\"status\"}\n").value(QStringLiteral("ok")).toBool());
}

// A run directory too deep for a socket path is served in the abstract namespace.
TEST_F(Control, ADeepRunDirectoryListensInTheAbstractNamespace) {
    const std::string deep = runDirectory() + "/" + std::string(120, 'd');
    const auto address = chimeplan::control::ControlAddressOf(deep);
    ASSERT_TRUE(address.abstract);
    EXPECT_EQ(chimeplan::control::ControlAddressOf(deep).name, address.name);
    EXPECT_NE(chimeplan::control::ControlAddressOf(deep + "x").name, address.name);

    ControlServer deepServer(*scheduler, clock);
    ASSERT_TRUE(deepServer.listen(deep)) << deepServer.errorString().toStdString();
    const auto answer = OnItsOwnThread([&] {
        chimeplan::control::ControlClient client(deep);
        chimeplan::control::ControlRequest status;
        status.kind = chimeplan::control::RequestKind::kStatus;
        return client.connectToScheduler() ? client.ask(status) : std::nullopt;
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->value(QStringLiteral("ok")).toBool());
}

// `chimeplan --status`: the JSON and an exit code a monitoring tool can watch.
TEST_F(Control, TheStatusCommandPrintsJsonAndTellsByItsExitCode) {
    using chimeplan::control::ControlCommand;
    fire();
    CommandRun fresh = command(ControlCommand::kStatus);
    EXPECT_EQ(fresh.exitCode, chimeplan::control::kExitAnswered) << fresh.err;
    const QJsonObject printed =
        QJsonDocument::fromJson(QByteArray::fromStdString(fresh.out)).object();
    EXPECT_EQ(Str(printed, "nextEvent"), QStringLiteral("上课"));
    EXPECT_TRUE(printed.value(QStringLiteral("running")).toBool());

    // A pass 10 s ago is still fresh; one older is a scheduler whose pass hangs.
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(command(ControlCommand::kStatus).exitCode, chimeplan::control::kExitAnswered);
    clock.advance(std::chrono::milliseconds(1));
    CommandRun stale = command(ControlCommand::kStatus);
    EXPECT_EQ(stale.exitCode, chimeplan::control::kExitPassTooOld);
    EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(stale.out)).isNull());

    server.reset();
    CommandRun none = command(ControlCommand::kStatus);
    EXPECT_EQ(none.exitCode, chimeplan::control::kExitNoScheduler);
    EXPECT_TRUE(none.out.empty());
    EXPECT_FALSE(none.err.empty());
}

TEST_F(Control, ThePauseAndContinueCommandsAct) {
    using chimeplan::control::ControlCommand;
    fire();
    EXPECT_EQ(command(ControlCommand::kPause).exitCode, chimeplan::control::kExitAnswered);
    EXPECT_TRUE(scheduler->isPaused());
    EXPECT_EQ(command(ControlCommand::kContinue).exitCode, chimeplan::control::kExitAnswered);
    EXPECT_FALSE(scheduler->isPaused());

    server.reset();
    CommandRun none = command(ControlCommand::kPause);
    EXPECT_EQ(none.exitCode, chimeplan::control::kExitNoScheduler);
    EXPECT_FALSE(none.err.empty());
    EXPECT_FALSE(scheduler->isPaused());
}

TEST(ControlCommandLine, TheFirstArgumentNamesTheCommand) {
    using chimeplan::control::ControlCommand;
    using chimeplan::control::ControlCommandOf;
    struct Case {
        std::vector<const char*> args;
        std::optional<ControlCommand> command;
    };
    const Case cases[] = {
        {{"chimeplan"}, std::nullopt},
        {{"chimeplan", "--status"}, ControlCommand::kStatus},
        {{"chimeplan", "--pause"}, ControlCommand::kPause},
        {{"chimeplan", "--continue"}, ControlCommand::kContinue},
        {{"chimeplan", "--stat"}, std::nullopt},
        {{"chimeplan", "-style", "fusion"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(ControlCommandOf(static_cast<int>(argv.size()), argv.data()), c.command)
            << (c.args.size() > 1 ? c.args[1] : "");
    }
}

// A second start of the windowed program asks the running one to raise its window and ends; a
// scheduler without a window answers that it raised none.
TEST_F(Control, ASecondStartRaisesTheRunningWindow) {
    using chimeplan::control::RaiseResult;
    const auto raise = [this] { return chimeplan::control::RaiseRunningScheduler(runDirectory()); };
    int raised = 0;
    server->setRaiseAction([&] { ++raised; });
    EXPECT_EQ(OnItsOwnThread(raise), RaiseResult::kRaised);
    EXPECT_EQ(raised, 1);

    server->setRaiseAction({});
    Peer peer(runDirectory());
    const QJsonObject answer = peer.ask("{\"request\":\"raise\"}\n");
    EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool());
    EXPECT_FALSE(answer.value(QStringLiteral("raised")).toBool(true));
    EXPECT_EQ(OnItsOwnThread(raise), RaiseResult::kNoWindow);

    server.reset();
    EXPECT_EQ(OnItsOwnThread(raise), RaiseResult::kNoScheduler);
}

// The main window beside the server, as the program runs them: a pause through the socket shows
// in the window, and the window's beat keeps passing while paused.
TEST_F(Control, TheWindowFollowsAPauseThroughTheSocketAndItsBeatGoesOn) {
    chimeplan::MainWindow window(*scheduler, clock, [] { return platform::ClockSyncState{}; });
    QObject::connect(server.get(), &ControlServer::stateChanged, &window,
                     [&window] { window.followScheduler(); });
    auto* pauseButton = window.findChild<QPushButton*>(QStringLiteral("超级按钮2"));
    auto* running = window.findChild<QLabel*>(QStringLiteral("透明标签_运行状态"));
    ASSERT_NE(pauseButton, nullptr);
    ASSERT_NE(running, nullptr);

    Peer commands(runDirectory());
    ASSERT_TRUE(commands.ask("{\"request\":\"pause\"}\n").value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(pauseButton->text(), QStringLiteral("继续"));
    EXPECT_EQ(running->text(), QStringLiteral("状态：暂停运行"));
    // The watch's lines come from the beat's passes, paused as they are.
    Peer watcher(runDirectory());
    ASSERT_TRUE(watcher.ask("{\"request\":\"watch\"}\n").value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(StatusOf(watcher.next()).value(QStringLiteral("paused")).toBool());
    EXPECT_TRUE(StatusOf(watcher.next()).value(QStringLiteral("paused")).toBool());

    ASSERT_TRUE(
        commands.ask("{\"request\":\"rain\",\"on\":true}\n").value(QStringLiteral("ok")).toBool());
    EXPECT_TRUE(window.findChild<QRadioButton*>(QStringLiteral("单选框_雨天"))->isChecked());
    ASSERT_TRUE(commands.ask("{\"request\":\"continue\"}\n").value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(pauseButton->text(), QStringLiteral("暂停"));
    EXPECT_EQ(running->text(), QStringLiteral("状态：正在运行"));
    EXPECT_TRUE(WaitFor([&] {
        return window.findChild<QLabel*>(QStringLiteral("透明标签_运行模式"))->text() ==
               QStringLiteral("模式：雨天模式");
    }));
}

}  // namespace
