// The different-season plug-in: its one export opens SeasonCrossWindow modally and returns the
// target season the library holds when the window closes: the one just chosen, else the one of
// an earlier call, else the empty text. The argument (the caller's target) is not used.
//
// Texts are UTF-8; the returned one belongs to the library until its next call.

#include "platform/widgets/qt_translations.h"
#include "plugins/plugin_exports.h"
#include "plugins/seasoncross/season_cross_window.h"
#include "plugins/seasondialog/module_state.h"

const char* 子程序_seasoncross(const char*) {
    platform::widgets::LoadQtChineseTexts();  // also when the host did not load them
    plugins::seasondialog::ModuleState& state = plugins::seasondialog::State();
    state.returned.clear();
    {
        plugins::seasoncross::SeasonCrossWindow window(state);
        window.exec();
    }
    return plugins::seasondialog::KeepResult(state, state.target);
}
