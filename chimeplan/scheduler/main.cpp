#include "chimeplan/control/control_command.h"
#include "chimeplan/scheduler/startup.h"
#include "platform/folders.h"
#include "platform/run_directory.h"
#include "platform/widgets/qt_translations.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    // The control commands ask the running scheduler and end; they need no display.
    if (const auto command = chimeplan::control::ControlCommandOf(argc, argv)) {
        QCoreApplication app(argc, argv);
        platform::SetRunDirectory(platform::ExecutableDirectory());
        return chimeplan::control::RunControlCommand(*command, platform::RunDirectory(), std::cout,
                                                     std::cerr);
    }
    platform::ShareNewFiles();
    // No window, no display and no Qt translations: the scheduler alone, as a service.
    if (chimeplan::WantsService(argc, argv)) return chimeplan::RunChimeplanService(argc, argv);
    platform::widgets::LoadQtChineseTexts();  // Qt's own buttons and dialogs in Chinese
    return chimeplan::RunChimeplan(argc, argv);
}
