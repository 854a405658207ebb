/*
 * Builds every player path by joining the program folder and fixed names with '/'.
 */
#include "quickcue/player_files.h"

namespace quickcue {

PlayerFiles::PlayerFiles(std::string programFolder) : folder_(std::move(programFolder)) {
    // The size check keeps a lone root: "/" stays "/", and "/opt/q//" becomes "/opt/q".
    while (folder_.size() > 1 && (folder_.back() == '/' || folder_.back() == '\\'))
        folder_.pop_back();
}

std::string PlayerFiles::database() const {
    return folder_ + "/" + std::string(kDatabaseName);
}

std::string PlayerFiles::musicFolder() const {
    return folder_ + "/" + std::string(kMusicFolderName);
}

std::string PlayerFiles::musicPath(std::string_view fileName) const {
    return musicFolder() + "/" + std::string(fileName);
}

std::string PlayerFiles::resolve(std::string_view name) const {
    // Only a leading '/' counts as absolute; every other name is joined below the folder.
    if (!name.empty() && name.front() == '/') return std::string(name);
    return folder_ + "/" + std::string(name);
}

}  // namespace quickcue
