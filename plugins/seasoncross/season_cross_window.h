#pragma once
// "seasoncross": the seasons to copy a day's list into, the current one greyed. The selection
// group lies beyond the window's fixed width, out of the operator's sight.

#include "plugins/seasondialog/season_dialog.h"

namespace plugins::seasoncross {

class SeasonCrossWindow : public seasondialog::SeasonDialog {
    Q_OBJECT

public:
    explicit SeasonCrossWindow(seasondialog::ModuleState& state);
    ~SeasonCrossWindow() override;

private:
    void chooseTarget(const std::string& season) override;
};

}  // namespace plugins::seasoncross
