/*
 * Gives one test its own temporary run directory. The constructor makes a uniquely named folder
 * under the system temporary directory with setup, db and ls/music inside, remembers the current
 * run directory and switches the process to the new folder. The destructor switches back and
 * deletes the folder. The other members create, link, write and read files inside it.
 */
#include "tests/support/temp_run_directory.h"

#include "platform/run_directory.h"
#include "store/connection_texts.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

TempRunDirectory::TempRunDirectory() : previousRunDirectory_(platform::RunDirectory()) {
    std::string pattern = (fs::temp_directory_path() / "chimeplan-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable copy in pattern; on
    // failure the constructor throws before the run directory is changed.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    for (const char* dir : {"setup", "db", "ls/music"})
        fs::create_directories(path_ / dir);
    // From here on, platform::RunPath and the store functions resolve against this folder, which
    // createScheduleDatabase relies on.
    platform::SetRunDirectory(path_.string());
}

TempRunDirectory::~TempRunDirectory() {
    // The previous run directory is restored before the folder is deleted; remove_all reports
    // errors through ec, so a folder that cannot be removed does not make the destructor throw.
    platform::SetRunDirectory(previousRunDirectory_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path TempRunDirectory::createScheduleDatabase() const {
    const fs::path db = platform::RunPath(store::kScheduleDatabase);
    EXPECT_TRUE(store::CreateScheduleDatabase(db.string()));
    return db;
}

void TempRunDirectory::linkPlugin(const std::string& name) const {
    const fs::path built = BuiltRunDirectory() / "setup" / (name + ".so");
    // ASSERT_TRUE in a void function returns early, so a missing built plug-in fails the test and
    // no link is made.
    ASSERT_TRUE(fs::exists(built)) << built;
    fs::create_symlink(built, path_ / "setup" / (name + ".so"));
}

void TempRunDirectory::writeFile(const std::string& relative, const std::string& bytes) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempRunDirectory::readFile(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path BuiltRunDirectory() {
    return CHIMEPLAN_BUILT_RUN_DIR;
}

}  // namespace testing_support
