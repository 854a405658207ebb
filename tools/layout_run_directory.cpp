// Lays out a run directory: the folders, the empty schedule database and its data source file,
// and the temporary player's empty database in ls/. With --settings, a new installation also gets
// its first settings file (two seasons, the first current, an empty credit line). Whatever
// already exists is kept as it is.
// Usage: chimeplan-layout [--settings] RUNDIR

#include "platform/run_directory.h"
#include "quickcue/player_database.h"
#include "store/connection_texts.h"
#include "store/schema.h"
#include "store/settings.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Without a season the editor stores the first rows an operator adds with an empty season, and
// they vanish from view once a season is chosen; so an installation starts with two. A settings
// file that is there, even an empty one, is the operator's and is never touched.
bool WriteFirstSettings() {
    namespace fs = std::filesystem;
    const fs::path file = store::SettingsFilePath();
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) return true;
    return store::WriteSetting(store::keys::kSeasonList, "夏令#冬令") &&
           store::WriteSetting(store::keys::kActiveSeason, "夏令") &&
           store::WriteSetting(store::keys::kCredit, "");
}

}  // namespace

int main(int argc, char** argv) {
    const bool settings = argc == 3 && std::strcmp(argv[1], "--settings") == 0;
    if (argc != 2 && !settings) {
        std::fprintf(stderr, "usage: chimeplan-layout [--settings] RUNDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    platform::SetRunDirectory(argv[argc - 1]);
    std::error_code ec;
    for (const char* dir : {"setup", "db", "ls/music"})
        fs::create_directories(fs::path(platform::RunDirectory()) / dir, ec);

    const std::string database = platform::RunPath(store::kScheduleDatabase);
    if (!store::CreateScheduleDatabase(database)) {
        std::fprintf(stderr, "chimeplan-layout: cannot create %s\n", database.c_str());
        return 1;
    }
    if (!store::CreateDataSourceFile(platform::RunPath(store::kDataSourceFile))) {
        std::fprintf(stderr, "chimeplan-layout: cannot write the data source file\n");
        return 1;
    }
    const std::string playerDatabase = platform::RunPath("\\ls\\mdb.mdb");
    if (!quickcue::CreatePlayerDatabase(playerDatabase)) {
        std::fprintf(stderr, "chimeplan-layout: cannot create %s\n", playerDatabase.c_str());
        return 1;
    }
    if (settings && !WriteFirstSettings()) {
        std::fprintf(stderr, "chimeplan-layout: cannot write %s\n",
                     store::SettingsFilePath().c_str());
        return 1;
    }
    return 0;
}
