#include "chimeplan/scheduler/startup.h"
#include "platform/folders.h"
#include "platform/widgets/qt_translations.h"

int main(int argc, char** argv) {
    platform::ShareNewFiles();
    // No window, no display and no Qt translations: the scheduler alone, as a service.
    if (chimeplan::WantsService(argc, argv)) return chimeplan::RunChimeplanService(argc, argv);
    platform::widgets::LoadQtChineseTexts();  // Qt's own buttons and dialogs in Chinese
    return chimeplan::RunChimeplan(argc, argv);
}
