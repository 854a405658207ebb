#pragma once
// "同时令选择": the seasons to choose the current one from. The copy group (target buttons and
// the copy command) lies beyond the window's fixed width, out of the operator's sight.

#include "plugins/seasondialog/season_dialog.h"

namespace plugins::seasonpick {

class SeasonPickWindow : public seasondialog::SeasonDialog {
    Q_OBJECT

public:
    explicit SeasonPickWindow(seasondialog::ModuleState& state);
    ~SeasonPickWindow() override;

private:
    void chooseTarget(const std::string& season) override;
    void copySeason();
};

}  // namespace plugins::seasonpick
