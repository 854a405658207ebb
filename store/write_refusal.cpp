/*
 * Decides whether a SQLite failure, or a database file the program wants to change, comes down to
 * missing write permission.
 */
#include "store/write_refusal.h"

#include "platform/write_access.h"

#include <filesystem>
#include <system_error>

namespace store {

bool IsPermissionRefusal(int extendedCode, int systemErrno) {
    // The low byte of an extended code is its primary code, so every SQLITE_READONLY variant
    // counts; open and I/O failures count only when the system error number is a permission error.
    switch (extendedCode & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return true;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            return platform::IsPermissionError(systemErrno);
        default:
            return false;
    }
}

bool IsPermissionRefusal(sqlite3* db) {
    return db && IsPermissionRefusal(sqlite3_extended_errcode(db), sqlite3_system_errno(db));
}

bool CanChangeDatabase(const std::string& path) {
    if (!platform::CanWrite(path)) return false;
    const std::filesystem::path file(path);
    // A bare file name has no parent path, so its folder is taken as the working directory.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    if (platform::CanWrite(folder)) return true;
    // A folder closed to the account still lets it write through WAL files already there.
    std::error_code error;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string beside = path + suffix;
        if (!std::filesystem::exists(beside, error) || !platform::CanWrite(beside)) return false;
    }
    return true;
}

}  // namespace store
