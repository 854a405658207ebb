#pragma once
// Opening a database file the way every connection of the system needs it.

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

namespace platform {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatementHandle = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

// How long a connection waits for another connection's lock before a statement fails.
inline constexpr int kBusyTimeoutMs = 5000;

// Opens an existing database file for reading and writing, in WAL mode and with the busy
// timeout, so the scheduler's reads and the editor's writes on other connections do not fail
// on a lock. A missing file is not created; a missing, unreadable or damaged file gives null.
//
// An account that may read the file but not write it (or not create the WAL files in its
// folder) gets a read-only connection instead: it reads what the others committed, and every
// write on it fails with SQLITE_READONLY. When no WAL file exists and none can be made, that
// connection reads the file as an unchanging snapshot (see IsSnapshot).
SqliteHandle OpenDatabaseFile(const std::string& path);

// True when the connection cannot write (opened read-only).
bool IsReadOnly(sqlite3* db);

// True when the connection reads the file as it was when opened, without locks, and does not see
// later changes: a read-only connection to a WAL database whose WAL files neither exist nor can be
// made. Open it again to read the file's current content.
bool IsSnapshot(sqlite3* db);

// Which file a path leads to: its device and inode. Nullopt when nothing is there.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

// Closes the connection without checkpointing its WAL: the file it opened was deleted or
// replaced, and the WAL and shared-memory files now beside its path may belong to another
// database, which a checkpoint on close would write into or delete.
void CloseWithoutCheckpoint(SqliteHandle& db);

// Creates the file when it does not exist (used only by the tools that lay out a run
// directory); otherwise the same as OpenDatabaseFile.
SqliteHandle CreateDatabaseFile(const std::string& path);

}  // namespace platform
