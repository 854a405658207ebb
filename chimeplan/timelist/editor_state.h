#pragma once
// The editor's state that outlives its window: closing and reopening the editor keeps the
// weekday picked, the cursor cell, the copy's mode and target season.

#include <string>
#include <vector>

namespace chimeplan {

struct EditorState {
    bool WeekdayChosen = false;    // the operator has picked a weekday in this run
    int CursorRow = 0;             // the grid cell of the last cursor event, 1-based; 0: none
    int CursorColumn = 0;
    std::string InitialDirectory;  // where the MP3 chooser opens

    // The copy to weekdays.
    bool CrossSeasonMode = false;  // true: the copy goes into OtherSeason
    std::string OtherSeason;       // the target season chosen by the different-season dialog
    std::vector<std::string> CopyTargets;  // the ticked weekdays, Sunday first
    bool CopyTargetChosen = false;
    std::vector<std::vector<std::string>> CellTexts;  // the shown rows, while a copy collects them
    std::vector<std::string> InsertValueLists;        // one VALUES list per row to insert
};

}  // namespace chimeplan
