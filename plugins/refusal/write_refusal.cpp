#include "plugins/refusal/write_refusal.h"

#include "platform/write_access.h"

#include <cerrno>
#include <filesystem>

namespace plugins {
namespace {

// The account may not write there (a missing file or folder is another failure).
bool Locked(const std::string& path) {
    return !platform::CanWrite(path) && platform::IsPermissionError(errno);
}

}  // namespace

bool RefusedForPermission(const std::string& path, int error) {
    if (platform::IsPermissionError(error)) return true;
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // The file is replaced through a new file beside it: both must be writable.
    return Locked(path) || Locked(folder.string());
}

std::string WriteRefusalMessage(const std::string& lead, const std::string& path, int error) {
    if (RefusedForPermission(path, error)) return lead + "\n" + platform::PermissionAdvice(path);
    return lead + "\n" + path;
}

}  // namespace plugins
