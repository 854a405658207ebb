/*
 * Loads a select's rows into memory and reads each record's rowid in a hidden first column, so
 * edits and deletes reach that record through where _rowid_=?. setQuery stores the query, then
 * calls open and refresh. refresh rebuilds columns_ and rows_ and drops pending edits. setText
 * only records edits in pending_, which text reads ahead of the loaded value; saveChanges writes
 * them in one transaction as single-column updates, while deleteRow deletes at once and renumbers
 * the pending edits below. Each column's source table, origin name and integer affinity decide
 * which cells can be written and how an empty text is bound.
 */
#include "store/grid_data_source.h"

#include "store/connection_texts.h"
#include "store/sql_texts.h"
#include "store/write_refusal.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace store {
namespace {

// True when the declared type contains INT in any case, so INTEGER, BIGINT and int all count; a
// null declaration, as for an expression column, gives false.
bool HasIntegerAffinity(const char* declared) {
    if (!declared) return false;
    std::string upper;
    for (const char* p = declared; *p; ++p)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return upper.find("INT") != std::string::npos;
}

// "select a,b from T ..." read with the record's rowid in front: "select rowid,a,b from T ...".
std::string WithRowid(const std::string& sql) {
    // Leading blanks are kept; then "select" in any case must follow, with one blank after it, or
    // the result is empty, which refresh treats as a failed query.
    std::size_t start = 0;
    while (start < sql.size() && std::isspace(static_cast<unsigned char>(sql[start])))
        ++start;
    if (sql.size() - start < 7 || strncasecmp(sql.c_str() + start, "select", 6) != 0 ||
        !std::isspace(static_cast<unsigned char>(sql[start + 6])))
        return {};
    // The word and its one blank are replaced, so "  SELECT a from T" gives "  select _rowid_,a
    // from T" and the rowid becomes result column 0.
    return sql.substr(0, start) + "select _rowid_," + sql.substr(start + 7);
}

}  // namespace

// Any previous connection is closed first; a connect text that names no file leaves db_ null, and
// open returns false.
bool GridDataSource::open() {
    db_.reset();
    const std::string file = DatabaseFileOf(connectText_);
    if (!file.empty()) db_ = platform::OpenDatabaseFile(file);
    return db_ != nullptr;
}

// Pending edits are dropped before the database is reopened, even when the new query then fails.
bool GridDataSource::setQuery(std::string sql) {
    query_ = std::move(sql);
    pending_.clear();
    rows_.clear();
    columns_.clear();
    if (!open()) return false;
    return refresh();
}

bool GridDataSource::refresh() {
    pending_.clear();
    rows_.clear();
    columns_.clear();
    // A read-only snapshot does not see changes: it is opened afresh.
    if (db_ && platform::IsSnapshot(db_.get())) open();
    if (!db_) return false;
    const std::string sql = WithRowid(query_);
    sqlite3_stmt* raw = nullptr;
    if (sql.empty() || sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()),
                                          &raw, nullptr) != SQLITE_OK)
        return false;
    platform::SqliteStatementHandle statement(raw);
    const int count = sqlite3_column_count(statement.get());
    // Result column 0 is the rowid, so grid column c is result column c and is described by
    // columns_[c-1].
    for (int c = 1; c < count; ++c) {
        auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
        columns_.push_back({text(sqlite3_column_name(statement.get(), c)),
                            text(sqlite3_column_table_name(statement.get(), c)),
                            text(sqlite3_column_origin_name(statement.get(), c)),
                            HasIntegerAffinity(sqlite3_column_decltype(statement.get(), c))});
    }
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        Row& row = rows_.emplace_back();
        row.rowid = sqlite3_column_int64(statement.get(), 0);
        for (int c = 1; c < count; ++c) {
            // NULL stays nullopt; text() shows it as an empty string.
            if (sqlite3_column_type(statement.get(), c) == SQLITE_NULL) {
                row.cells.emplace_back();
                continue;
            }
            const auto* bytes =
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), c));
            const int size = sqlite3_column_bytes(statement.get(), c);
            // The size is read after sqlite3_column_text, so it is the byte length of that UTF-8
            // text; the sized copy keeps any zero bytes.
            row.cells.emplace_back(std::string(bytes, static_cast<std::size_t>(size)));
        }
    }
    // A step error leaves no partial grid: rows and columns are both cleared.
    if (step != SQLITE_DONE) {
        rows_.clear();
        columns_.clear();
        return false;
    }
    return true;
}

bool GridDataSource::canChange() const {
    // The connection must not be read-only, and CanChangeDatabase must also accept the file named
    // by the connect text.
    return !isReadOnly() && CanChangeDatabase(DatabaseFileOf(connectText_));
}

bool GridDataSource::valid(int row, int column) const {
    return row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount();
}

std::string GridDataSource::columnName(int column) const {
    if (column < 1 || column > columnCount()) return {};
    return columns_[static_cast<std::size_t>(column - 1)].name;
}

std::string GridDataSource::text(int row, int column) const {
    if (!valid(row, column)) return {};
    // An unsaved edit takes precedence over the loaded value.
    if (const auto it = pending_.find({row, column}); it != pending_.end()) return it->second;
    const auto& cell =
        rows_[static_cast<std::size_t>(row - 1)].cells[static_cast<std::size_t>(column - 1)];
    return cell.value_or(std::string());
}

bool GridDataSource::setText(int row, int column, std::string text) {
    if (!valid(row, column)) return false;
    // Replaces any earlier pending text for that cell; nothing reaches the database here.
    pending_[{row, column}] = std::move(text);
    return true;
}

bool GridDataSource::deleteRow(int row, const std::function<void()>& beforeRemoval) {
    // Reset on every call, so the flag only ever describes the last delete.
    deletePermissionRefused_ = false;
    // The record is deleted from the table of the first shown column, so a query whose first
    // column is an expression cannot delete.
    if (row < 1 || row > rowCount() || !db_ || columns_.empty() || columns_[0].table.empty())
        return false;
    const std::string sql = "delete from " + SqlIdentifier(columns_[0].table) + " where _rowid_=?";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return false;
    platform::SqliteStatementHandle statement(raw);
    sqlite3_bind_int64(statement.get(), 1, rows_[static_cast<std::size_t>(row - 1)].rowid);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        deletePermissionRefused_ = IsPermissionRefusal(db_.get());
        return false;
    }
    if (beforeRemoval) beforeRemoval();
    // The edits of that row go with it; the rows below move up.
    std::map<std::pair<int, int>, std::string> kept;
    // Deleting row 2 drops the edits of row 2, moves (3,1) to (2,1) and leaves (1,4) as it is,
    // matching the erase below.
    for (auto& [cell, text] : pending_) {
        if (cell.first == row) continue;
        kept[{cell.first > row ? cell.first - 1 : cell.first, cell.second}] = std::move(text);
    }
    pending_ = std::move(kept);
    rows_.erase(rows_.begin() + (row - 1));
    return true;
}

std::vector<GridDataSource::SaveError> GridDataSource::saveChanges() {
    std::vector<SaveError> errors;
    if (pending_.empty()) return errors;
    if (!db_) {
        const std::string file = DatabaseFileOf(connectText_);
        // Every edit is reported; permission is set only when the connect text names a file and
        // CanChangeDatabase refuses it.
        const bool permission = !file.empty() && !CanChangeDatabase(file);
        for (const auto& [cell, text] : pending_)
            errors.push_back({cell.first, cell.second, columnName(cell.second), text,
                              "the database is not open", permission});
        pending_.clear();
        return errors;
    }
    // One transaction for the whole save; a refused value undoes only its own statement.
    if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // When the transaction cannot start, nothing is written and every edit carries the
        // database's message.
        const bool permission = IsPermissionRefusal(db_.get());
        for (const auto& [cell, text] : pending_)
            errors.push_back({cell.first, cell.second, columnName(cell.second), text,
                              sqlite3_errmsg(db_.get()), permission});
        pending_.clear();
        return errors;
    }
    for (const auto& [cell, text] : pending_) {
        const auto [row, column] = cell;
        // The column index is in range because setText checked it and refresh clears pending_
        // together with the rows.
        const Column& col = columns_[static_cast<std::size_t>(column - 1)];
        // Permission is judged from the connection's state right after this edit failed.
        auto fail = [&](std::string reason) {
            errors.push_back(
                {row, column, col.name, text, std::move(reason), IsPermissionRefusal(db_.get())});
        };
        // A column with no table origin, such as an expression, is refused without touching the
        // database.
        if (col.table.empty() || col.tableColumn.empty()) {
            fail("the column cannot be changed");
            continue;
        }
        const std::string sql = "update " + SqlIdentifier(col.table) + " set " +
                                SqlIdentifier(col.tableColumn) + "=? where _rowid_=?";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            fail(sqlite3_errmsg(db_.get()));
            continue;
        }
        platform::SqliteStatementHandle statement(raw);
        // An empty text into an integer-affinity column becomes NULL; any other text is bound as
        // text and converted by the column's affinity. The text stays in pending_ until the step
        // ends, so it is bound without a copy.
        if (col.integer && text.empty())
            sqlite3_bind_null(statement.get(), 1);
        else
            sqlite3_bind_text64(statement.get(), 1, text.data(), text.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
        sqlite3_bind_int64(statement.get(), 2, rows_[static_cast<std::size_t>(row - 1)].rowid);
        // A failed step is recorded, and the loop goes on to the next edit.
        if (sqlite3_step(statement.get()) != SQLITE_DONE) fail(sqlite3_errmsg(db_.get()));
    }
    // A failed commit rolls everything back, so the per-edit errors are replaced by one entry per
    // pending edit, each carrying the commit's reason.
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db_.get());
        const bool permission = IsPermissionRefusal(db_.get());
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        errors.clear();
        for (const auto& [cell, text] : pending_)
            errors.push_back(
                {cell.first, cell.second, columnName(cell.second), text, reason, permission});
    }
    // Pending edits are cleared whatever the outcome; refused ones survive only in the returned
    // errors.
    pending_.clear();
    return errors;
}

}  // namespace store
