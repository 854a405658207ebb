// Lays out a run directory: the folders, the empty schedule database and its data source file,
// and the temporary player's empty database in ls/. Whatever already exists is kept as it is.
// Usage: chimeplan-layout RUNDIR

#include "platform/run_directory.h"
#include "quickcue/player_database.h"
#include "store/connection_texts.h"
#include "store/schema.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chimeplan-layout RUNDIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    platform::SetRunDirectory(argv[1]);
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
    return 0;
}
