#pragma once
// The player's files, all in its program folder (the folder of the quickcue executable, which is
// also its working directory): the database mdb.mdb and the music folder that holds every clip
// under its bare file name.

#include <string>
#include <string_view>

namespace quickcue {

inline constexpr std::string_view kDatabaseName = "mdb.mdb";
inline constexpr std::string_view kMusicFolderName = "music";

class PlayerFiles {
public:
    // The program folder; a trailing separator is dropped.
    explicit PlayerFiles(std::string programFolder);

    const std::string& programFolder() const { return folder_; }
    std::string database() const;
    std::string musicFolder() const;

    // The music path of a bare file name: program folder, "music", file name.
    std::string musicPath(std::string_view fileName) const;

    // A name as the operator wrote it: an absolute path stays as it is, anything else stands
    // for a path below the program folder, as the working directory would resolve it.
    std::string resolve(std::string_view name) const;

private:
    std::string folder_;
};

}  // namespace quickcue
