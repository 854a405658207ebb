#pragma once
// Single statements on their own connection (open, execute, close), as the editor and the
// plug-ins send them.

#include "platform/sqlite_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store {

using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// "select <columns> into T from S <rest>" becomes "create table T as select <columns> from S
// <rest>"; every other text comes back unchanged.
std::string RewriteSelectInto(std::string_view sql);

// True when the text holds nothing but blanks, semicolons and comments: all that may follow the
// one statement a connection runs at a time.
bool IsBlankStatementTail(std::string_view tail);

// Binds the values to the statement's "?" parameters in order. False when their number differs
// from the statement's or a value cannot be bound.
bool BindValues(sqlite3_stmt* statement, const std::vector<SqlValue>& values);

class SqlStatement {
public:
    ~SqlStatement() { close(); }

    // Builds connection text 3 for the database path and connects. False when the database
    // cannot be opened.
    bool open(std::string_view databasePath);

    // Runs one statement, with optional values bound to its "?" parameters in order. False on
    // any failure; the reason is in lastError().
    bool execute(std::string_view sql, const std::vector<SqlValue>& parameters = {});

    // One write transaction around several statements (BEGIN IMMEDIATE / COMMIT / ROLLBACK).
    bool begin();
    bool commit();
    bool rollback();

    void close();
    bool isOpen() const { return db_ != nullptr; }
    // True when the account may only read the database: every write fails with SQLITE_READONLY.
    bool isReadOnly() const { return platform::IsReadOnly(db_.get()); }
    const std::string& connectionText() const { return connectionText_; }
    const std::string& lastError() const { return lastError_; }
    // The rowid of the last row inserted on this connection, and how many rows the last
    // insert, update or delete changed.
    std::int64_t lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_.get()) : 0; }
    int changedRows() const { return db_ ? sqlite3_changes(db_.get()) : 0; }
    // The last failure was a write refused for lack of permission (see store/write_refusal.h).
    bool permissionRefused() const { return permissionRefused_; }

private:
    platform::SqliteHandle db_;
    std::string connectionText_;
    std::string lastError_;
    bool permissionRefused_ = false;
};

}  // namespace store
