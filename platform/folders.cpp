/*
 * Wraps Qt and std::filesystem calls for the user's folders, file size, copy and delete, and the
 * process umask. Each filesystem helper passes an error_code, so failures come back as return
 * values (-1, false or the unchanged path) instead of exceptions. CopyFileReplacing relies on
 * SameFile and writes through a .part file beside the target.
 */
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string DocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder.toStdString();
}

// The umask can only be read by setting it, so it is set to 0 for a moment and then put back
// without its group bits.
void ShareNewFiles() {
    // The group gets what the owner gets: the usual 022 becomes 002, and an account that keeps
    // others out (027, 077) still does.
    const mode_t mask = ::umask(0);
    ::umask(mask & ~static_cast<mode_t>(S_IRWXG));
}

std::string RealPath(const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    // weakly_canonical resolves only the leading part that exists, so a path to a file not yet
    // created still gives a result.
    return ec || real.empty() ? path : real.string();
}

long long FileSize(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return -1;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return false;
    if (SameFile(from, to)) return true;
    const std::string part = to + ".part";
    if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(part, ec);
        return false;
    }
    // copy_file takes the source's mode (often rw-r--r--); the shared folder needs group write.
    constexpr fs::perms kShared = fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read;
    fs::permissions(part, kShared, fs::perm_options::replace, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    // The rename puts the finished copy in place of `to` in one step, so `to` is never seen half
    // written.
    fs::rename(part, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder can still be deleted as a
    // link, while a real folder is refused even when empty, though remove would take it.
    if (fs::is_directory(fs::symlink_status(path, ec))) return false;
    return fs::remove(path, ec) && !ec;
}

}  // namespace platform
