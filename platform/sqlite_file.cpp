#include "platform/sqlite_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

SqliteHandle Connect(const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

// Refusals that a connection reading only may get past: the account may read the file but not
// write it, or not create the WAL files beside it.
bool IsWriteRefusal(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Reads the schema: proves that the file is a database this connection can read. A damaged or
// foreign file fails here rather than at the first query.
int ReadSchema(sqlite3* db) {
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
}

// "file:" URI of a path, every byte outside the plain ones written as %XX.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            uri += escaped;
        }
    }
    return uri;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0 || errno != ENOENT;
}

// Read-write, in WAL mode. The SQLite result code of the failure is left in *rc.
SqliteHandle OpenForWriting(const std::string& path, int extraFlags, int* rc) {
    SqliteHandle db = Connect(path, SQLITE_OPEN_READWRITE | extraFlags);
    if (!db) {
        *rc = SQLITE_CANTOPEN;
        return nullptr;
    }
    *rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (*rc != SQLITE_OK) return nullptr;
    *rc = ReadSchema(db.get());
    return *rc == SQLITE_OK ? std::move(db) : nullptr;
}

SqliteHandle OpenForReading(const std::string& path) {
    // Read-only WAL works while the WAL and shared-memory files exist (another connection has the
    // file open, or left them), or when the account may create them.
    if (SqliteHandle db = Connect(path, SQLITE_OPEN_READONLY);
        db && ReadSchema(db.get()) == SQLITE_OK)
        return db;
    // Neither: no connection writes the file now, and a WAL database with no WAL file holds all
    // its content in the file itself, which can then be read as it is, without locks. Content
    // left in a WAL or a rollback journal would be missed: then the file is not read.
    if (Exists(path + "-wal") || Exists(path + "-journal")) return nullptr;
    SqliteHandle db =
        Connect(FileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (db && ReadSchema(db.get()) == SQLITE_OK) return db;
    return nullptr;
}

}  // namespace

SqliteHandle OpenDatabaseFile(const std::string& path) {
    if (!Exists(path)) return nullptr;  // a missing file is not created
    int rc = SQLITE_OK;
    if (SqliteHandle db = OpenForWriting(path, 0, &rc)) return db;
    if (!IsWriteRefusal(rc)) return nullptr;
    return OpenForReading(path);
}

bool IsReadOnly(sqlite3* db) {
    return db && sqlite3_db_readonly(db, "main") == 1;
}

bool IsSnapshot(sqlite3* db) {
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file && sqlite3_uri_boolean(file, "immutable", 0);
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
    int rc = SQLITE_OK;
    return OpenForWriting(path, SQLITE_OPEN_CREATE, &rc);
}

}  // namespace platform
