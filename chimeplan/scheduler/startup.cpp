#include "chimeplan/scheduler/startup.h"

#include "chimeplan/control/control_command.h"
#include "chimeplan/control/control_server.h"
#include "chimeplan/control/service_link.h"
#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/event_sound.h"
#include "chimeplan/scheduler/fatal_error_box.h"
#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/scheduler/mp3_event_player.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/scheduler/service_beat.h"
#include "chimeplan/timelist/editor_state.h"
#include "chimeplan/timelist/time_list_window.h"
#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "platform/peer_access.h"
#include "platform/process.h"
#include "platform/run_directory.h"
#include "platform/service_notify.h"
#include "platform/termination_signals.h"
#include "store/settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace chimeplan {
namespace {

// Only the scheduler's own account, root and the members of the group that owns the data (the
// package's chimeplan group) may ask the scheduler anything.
void AdmitTheDataGroup(control::ControlServer& server) {
    const std::optional<gid_t> group = platform::GroupOf(platform::RunDirectory() + "/db");
    server.setAdmission([group](qintptr socket) {
        return platform::PeerMayControl(static_cast<int>(socket),
                                        group.value_or(static_cast<gid_t>(-1)));
    });
}

void ShowStartRefused(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("chimeplan"), text, QMessageBox::Ok);
    box.exec();
}

bool HasArgument(int argc, char** argv, std::string_view wanted) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == wanted) return true;
    return false;
}

// The user unit starts the installed program; a copy elsewhere (a build tree, a test's run
// directory) is not the one the service would run, and keeps its schedule in its own process.
bool IsTheServicesProgram() {
    std::error_code error;
    return std::filesystem::equivalent(platform::ExecutableDirectory() + "/chimeplan",
                                       CHIMEPLAN_SERVICE_PROGRAM, error);
}

// Asks the account's service manager to start the scheduler as a service and waits until it
// answers on the run directory's socket. False when there is no such service or it does not come.
bool StartTheService(control::ServiceLink& link) {
    constexpr int kStartTimeoutMs = 30'000;
    const std::optional<int> status = platform::RunAndWait(
        "systemctl", {"--user", "start", "chimeplan.service"}, kStartTimeoutMs);
    if (status != 0) return false;
    // Started means ready (the unit is of type notify): its socket listens.
    return link.connectToService();
}

// 配置 opens the editor over the window's link, modally and without an owner; the main window's
// passes go on meanwhile.
void OpenEditorOnConfigure(MainWindow& window, ScheduleLink& link, EditorState& editor,
                           DllBinding& binding, const platform::Clock& clock) {
    window.setConfigureAction([&link, &editor, &binding, &clock] {
        TimeListWindow list(link, editor, binding, clock);
        list.setWindowModality(Qt::ApplicationModal);
        list.exec();
    });
}

// The window of the scheduler the service runs: the same main window and editor, over the
// control socket. This process plays nothing; closing the window leaves the service ringing.
int RunAttachedWindow(QApplication& app, control::ServiceLink& link) {
    DllBinding binding;
    binding.fill();
    binding.setFatalHandler(&ShowFatalBindingError);
    const platform::Clock& clock = platform::DefaultClock();
    EditorState editor;
    MainWindow window(link, clock);
    OpenEditorOnConfigure(window, link, editor, binding, clock);
    window.show();
    return app.exec();
}

}  // namespace

int RunChimeplan(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chimeplan"));
    QApplication::setWindowIcon(QIcon(BellIcon(48)));

    platform::SetRunDirectory(platform::ExecutableDirectory());
    platform::EnterRunDirectory();

    // One schedule a run directory: a second start brings the running one's window to the front
    // and ends; with the schedule run as a service, it opens a window attached to it.
    control::ServiceLink link(platform::RunDirectory());
    switch (control::RaiseRunningScheduler(platform::RunDirectory())) {
        case control::RaiseResult::kRaised:
            return 0;
        case control::RaiseResult::kNoWindow:
            if (link.connectToService()) return RunAttachedWindow(app, link);
            break;  // it ended meanwhile; the lock below tells
        case control::RaiseResult::kNoScheduler:
            // At login: the schedule runs as the account's service, the window shows it. Without
            // the service (not installed, no service manager) the window runs the schedule.
            if (HasArgument(argc, argv, "--autostart") && IsTheServicesProgram() &&
                StartTheService(link))
                return RunAttachedWindow(app, link);
            break;
    }
    // A scheduler that holds the lock but does not answer (hung, or still starting) keeps it: a
    // second schedule would ring every bell twice. An account that cannot make the lock file at
    // all runs as before.
    platform::InstanceLock::Refusal refusal{};
    const std::string lockPath = platform::InstanceLockPath();
    const std::optional<platform::InstanceLock> lock =
        platform::InstanceLock::acquire(lockPath, &refusal);
    if (!lock && refusal == platform::InstanceLock::Refusal::HeldElsewhere) {
        ShowStartRefused(QStringLiteral("此运行目录已有排程程序在运行，但它没有应答（锁文件 %1）。"
                                        "\n本次不启动，以免铃声响两遍。")
                             .arg(QString::fromStdString(lockPath)));
        return 1;
    }

    DllBinding binding;
    binding.fill();
    binding.setFatalHandler(&ShowFatalBindingError);

    // The scheduler, the editor's state and their lists live until the message loop ends and are
    // released with this frame; nothing is written to the settings or the database on the way
    // out.
    const platform::Clock& clock = platform::DefaultClock();
    Scheduler scheduler(binding, std::make_unique<Mp3EventPlayer>(OutputOfTheSettings()), clock,
                        clock.now());
    EditorState editor;

    LocalScheduleLink local(scheduler);
    MainWindow window(local, clock);
    OpenEditorOnConfigure(window, local, editor, binding, clock);
    window.show();

    // The control socket serves the same scheduler: `chimeplan --status` and the others, and a
    // second start's "raise".
    control::ControlServer control(scheduler, clock);
    AdmitTheDataGroup(control);
    control.setRaiseAction([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&control, &control::ControlServer::stateChanged, &window,
                     [&window] { window.followScheduler(); });
    if (!control.listen(platform::RunDirectory()))
        qWarning("chimeplan: the control socket cannot listen: %s",
                 qUtf8Printable(control.errorString()));
    return app.exec();
}

bool WantsService(int argc, char** argv) {
    return HasArgument(argc, argv, "--service");
}

int RunChimeplanService(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chimeplan"));

    platform::SetRunDirectory(platform::ExecutableDirectory());
    platform::EnterRunDirectory();

    // First of all: a second scheduler of the same run directory would ring every bell twice.
    platform::InstanceLock::Refusal refusal{};
    const std::string lockPath = platform::InstanceLockPath();
    const std::optional<platform::InstanceLock> lock =
        platform::InstanceLock::acquire(lockPath, &refusal);
    if (!lock) {
        if (refusal == platform::InstanceLock::Refusal::HeldElsewhere)
            std::fprintf(stderr,
                         "chimeplan：此运行目录已有排程程序在运行（锁文件 %s），本次不启动。\n",
                         lockPath.c_str());
        else
            std::fprintf(stderr, "chimeplan：无法使用锁文件 %s（%s），本次不启动。\n",
                         lockPath.c_str(), std::strerror(errno));
        return 1;
    }

    // Before the scheduler exists, so that a stop asked for during start-up ends the run as soon
    // as the loop runs.
    platform::TerminationSignals stopSignals;
    QSocketNotifier stopRequest(stopSignals.readFd(), QSocketNotifier::Read);
    QObject::connect(&stopRequest, &QSocketNotifier::activated, &app, [&] {
        if (stopSignals.take() == 0) return;
        platform::NotifyStopping();
        QCoreApplication::quit();
    });

    // A plug-in that cannot be bound ends the process with a line on standard error (the binding's
    // default): there is no one to show a box to.
    DllBinding binding;
    binding.fill();

    const platform::Clock& clock = platform::DefaultClock();
    Scheduler scheduler(binding, std::make_unique<Mp3EventPlayer>(OutputOfTheSettings()), clock,
                        clock.now());
    ServiceBeat beat(scheduler, clock);
    beat.start();

    // `chimeplan --status`, `--pause` and `--continue` ask it through the control socket.
    control::ControlServer control(scheduler, clock);
    AdmitTheDataGroup(control);
    if (!control.listen(platform::RunDirectory()))
        std::fprintf(stderr, "chimeplan：控制接口无法监听：%s\n",
                     qUtf8Printable(control.errorString()));

    std::fprintf(stderr, "chimeplan：以服务方式运行，运行目录 %s\n",
                 platform::RunDirectory().c_str());
    platform::NotifyReady();
    const int status = app.exec();
    std::fprintf(stderr, "chimeplan：服务已停止\n");
    return status;
}

}  // namespace chimeplan
