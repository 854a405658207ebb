#pragma once
// A run directory of its own for one test: a fresh temporary folder laid out like build/run,
// removed again when the test ends.

#include <filesystem>
#include <string>

namespace testing_support {

class TempRunDirectory {
public:
    // Creates setup/, db/ and ls/ and makes the folder the run directory of this process.
    TempRunDirectory();
    ~TempRunDirectory();
    TempRunDirectory(const TempRunDirectory&) = delete;
    TempRunDirectory& operator=(const TempRunDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

    // The empty schedule database db/事件列表.mdb with its tables.
    std::filesystem::path createScheduleDatabase() const;

    // Links the built plug-in setup/<name>.so into this run directory.
    void linkPlugin(const std::string& name) const;

    // Writes bytes to a file below the run directory, creating its folder.
    void writeFile(const std::string& relative, const std::string& bytes) const;
    std::string readFile(const std::string& relative) const;

private:
    std::filesystem::path path_;
    std::string previousRunDirectory_;
};

// The run directory the build produced (build/run).
std::filesystem::path BuiltRunDirectory();

}  // namespace testing_support
