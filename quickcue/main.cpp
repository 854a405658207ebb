#include "platform/folders.h"
#include "platform/widgets/qt_translations.h"
#include "quickcue/player_program.h"

int main(int argc, char** argv) {
    platform::ShareNewFiles();
    platform::widgets::LoadQtChineseTexts();  // Qt's own buttons and dialogs in Chinese
    return quickcue::RunQuickcue(argc, argv);
}
