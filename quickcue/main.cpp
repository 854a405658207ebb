#include "platform/widgets/qt_translations.h"
#include "quickcue/player_program.h"

int main(int argc, char** argv) {
    platform::widgets::LoadQtChineseTexts();  // Qt's own buttons and dialogs in Chinese
    return quickcue::RunQuickcue(argc, argv);
}
