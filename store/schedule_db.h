#pragma once
// The main window's connection to the schedule database and the record sets opened on it.
//
// A record set is static and client-side: opening it runs the query and keeps every row, so the
// pass that walks it holds no lock. Failures are reported as false and leave the record set
// closed; a closed record set reads as having no rows.

#include "platform/sqlite_file.h"
#include "store/sql_statement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// What a connection has seen of its file: it differs whenever what the connection reads may
// have changed (see ScheduleDb::changeToken).
struct ChangeToken {
    std::uint64_t opening = 0;     // which opening of the file
    std::int64_t dataVersion = 0;  // moves with other connections' commits
    std::int64_t ownChanges = 0;   // moves with the connection's own changes
    friend bool operator==(const ChangeToken&, const ChangeToken&) = default;
};

class ScheduleDb {
public:
    ScheduleDb() = default;
    // Record sets keep a pointer to their connection: it stays where it was made.
    ScheduleDb(const ScheduleDb&) = delete;
    ScheduleDb& operator=(const ScheduleDb&) = delete;

    // Builds connection text 1 for the database and opens it; the password is unused (the
    // database has none). False when the file is missing or damaged.
    bool open(std::string_view databasePath, std::string_view password = {});
    void close();

    // Keeps the connection on the file its path leads to now. A file deleted since the open
    // closes the connection (a deleted file would otherwise go on being read); a file that
    // appeared or replaced it is opened, and so is a read-only snapshot each time (it would not
    // see changes). True when the connection is open afterwards. Nothing happens after close().
    // Record sets call it before every query.
    bool followFile();
    bool isOpen() const { return db_ != nullptr; }
    // True when the account may only read the file (the connection is read-only).
    bool isReadOnly() const { return platform::IsReadOnly(db_.get()); }
    sqlite3* handle() const { return db_.get(); }
    // After following the file: a token that changes whenever a query may read something else
    // than before (a commit by this or another connection, the file opened anew). None when that
    // cannot be told: no connection, a snapshot, the database locked.
    std::optional<ChangeToken> changeToken();
    const std::string& connectionText() const { return connectionText_; }

private:
    platform::SqliteHandle db_;
    std::string connectionText_;
    std::string file_;                                // the file open() was asked for
    std::optional<platform::FileIdentity> identity_;  // the file the connection reads
    std::uint64_t openings_ = 0;                      // connections opened so far
};

class RecordSet {
public:
    // Makes the connection the record set's active connection; false when it is missing.
    bool bind(ScheduleDb* connection);

    // Closes the record set if it is open, then runs the query. On success the cursor stands on
    // the first row, or past the last when there is none. On failure (bad SQL, a second
    // statement after the first, no connection, database locked or gone) it stays closed.
    bool open(std::string_view sql);
    // The same with values bound to the query's "?" parameters in order.
    bool open(std::string_view sql, const std::vector<SqlValue>& values);

    // True past the last row, and for a closed or empty record set.
    bool pastLastRow() const;

    // The field as text: empty for NULL, decimal digits for integers. Empty when closed, past
    // the last row or out of range.
    std::string readText(int field) const;

    // Stores the field in target only when its column is an integer column and the value is an
    // integer within 32 bits; otherwise returns false and leaves target as it was.
    bool readInteger(int field, std::int32_t& target) const;

    bool moveNext();
    void close();
    bool isOpen() const { return open_; }
    std::size_t rowCount() const { return rows_.size(); }

private:
    struct Field {
        std::optional<std::string> text;  // nullopt for NULL
        bool isInteger = false;           // stored as an integer in an integer column
        std::int64_t integer = 0;
    };
    const Field* field(int index) const;

    ScheduleDb* connection_ = nullptr;
    bool open_ = false;
    std::vector<std::vector<Field>> rows_;
    std::size_t cursor_ = 0;
};

}  // namespace store
