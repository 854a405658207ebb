/*
 * Answers whether this account may write a place, and builds the message for a refused write.
 * Paths go through RealPath first, so refusals and advice name the file as it lies on disk. The
 * advice names the group of the nearest existing file or folder, and the account of the effective
 * user id.
 */
#include "platform/write_access.h"

#include "platform/folders.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// The group of the file, or of the nearest folder above it that exists.
std::string OwningGroup(const std::string& realPath) {
    std::filesystem::path at(realPath);
    // Walks upward from the path until stat succeeds, so a file not yet created reports its
    // folder's group.
    while (!at.empty()) {
        struct stat status {};
        if (::stat(at.c_str(), &status) == 0) {
            if (const group* g = ::getgrgid(status.st_gid)) return g->gr_name;
            break;
        }
        // The root is its own parent, so this test ends the walk there.
        if (at == at.parent_path()) break;
        at = at.parent_path();
    }
    // This name is used when no level could be stat'ed or its group id has no name.
    return "chimeplan";
}

std::string AccountName() {
    if (const passwd* user = ::getpwuid(::geteuid())) return user->pw_name;
    return "用户名";
}

}  // namespace

bool IsPermissionError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

bool CanWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

std::string RefusedPlace(const std::string& path) {
    const std::string real = RealPath(path);
    std::error_code error;
    // The error_code form of exists() does not throw, so a place that cannot be checked counts as
    // absent and gives empty.
    return std::filesystem::exists(real, error) && !CanWrite(real) ? real : std::string();
}

std::string RefusedFileOrFolder(const std::string& file) {
    const std::string real = RealPath(file);
    if (std::string refused = RefusedPlace(real); !refused.empty()) return refused;
    return RefusedPlace(std::filesystem::path(real).parent_path().string());
}

std::string PermissionAdvice(const std::string& path) {
    const std::string real = RealPath(path);
    const std::string group = OwningGroup(real);
    return "本账户没有写入“" + real + "”的权限。\n请管理员把本账户加入“" + group +
           "”组（sudo adduser " + AccountName() + " " + group + "），然后重新登录。";
}

}  // namespace platform
