/*
 * Wraps a SQLite connection for 表1. CreatePlayerDatabase makes a new file holding the table, and
 * PlayerDatabase runs statements built by Prepare, binds texts with BindTexts and reads them back
 * with ColumnText. Each statement is prepared per call and released by its handle when the call
 * returns. Any failure gives an empty row list, false or -1, never a partial result.
 */
#include "quickcue/player_database.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace quickcue {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE 表1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 歌曲文件名 TEXT, 简称 TEXT)";
constexpr const char* kSelectClips = "select * from 表1 order by ID asc";
constexpr const char* kInsertClip = "INSERT INTO 表1 (歌曲文件名,简称)VALUES (?,?)";
constexpr const char* kUpdateClip = "update 表1 set 歌曲文件名=?,简称=? where id=?";
constexpr const char* kCountNaming = "select count(*) from 表1 where 歌曲文件名=?";

platform::SqliteStatementHandle Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // With a null database nothing is prepared; sqlite3_finalize accepts the null that a failed
    // prepare leaves.
    if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return platform::SqliteStatementHandle(statement);
}

bool BindTexts(sqlite3_stmt* statement, std::initializer_list<const std::string*> texts) {
    // Parameters are numbered from 1 in list order; SQLITE_TRANSIENT makes SQLite copy each text,
    // so the strings need not outlive the binding.
    int index = 1;
    for (const std::string* text : texts) {
        if (sqlite3_bind_text(statement, index++, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            return false;
    }
    return true;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // A column past the result's count, or a NULL value, reads as empty text; the byte count keeps
    // embedded zero bytes.
    if (column >= sqlite3_column_count(statement)) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Removes the file and any SQLite side files beside it; errors are ignored.
void RemoveDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, ec);
}

}  // namespace

bool CreatePlayerDatabase(const std::string& path) {
    std::error_code ec;
    // An existing file counts as success and is never opened here, so its contents stay as they
    // are.
    if (std::filesystem::exists(path, ec)) return true;
    // Exclusive creation: a file that appears meanwhile is never truncated.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    // If exclusive creation fails, another process may have made the file meanwhile; that still
    // counts as success.
    if (!file) return std::filesystem::exists(path, ec);
    std::fclose(file);

    bool created = false;
    {
        platform::SqliteHandle db = platform::CreateDatabaseFile(path);
        created =
            db && sqlite3_exec(db.get(), kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!created) RemoveDatabaseFiles(path);
    return created;
}

bool PlayerDatabase::open(const std::string& path) {
    db_ = platform::OpenDatabaseFile(path);
    return isOpen();
}

std::vector<ClipRow> PlayerDatabase::clips() const {
    std::vector<ClipRow> rows;
    auto statement = Prepare(db_.get(), kSelectClips);
    if (!statement) return rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int64(statement.get(), 0), ColumnText(statement.get(), 1),
                        ColumnText(statement.get(), 2)});
    }
    // An error partway through the scan discards the rows already read.
    if (rc != SQLITE_DONE) rows.clear();
    return rows;
}

bool PlayerDatabase::insertClip(const std::string& fileName, const std::string& shortName) {
    auto statement = Prepare(db_.get(), kInsertClip);
    return statement && BindTexts(statement.get(), {&fileName, &shortName}) &&
           sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool PlayerDatabase::updateClip(std::int64_t id, const std::string& fileName,
                                const std::string& shortName) {
    auto statement = Prepare(db_.get(), kUpdateClip);
    return statement && BindTexts(statement.get(), {&fileName, &shortName}) &&
           sqlite3_bind_int64(statement.get(), 3, id) == SQLITE_OK &&
           sqlite3_step(statement.get()) == SQLITE_DONE && sqlite3_changes(db_.get()) > 0;
}

int PlayerDatabase::rowsNaming(const std::string& fileName) const {
    auto statement = Prepare(db_.get(), kCountNaming);
    if (!statement || !BindTexts(statement.get(), {&fileName}) ||
        sqlite3_step(statement.get()) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int(statement.get(), 0);
}

}  // namespace quickcue
