// The rainy-day music plug-in. Its one export shows the list window modally, without an owner,
// inside the caller's own Qt application, and returns when the window has been closed. Each call
// makes the window afresh; the library keeps nothing between calls.

#include "plugins/wetday/rain_music_window.h"

extern "C" __attribute__((visibility("default"))) void wetday() {
    chimeplan::RainMusicWindow window;
    window.exec();
}
