// The same-season plug-in: its one export opens SeasonPickWindow modally and returns the season
// that is current when the window closes. The argument (the caller's season) is not used: the
// window reads the current season from the settings file.
//
// Texts are UTF-8; the returned one belongs to the library until its next call.

#include "platform/widgets/qt_translations.h"
#include "plugins/plugin_exports.h"
#include "plugins/seasondialog/module_state.h"
#include "plugins/seasonpick/season_pick_window.h"

const char* 子程序_seasonpick(const char*) {
    platform::widgets::LoadQtChineseTexts();  // also when the host did not load them
    plugins::seasondialog::ModuleState& state = plugins::seasondialog::State();
    state.returned.clear();
    {
        plugins::seasonpick::SeasonPickWindow window(state);
        window.exec();
    }
    return plugins::seasondialog::KeepResult(state, state.current);
}
