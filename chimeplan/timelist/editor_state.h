#pragma once
// The editor's state that outlives its window: closing and reopening the editor keeps the
// folder of the MP3 chooser, the copy's mode and target season (the weekday and season it shows
// are the scheduler's active list). The cursor cell is kept here too, but each new window starts
// without one.

#include "store/grid_cell.h"

#include <string>
#include <vector>

namespace chimeplan {

struct EditorState {
    store::GridCell Cursor;        // the grid cell of the operator's last cursor move; none yet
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
