// The rainy-day music plug-in. Its one export shows the list window modally, without an owner,
// inside the caller's own Qt application, and returns when the window has been closed. Each call
// makes the window afresh; the library keeps nothing between calls.

#include "platform/widgets/qt_translations.h"
#include "plugins/plugin_exports.h"
#include "plugins/wetday/rain_music_window.h"

void wetday() {
    platform::widgets::LoadQtChineseTexts();  // also when the host did not load them
    plugins::wetday::RainMusicWindow window;
    window.exec();
}
