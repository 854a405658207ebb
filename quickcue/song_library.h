#pragma once
// Adding a clip to the library and changing one: the rows of 表1 and the files of the music
// folder, kept together. The windows check for missing input first and turn the results into
// messages.

#include "quickcue/player_database.h"
#include "quickcue/player_files.h"

#include <cstdint>
#include <string>

namespace quickcue {

enum class AddResult {
    kAdded,         // the row is there and the file was copied (a failed copy is not reported)
    kFailed,        // the insert failed; nothing was stored or copied
    kBadFileName,   // the call name cannot be a file of the music folder; nothing was stored
    kNotPermitted,  // this account may not write the database or the music folder; nothing stored
};

struct AddOutcome {
    AddResult result = AddResult::kFailed;
    std::string refusedPath;  // kNotPermitted: the real file or folder that refused the write
};

// Adds a row for `callName` with the short name exactly as typed, then copies the file the full
// name names into the music folder under `callName`, replacing a file of that name. A music
// folder this account may not write is found before anything is stored.
AddOutcome AddClip(PlayerDatabase& db, const PlayerFiles& files, const std::string& fullName,
                   const std::string& callName, const std::string& shortName);

struct ClipChange {
    std::int64_t id = 0;      // the row to change
    std::string oldFileName;  // its stored file name, as the list shows it
    std::string fullName;     // the audio file to use (a chosen path, or the stored name)
    std::string callName;     // the file-name part of fullName
    std::string shortName;    // as typed
};

enum class ChangeResult {
    kNameOnly,      // the row was changed; the audio file was left as it was
    kFileChanged,   // the row was changed and the new file copied in
    kFailed,        // the update failed or the row is gone; nothing changed
    kBadFileName,   // the call name cannot be a file of the music folder; nothing changed
    kNotPermitted,  // this account may not write the database or the music folder; nothing changed
};

struct ChangeOutcome {
    ChangeResult result = ChangeResult::kFailed;
    std::string refusedPath;  // kNotPermitted: the real file or folder that refused the write
};

// Changes the row, then decides by comparing the sizes of the files the full name and the old
// file name name (each as written, a bare name standing for a file of the program folder; a
// missing file has size -1) whether a new audio file was chosen. If so, the new file is copied
// into the music folder under the call name, and the old file is deleted from it once the copy
// is in place, unless it is the very file just written or another row still plays it. When a new
// file is to be copied, a music folder this account may not write is found before the update.
ChangeOutcome ChangeClip(PlayerDatabase& db, const PlayerFiles& files, const ClipChange& change);

}  // namespace quickcue
