#include "plugins/refusal/write_refusal.h"

#include "platform/write_access.h"

namespace plugins::refusal {

bool RefusedForPermission(const std::string& path, int error) {
    // The file is replaced through a new file beside it, or written with journal files beside
    // it: the file and its folder must both be writable.
    return platform::IsPermissionError(error) || !platform::RefusedFileOrFolder(path).empty();
}

std::string PermissionMessage(const std::string& lead, const std::string& path) {
    return lead + "\n" + platform::PermissionAdvice(path);
}

std::string WriteRefusalMessage(const std::string& lead, const std::string& path, int error) {
    return RefusedForPermission(path, error) ? PermissionMessage(lead, path) : lead + "\n" + path;
}

}  // namespace plugins::refusal
