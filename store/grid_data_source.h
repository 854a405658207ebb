#pragma once
// The data behind an editable grid: a query's rows as 1-based (row, column) texts, edits kept
// until they are saved, rows deleted at once. Setting the query (re)opens the database named by
// the connect text and runs the query.
//
// The query is a plain select from one table. Each row remembers the record it came from, so a
// saved edit or a delete reaches exactly that record. A saved text is converted to the column's
// type by the database: an empty text into an integer column becomes NULL, and a value the
// column refuses (letters in 时刻, say) is reported with its cell, while the other edits of the
// same save are kept.

#include "platform/sqlite_file.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace store {

class GridDataSource {
public:
    struct SaveError {
        int row = 0;     // 1-based, as the grid showed it
        int column = 0;  // 1-based
        std::string columnName;
        std::string value;
        std::string reason;       // the database's own words
        bool permission = false;  // refused for lack of permission, not for the value
    };

    void setConnectText(std::string text) { connectText_ = std::move(text); }
    const std::string& connectText() const { return connectText_; }

    // Opens the database of the connect text and runs the query. False (and no rows) when either
    // fails; pending edits are dropped.
    bool setQuery(std::string sql);
    const std::string& query() const { return query_; }

    // Runs the current query again.
    bool refresh();

    // True when the account may only read the database: saves and deletes fail.
    bool isReadOnly() const { return platform::IsReadOnly(db_.get()); }
    // False when this account may not change the database: the connection is read-only, or the
    // file, or the folder its journal files go in, is closed to it.
    bool canChange() const;

    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    std::string columnName(int column) const;

    // The cell's text (edited or loaded); empty for an empty cell or outside the rows.
    std::string text(int row, int column) const;

    // Keeps the text as the cell's new value until saveChanges(). False outside the rows.
    bool setText(int row, int column, std::string text);
    bool hasPendingChanges() const { return !pending_.empty(); }

    // Deletes the row's record from its table at once. False outside the rows or on failure.
    // `beforeRemoval`, when given, runs once the record is gone and before the row leaves the
    // rows (where an item model announces the removal); a failed delete never calls it.
    bool deleteRow(int row, const std::function<void()>& beforeRemoval = {});
    // The last delete was refused for lack of permission.
    bool deleteRefusedForPermission() const { return deletePermissionRefused_; }

    // Writes every pending edit, each on its own; returns the ones the database refused.
    std::vector<SaveError> saveChanges();

private:
    struct Column {
        std::string name;         // as the query names it
        std::string table;        // the table it comes from; empty for an expression
        std::string tableColumn;  // its name in that table
        bool integer = false;     // declared with integer affinity
    };
    struct Row {
        std::int64_t rowid = 0;
        std::vector<std::optional<std::string>> cells;  // nullopt for NULL
    };

    bool open();
    bool valid(int row, int column) const;

    std::string connectText_;
    std::string query_;
    platform::SqliteHandle db_;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::map<std::pair<int, int>, std::string> pending_;  // (row, column) -> text
    bool deletePermissionRefused_ = false;
};

}  // namespace store
