#include "quickcue/song_library.h"

#include "platform/folders.h"
#include "platform/write_access.h"
#include "quickcue/song_texts.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace quickcue {
namespace {

// The first of the places that this account may not write, as it lies on disk (the installed
// program folder holds links to the shared data); empty when every existing one may be written.
std::string RefusedPlace(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        const std::string real = platform::RealPath(path);
        std::error_code ec;
        if (std::filesystem::exists(real, ec) && !platform::CanWrite(real)) return real;
    }
    return {};
}

// Why a write to the database failed for lack of permission: the database file itself, or its
// folder, where the journal files are made. Empty when permission was not the reason.
std::string RefusedDatabase(const PlayerFiles& files) {
    const std::string real = platform::RealPath(files.database());
    return RefusedPlace({real, std::filesystem::path(real).parent_path().string()});
}

}  // namespace

AddOutcome AddClip(PlayerDatabase& db, const PlayerFiles& files, const std::string& fullName,
                   const std::string& callName, const std::string& shortName) {
    if (!IsStorableFileName(callName)) return {AddResult::kBadFileName, {}};
    // The copy comes after the insert; a row without its file is what this check prevents.
    if (std::string refused = RefusedPlace({files.musicFolder()}); !refused.empty())
        return {AddResult::kNotPermitted, std::move(refused)};
    if (!db.insertClip(callName, shortName)) {
        if (std::string refused = RefusedDatabase(files); !refused.empty())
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
        if (std::string refused = RefusedPlace({files.musicFolder()}); !refused.empty())
            return {ChangeResult::kNotPermitted, std::move(refused)};
    }
    if (!db.updateClip(change.id, change.callName, change.shortName)) {
        if (std::string refused = RefusedDatabase(files); !refused.empty())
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
