#pragma once
// What a season library keeps while it is loaded. seasonpick and seasoncross each link their own
// copy of this unit, so each has a state of its own.

#include <string>
#include <vector>

namespace plugins::seasondialog {

struct ModuleState {
    std::vector<std::string> seasons;  // rebuilt each time a window is created
    std::string current;               // read when a window is created; set by a selection
    std::string target;                // set by a target button; kept from call to call
    std::string returned;              // the text the export returned last
};

// The library's state. It starts empty when the library is loaded; its destructor, run when the
// library is unloaded, is the clean-up that frees the kept texts.
ModuleState& State();

// Reads the season list and the current season from the settings file into the state.
void ReadSeasonSettings(ModuleState& state);

// Keeps text as the export's result and hands it out. The pointer stays valid until the next
// call of KeepResult (the export's next call) or the unload of the library.
const char* KeepResult(ModuleState& state, std::string text);

}  // namespace plugins::seasondialog
