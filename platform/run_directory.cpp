#include "platform/run_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string& RunDirectoryStorage() {
    thread_local std::string directory;
    return directory;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

std::string ExecutableDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

const std::string& RunDirectory() {
    // Read afresh each time: the host or a test may have moved it since.
    const char* set = std::getenv(kRunDirectoryVariable);
    RunDirectoryStorage() = set ? std::string(set) : ExecutableDirectory();
    return RunDirectoryStorage();
}

void SetRunDirectory(std::string directory) {
    // Only "/" separates folders here; a "\\" is part of a folder's name.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    ::setenv(kRunDirectoryVariable, directory.c_str(), 1);
}

bool EnterRunDirectory() {
    return ::chdir(RunDirectory().c_str()) == 0;
}

namespace {

// The programs' notation of a relative part: "\" becomes "/", a ".dll" ending ".so" and an
// ".exe" ending is dropped.
std::string NativeRelativePart(std::string_view part) {
    std::string native(part);
    std::replace(native.begin(), native.end(), '\\', '/');
    if (EndsWithNoCase(native, ".dll"))
        native.replace(native.size() - 4, 4, ".so");
    else if (EndsWithNoCase(native, ".exe"))
        native.resize(native.size() - 4);
    return native;
}

// The length of the run directory at the start of `path` (followed by a separator or the end),
// 0 when the path does not start with it.
std::size_t RunDirectoryPrefix(std::string_view path) {
    const std::string& directory = RunDirectory();
    if (directory.empty() || path.substr(0, directory.size()) != directory) return 0;
    if (path.size() > directory.size() && path[directory.size()] != '\\' &&
        path[directory.size()] != '/')
        return 0;
    return directory.size();
}

}  // namespace

std::string NativePath(std::string_view path) {
    // The run directory is a native path already and may hold any character a folder name can,
    // "\" included: only what the programs appended to it is in their notation.
    const std::size_t kept = RunDirectoryPrefix(path);
    return std::string(path.substr(0, kept)) + NativeRelativePart(path.substr(kept));
}

std::string RunPath(std::string_view relativePath) {
    while (!relativePath.empty() && (relativePath.front() == '\\' || relativePath.front() == '/'))
        relativePath.remove_prefix(1);
    const std::string& directory = RunDirectory();
    return directory + (directory == "/" ? "" : "/") + NativeRelativePart(relativePath);
}

}  // namespace platform
