// A new installation's run directory, laid out by the real layout tool and by a real
// "cmake --install" of this build: the empty databases and the first settings file, with what is
// already there kept byte for byte.

#include "platform/gbk.h"
#include "platform/private_profile.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// std::system returns the shell's wait status: an exit code is decoded with WEXITSTATUS, and -1
// stands for a shell that did not exit normally. The command's output is discarded.
int RunCommand(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep a path that has spaces or Chinese characters as one shell word.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

struct FirstSettings {
    std::string seasons;
    std::string current;
    std::string credit;
};

FirstSettings ReadFirstSettings(const fs::path& file) {
    const std::string path = file.string();
    return {platform::ReadProfileString(path, "时令选择", "时令列表"),
            platform::ReadProfileString(path, "当前时令", "时令名"),
            platform::ReadProfileString(path, "版权", "名称")};
}

// The expected bytes of the first settings file: GBK-encoded text with CRLF line ends, as the tool
// writes it.
const std::string kFirstSettings =
    platform::Utf8ToGbk(
        "[时令选择]\r\n时令列表=夏令#冬令\r\n[当前时令]\r\n时令名=夏令\r\n"
        "[版权]\r\n名称=\r\n")
        .value();

TEST(InstallLayout, LayoutToolGivesANewInstallationItsFirstSettings) {
    struct Case {
        const char* what;
        const char* options;
        std::optional<std::string> before;  // the settings file already there
        std::optional<std::string> after;   // nullopt: still no settings file
    };
    // The cases cover each outcome. With no file, the tool writes the first settings. An
    // operator's file and an empty file are both kept byte for byte. Without --settings, no
    // settings file is written at all.
    const std::vector<Case> cases = {
        {"new installation", "--settings", std::nullopt, kFirstSettings},
        {"an operator's file is kept", "--settings",
         platform::Utf8ToGbk("[当前时令]\r\n时令名=冬考\r\n").value(),
         platform::Utf8ToGbk("[当前时令]\r\n时令名=冬考\r\n").value()},
        {"an empty file is kept", "--settings", "", ""},
        {"the build's own run directory gets none", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempRunDirectory run;
        // Removes the fresh folder, so the tool must create the whole layout itself. For a
        // pre-existing settings file, writeFile recreates setup/ before the tool runs.
        fs::remove_all(run.path());
        if (c.before) run.writeFile("setup/pz.ini", *c.before);
        ASSERT_EQ(RunCommand(std::string(CHIMEPLAN_LAYOUT_TOOL) + " " + c.options + " " +
                             Quoted(run.path())),
                  0);
        EXPECT_TRUE(fs::exists(run / "db/事件列表.mdb"));
        EXPECT_TRUE(fs::exists(run / "ls/mdb.mdb"));
        // The settings file must exist exactly when the case expects contents for it.
        EXPECT_EQ(fs::exists(run / "setup/pz.ini"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(run.readFile("setup/pz.ini"), *c.after);
        }
    }
    // The first settings read as a usable start.
    testing_support::TempRunDirectory run;
    // In a separate run directory, the new settings file is read back through the profile reader
    // rather than compared as bytes.
    ASSERT_EQ(RunCommand(std::string(CHIMEPLAN_LAYOUT_TOOL) + " --settings " + Quoted(run.path())),
              0);
    const FirstSettings first = ReadFirstSettings(run / "setup/pz.ini");
    EXPECT_EQ(first.seasons, "夏令#冬令");
    EXPECT_EQ(first.current, "夏令");
    EXPECT_EQ(first.credit, "");
}

TEST(InstallLayout, CmakeInstallLaysOutAUsableRunDirectoryAndKeepsItOnReinstall) {
    // TempRunDirectory serves only as a scratch install prefix here; the run directory under test
    // is lib/chimeplan inside it.
    testing_support::TempRunDirectory prefix;
    const std::string install = std::string(CHIMEPLAN_CMAKE) + " --install " +
                                Quoted(CHIMEPLAN_BUILD_DIR) + " --prefix " + Quoted(prefix.path());
    ASSERT_EQ(RunCommand(install), 0);
    const fs::path runDirectory = prefix / "lib/chimeplan";
    EXPECT_TRUE(fs::exists(runDirectory / "chimeplan"));
    EXPECT_TRUE(fs::exists(runDirectory / "db/事件列表.mdb"));
    EXPECT_EQ(prefix.readFile("lib/chimeplan/setup/pz.ini"), kFirstSettings);

    // The operator chooses another season; installing again keeps it.
    const std::string settings = (runDirectory / "setup/pz.ini").string();
    // Changes the current season the way the program would, keeps the resulting bytes, then
    // installs again. The file must come through unchanged and still read 冬令.
    ASSERT_TRUE(platform::WriteProfileString(settings, "当前时令", "时令名", "冬令"));
    const std::string chosen = prefix.readFile("lib/chimeplan/setup/pz.ini");
    ASSERT_EQ(RunCommand(install), 0);
    EXPECT_EQ(prefix.readFile("lib/chimeplan/setup/pz.ini"), chosen);
    EXPECT_EQ(ReadFirstSettings(runDirectory / "setup/pz.ini").current, "冬令");
}

}  // namespace
