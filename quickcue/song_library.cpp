#include "quickcue/song_library.h"

#include "platform/folders.h"
#include "platform/write_access.h"
#include "quickcue/song_texts.h"

namespace quickcue {

AddOutcome AddClip(PlayerDatabase& db, const PlayerFiles& files, const std::string& fullName,
                   const std::string& callName, const std::string& shortName) {
    if (!IsStorableFileName(callName)) return {AddResult::kBadFileName, {}};
    // The copy comes after the insert; a row without its file is what this check prevents.
    if (std::string refused = platform::RefusedPlace(files.musicFolder()); !refused.empty())
        return {AddResult::kNotPermitted, std::move(refused)};
    if (!db.insertClip(callName, shortName)) {
        if (std::string refused = platform::RefusedFileOrFolder(files.database()); !refused.empty())
            return {AddResult::kNotPermitted, std::move(refused)};
        return {AddResult::kFailed, {}};
    }
    platform::CopyFileReplacing(files.resolve(fullName), files.musicPath(callName));
    return {AddResult::kAdded, {}};
}

ChangeOutcome ChangeClip(PlayerDatabase& db, const PlayerFiles& files, const ClipChange& change) {
    if (!IsStorableFileName(change.callName)) return {ChangeResult::kBadFileName, {}};

    const bool newFile = platform::FileSize(files.resolve(change.fullName)) !=
                         platform::FileSize(files.resolve(change.oldFileName));
    if (newFile) {
        if (std::string refused = platform::RefusedPlace(files.musicFolder()); !refused.empty())
            return {ChangeResult::kNotPermitted, std::move(refused)};
    }
    if (!db.updateClip(change.id, change.callName, change.shortName)) {
        if (std::string refused = platform::RefusedFileOrFolder(files.database()); !refused.empty())
            return {ChangeResult::kNotPermitted, std::move(refused)};
        return {ChangeResult::kFailed, {}};
    }
    if (!newFile) return {ChangeResult::kNameOnly, {}};

    // The copy comes first: the new file may be the old one itself (chosen from the music
    // folder), and an old file is never given up before its successor is in place.
    const std::string newPath = files.musicPath(change.callName);
    const bool copied = platform::CopyFileReplacing(files.resolve(change.fullName), newPath);
    if (copied && change.oldFileName != change.callName && IsStorableFileName(change.oldFileName) &&
        db.rowsNaming(change.oldFileName) == 0) {
        const std::string oldPath = files.musicPath(change.oldFileName);
        if (!platform::SameFile(oldPath, newPath)) platform::RemoveFile(oldPath);
    }
    return {ChangeResult::kFileChanged, {}};
}

}  // namespace quickcue
