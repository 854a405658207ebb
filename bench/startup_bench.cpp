// Time from start to the main window's first paint: QApplication, the plug-in table, the
// scheduler, MainWindow's construction, show, and the first paint event handled, as chimeplan's
// start-up does them, on the offscreen platform.
// Usage: bench_startup RUNDIR [START_NS]
//   RUNDIR    a run directory with plug-ins and a database (a demo's)
//   START_NS  CLOCK_REALTIME in nanoseconds when the caller started this program; with it the
//             time from exec (loading and linking included) is printed too.
// Prints: "in_process_ms N" and, with START_NS, "from_exec_ms N".

#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/scheduler/mp3_event_player.h"
#include "chimeplan/scheduler/scheduler.h"
#include "platform/run_directory.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

long long RealtimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Ends the event loop at the first paint the window receives.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
    bool seen = false;
};

}  // namespace

int main(int argc, char** argv) {
    const auto begin = std::chrono::steady_clock::now();
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup RUNDIR [START_NS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chimeplan"));
    QApplication::setWindowIcon(QIcon(chimeplan::BellIcon(48)));
    platform::SetRunDirectory(argv[1]);
    platform::EnterRunDirectory();

    chimeplan::DllBinding binding;
    binding.fill();
    const platform::Clock& clock = platform::DefaultClock();
    chimeplan::Scheduler scheduler(
        binding,
        std::make_unique<chimeplan::Mp3EventPlayer>(platform::audio::SoundSystemOutput(
            platform::audio::ResolveOutputChoice(platform::audio::OutputChoice{}))),
        clock, clock.now());
    chimeplan::MainWindow window(scheduler, clock);
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);  // no paint at all: give up
    app.exec();
    const auto end = std::chrono::steady_clock::now();
    const long long endNs = RealtimeNs();
    if (!watcher.seen) {
        std::fprintf(stderr, "bench_startup: the window was never painted\n");
        return 1;
    }
    std::printf("in_process_ms %.1f\n",
                std::chrono::duration<double, std::milli>(end - begin).count());
    if (argc > 2) std::printf("from_exec_ms %.1f\n", (endNs - std::atoll(argv[2])) / 1e6);
    return 0;
}
