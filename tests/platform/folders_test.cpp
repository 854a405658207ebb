// The user's documents folder, the mode of the files the programs create in the shared data
// folders, and the copy the song library makes, on real files.

#include "platform/folders.h"
#include "platform/private_profile.h"
#include "platform/sqlite_file.h"
#include "tests/support/temp_run_directory.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
    return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::all);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DocumentsFolder, IsTheHomeFolderWhenTheNamedOneIsMissing) {
    testing_support::TempRunDirectory run;
    const fs::path home = run / "home";
    const fs::path config = run / "config";
    struct Case {
        const char* label;
        const char* userDirs;  // the desktop's user-dirs.dirs, if any
        fs::path made;         // made beforehand, if not empty
        fs::path expected;
    };
    const Case cases[] = {
        {"Documents", nullptr, home / "Documents", home / "Documents"},
        {"Documents missing", nullptr, {}, home},
        {"the desktop's folder", "XDG_DOCUMENTS_DIR=\"$HOME/学校/文档\"\n", home / "学校" / "文档",
         home / "学校" / "文档"},
        {"the desktop's folder missing", "XDG_DOCUMENTS_DIR=\"$HOME/学校/文档\"\n", {}, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(home);
        fs::remove_all(config);
        fs::create_directories(home);
        fs::create_directories(config);
        if (!c.made.empty()) fs::create_directories(c.made);
        if (c.userDirs) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
        ScopedEnv homeVariable("HOME", home.string());
        ScopedEnv configVariable("XDG_CONFIG_HOME", config.string());
        EXPECT_EQ(platform::DocumentsFolder(), c.expected.string() + "/");
    }
}

// Files the programs make in a data folder after ShareNewFiles: a database and its journal, a
// settings file, a plain file. The group may write each of them as the owner may.
TEST(ShareNewFiles, FilesTheProgramsCreateAreWritableForTheGroup) {
    struct Case {
        mode_t loginMask;  // the account's umask before the program starts
        unsigned mode;     // of a new file afterwards
    };
    const Case cases[] = {{022, 0664}, {027, 0660}, {077, 0660}, {002, 0664}};
    const mode_t previous = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.loginMask);
        testing_support::TempRunDirectory run;
        ::umask(c.loginMask);
        platform::ShareNewFiles();

        const fs::path database = run / "db" / "new.mdb";
        {
            platform::SqliteHandle db = platform::CreateDatabaseFile(database.string());
            ASSERT_TRUE(db);
            ASSERT_EQ(sqlite3_exec(db.get(), "create table t (x); insert into t values (1)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(ModeOf(database.string() + "-wal"), c.mode);
        }
        EXPECT_EQ(ModeOf(database), c.mode);

        const fs::path settings = run / "setup" / "new.ini";
        ASSERT_TRUE(platform::WriteProfileString(settings.string(), "时令", "时令选择", "夏令"));
        EXPECT_EQ(ModeOf(settings), c.mode);

        const fs::path plain = run / "ls" / "plain.txt";
        std::ofstream(plain) << "x";
        EXPECT_EQ(ModeOf(plain), c.mode);
    }
    ::umask(previous);
}

TEST(CopyFileReplacing, TheCopyIsWritableForTheGroupWhateverTheSourceMode) {
    testing_support::TempRunDirectory run;
    const fs::path to = run / "ls" / "copy.mp3";
    for (const fs::perms source : {fs::perms::owner_read | fs::perms::owner_write,
                                   fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read,
                                   fs::perms::all}) {
        SCOPED_TRACE(static_cast<unsigned>(source));
        const fs::path from = run / "source.mp3";
        std::ofstream(from) << "tone";
        fs::permissions(from, source, fs::perm_options::replace);
        ASSERT_TRUE(platform::CopyFileReplacing(from.string(), to.string()));
        EXPECT_EQ(ModeOf(to), 0664u);
        fs::remove(from);
    }
}

}  // namespace
