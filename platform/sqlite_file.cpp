#include "platform/sqlite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

SqliteHandle Open(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // The first statement also proves that the file is a database: a damaged or foreign file
    // fails here rather than at the first query.
    if (sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    return db;
}

}  // namespace

SqliteHandle OpenDatabaseFile(const std::string& path) {
    return Open(path, SQLITE_OPEN_READWRITE);
}

std::optional<FileIdentity> IdentityOfFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(status.st_dev),
                        static_cast<unsigned long long>(status.st_ino)};
}

void CloseWithoutCheckpoint(SqliteHandle& db) {
    if (!db) return;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
}

SqliteHandle CreateDatabaseFile(const std::string& path) {
    // SQLite makes a new file rw-r--r-- at most, whatever the umask; made here first, it gets the
    // mode every new file of the program gets (group-writable in the shared data folders), and
    // its journal files follow the database's mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    return Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

}  // namespace platform
