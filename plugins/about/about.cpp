// The about-and-settings plug-in. Its one export, 关于, shows the window modally, without an
// owner, inside the caller's own Qt application, and returns when the window has been closed.

#include "platform/widgets/qt_translations.h"
#include "plugins/about/about_window.h"
#include "plugins/plugin_exports.h"

void 关于() {
    platform::widgets::LoadQtChineseTexts();  // also when the host did not load them
    plugins::about::AboutWindow window;
    window.exec();
}
