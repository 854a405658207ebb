#pragma once
// What the operator is told after a grid's save that the database refused in part. Edits refused
// for lack of permission are told as such, with the file and how to get access, never as wrong
// values; the values the database refused are listed by row. Each window has its own wording.

#include "store/grid_data_source.h"

#include <string>
#include <vector>

namespace store {

struct SaveReportWording {
    std::string notSaved;     // the first line of the permission message
    std::string refusedLead;  // the first line of the list of refused values
    // One refused value, on a line of its own: "{row}", "{column}" (its name), "{value}" and
    // "{reason}" (the database's words) are filled in.
    std::string refusedLine;
    int hintColumn = 0;  // a refused value in this column (1-based) adds the hint to the list
    std::string hint{};
};

// The messages for the refused edits of one save, in the order they are shown: the permission
// message, when any edit was refused for lack of permission (or `wholeSaveRefused` says the
// account may not write at all), then the list of the other refused values. None when nothing
// was refused. `databaseFile` is the file the grid writes.
std::vector<std::string> SaveReport(const std::vector<GridDataSource::SaveError>& errors,
                                    const SaveReportWording& wording,
                                    const std::string& databaseFile, bool wholeSaveRefused = false);

}  // namespace store
