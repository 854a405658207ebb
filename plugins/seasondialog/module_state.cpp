#include "plugins/seasondialog/module_state.h"

#include "plugins/seasondialog/season_list.h"
#include "store/settings.h"

namespace plugins::seasondialog {
namespace {

// Holds only standard texts, so it can be destroyed after the host's QApplication is gone.
ModuleState g_state;

}  // namespace

ModuleState& State() {
    return g_state;
}

void ReadSeasonSettings(ModuleState& state) {
    state.seasons = SplitSeasonList(store::ReadSetting(store::keys::kSeasonList));
    state.current = store::ReadSetting(store::keys::kActiveSeason);
}

const char* KeepResult(ModuleState& state, std::string text) {
    state.returned = std::move(text);
    return state.returned.c_str();
}

}  // namespace plugins::seasondialog
