#include "chimeplan/scheduler/startup.h"

#include "chimeplan/control/control_command.h"
#include "chimeplan/control/control_server.h"
#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/event_sound.h"
#include "chimeplan/scheduler/fatal_error_box.h"
#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/scheduler/mp3_event_player.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/timelist/editor_state.h"
#include "chimeplan/timelist/time_list_window.h"
#include "platform/clock.h"
#include "platform/run_directory.h"
#include "store/settings.h"

#include <QApplication>

namespace chimeplan {

int RunChimeplan(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("chimeplan"));
    QApplication::setWindowIcon(QIcon(BellIcon(48)));

    platform::SetRunDirectory(platform::ExecutableDirectory());
    platform::EnterRunDirectory();

    // One schedule a run directory: a second start brings the running one's window to the front
    // and ends.
    if (control::RaiseRunningScheduler(platform::RunDirectory())) return 0;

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

    MainWindow window(scheduler, clock);
    // The editor opens modally, without an owner; the main window's timer keeps playing.
    window.setConfigureAction([&] {
        TimeListWindow list(scheduler, editor, binding, clock);
        list.setWindowModality(Qt::ApplicationModal);
        list.exec();
    });
    window.show();

    // The control socket serves the same scheduler: `chimeplan --status` and the others, and a
    // second start's "raise".
    control::ControlServer control(scheduler, clock);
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

}  // namespace chimeplan
