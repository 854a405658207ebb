#include "chimeplan/scheduler/startup.h"
#include "platform/folders.h"
#include "platform/widgets/qt_translations.h"

int main(int argc, char** argv) {
    platform::ShareNewFiles();
    platform::widgets::LoadQtChineseTexts();  // Qt's own buttons and dialogs in Chinese
    return chimeplan::RunChimeplan(argc, argv);
}
