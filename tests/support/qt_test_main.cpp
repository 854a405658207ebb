// Runs the test cases inside one QApplication on the offscreen platform, with Qt's own dialogs
// instead of native ones, so modal boxes can be found and answered by the tests, and with Qt's
// own texts in Chinese as the programs show them.

#include "platform/widgets/qt_translations.h"

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own event dispatcher: with the GLib one, a polling timer started between two nested
    // dialog loops now and then never fires, and a test waiting to answer a box hangs.
    qputenv("QT_NO_GLIB", "1");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    platform::widgets::LoadQtChineseTexts();
    return RUN_ALL_TESTS();
}
