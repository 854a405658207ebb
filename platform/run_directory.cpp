#include "platform/run_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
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
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\'))
        directory.pop_back();
    ::setenv(kRunDirectoryVariable, directory.c_str(), 1);
}

bool EnterRunDirectory() { return ::chdir(RunDirectory().c_str()) == 0; }

std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    if (EndsWithNoCase(native, ".dll"))
        native.replace(native.size() - 4, 4, ".so");
    else if (EndsWithNoCase(native, ".exe"))
        native.resize(native.size() - 4);
    return native;
}

std::string RunPath(std::string_view relativePath) {
    std::string joined = RunDirectory();
    if (relativePath.empty() || (relativePath.front() != '\\' && relativePath.front() != '/'))
        joined += '\\';
    joined += relativePath;
    return NativePath(joined);
}

}  // namespace platform
