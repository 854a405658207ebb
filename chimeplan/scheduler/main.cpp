#include "chimeplan/scheduler/startup.h"
#include "platform/widgets/qt_translations.h"

int main(int argc, char** argv) {
    platform::widgets::LoadQtChineseTexts();  // Qt's own buttons and dialogs in Chinese
    return chimeplan::RunChimeplan(argc, argv);
}
