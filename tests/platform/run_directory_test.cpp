#include "platform/run_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RunDirectory, NativePath) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"\\setup\\pz.ini", "/setup/pz.ini"},
        {"setup\\tickdown.dll", "setup/tickdown.so"},
        {"setup\\TICKDOWN.DLL", "setup/TICKDOWN.so"},
        {"\\ls\\quickcue.exe", "/ls/quickcue"},
        {"\\ls\\QuickCue.EXE", "/ls/QuickCue"},
        {"\\db\\事件列表.mdb", "/db/事件列表.mdb"},
        {"dll", "dll"},
        {"a.dll.txt", "a.dll.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::NativePath(c.in), c.out) << c.in;
}

TEST(RunDirectory, RunPathJoinsTheRunDirectory) {
    const std::string previous = platform::RunDirectory();
    for (const char* dir : {"/srv/bell", "/srv/bell/", "/srv/bell//"}) {
        SCOPED_TRACE(dir);
        platform::SetRunDirectory(dir);
        EXPECT_EQ(platform::RunDirectory(), "/srv/bell");
        EXPECT_EQ(platform::RunPath("\\setup\\pz.ini"), "/srv/bell/setup/pz.ini");
        EXPECT_EQ(platform::RunPath("setup\\tickdown.dll"), "/srv/bell/setup/tickdown.so");
        EXPECT_EQ(platform::RunPath("/ls/quickcue.exe"), "/srv/bell/ls/quickcue");
    }
    platform::SetRunDirectory(previous);
}

// The run directory is a native path and is used as it is: a folder name may hold "\\" or ";".
// Only the parts the programs append in their own notation are converted.
TEST(RunDirectory, KeepsTheRunDirectoryAsItIs) {
    const std::string previous = platform::RunDirectory();
    for (const std::string dir : {"/srv/打铃\\主楼", "/srv/a;b", "/srv/bell\\", "/srv/x\\y;z\\"}) {
        SCOPED_TRACE(dir);
        platform::SetRunDirectory(dir);
        EXPECT_EQ(platform::RunDirectory(), dir);
        EXPECT_EQ(platform::RunPath("\\setup\\pz.ini"), dir + "/setup/pz.ini");
        EXPECT_EQ(platform::RunPath("setup\\tickdown.dll"), dir + "/setup/tickdown.so");
        EXPECT_EQ(platform::NativePath(dir + "\\db\\事件列表.mdb"), dir + "/db/事件列表.mdb");
        EXPECT_EQ(platform::NativePath(dir + "\\setup\\tickdown.dll"), dir + "/setup/tickdown.so");
        EXPECT_EQ(platform::NativePath(dir), dir);
    }
    // A path that only starts like the run directory is converted whole.
    platform::SetRunDirectory("/srv/a\\b");
    EXPECT_EQ(platform::NativePath("/srv/a\\bc\\db"), "/srv/a/bc/db");
    platform::SetRunDirectory(previous);
}

}  // namespace
