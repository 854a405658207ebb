#pragma once
// Copying the shown list onto other weekdays, replacing what they held.
//
// The values are collected from the grid before anything is written. The deletes of the target
// days and the inserts of the copies run in one transaction, with the report to the operator
// standing between them: until it is closed, and if the program dies before the end, every
// other connection still sees the days as they were. A copy of an empty list sends nothing.

#include "chimeplan/timelist/editor_state.h"
#include "store/grid_data_source.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace chimeplan {

// The copy button's two presses. The first opens the panel of weekday boxes and turns the button
// into 确定复制; the second copies onto the ticked days and closes the panel. Picking another
// weekday closes the panel unused. The step is kept here: the caption only shows it.
class CopySteps {
public:
    enum class Press { OpenPanel, Copy };

    // What this press of the button does; the panel moves on to the other step.
    Press press() {
        panelOpen_ = !panelOpen_;
        return panelOpen_ ? Press::OpenPanel : Press::Copy;
    }
    void closePanel() { panelOpen_ = false; }
    bool panelOpen() const { return panelOpen_; }
    // The button's caption in this step.
    std::string buttonCaption() const { return panelOpen_ ? "确定复制" : "复制列表"; }

private:
    bool panelOpen_ = false;
};

// The ticked weekdays, Sunday first, from the check boxes' states (Sunday first).
std::vector<std::string> CheckedWeekdays(const std::array<bool, 7>& checked);

// Fills InsertValueLists: for each target day, one VALUES list per shown row, the values of
// columns 1 to 7 quoted, then the target weekday and season. CellTexts is emptied again.
void CollectInsertValues(EditorState& editor, const store::GridDataSource& rows,
                         const std::string& targetSeason);

// The report's title and text: "相同时令 [星期一] 复制到了 [星期二] [星期三]".
std::string CopyReportTitle(bool crossSeason);
std::string CopyReportText(bool crossSeason, const std::string& shownWeekday,
                           const std::vector<std::string>& targets);

struct CopyOutcome {
    bool copied = false;  // the target days now hold the copies
    bool nothingToCopy = false;
    std::string error;               // why nothing was changed
    bool permissionRefused = false;  // this account may not write the database
};

// Replaces the target days of the season in the database with InsertValueLists, showing the
// report between the deletes and the inserts. All or nothing.
CopyOutcome CopyToWeekdays(EditorState& editor, const std::string& databasePath,
                           const std::string& targetSeason, const std::function<void()>& report);

}  // namespace chimeplan
