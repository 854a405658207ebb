/*
 * Reads and writes the 校历 table through SQLite. entries() runs its own prepared query on the
 * native file; writes go through SqlStatement on the database path, insertAll inside one
 * transaction, and each result is built by Written, Missing or Refused so callers can tell
 * success, a vanished id and a database refusal apart.
 */
#include "store/calendar_table.h"

#include "store/connection_texts.h"
#include "store/sql_statement.h"
#include "store/write_refusal.h"

#include <utility>

namespace store {
namespace {

constexpr const char* kEntriesQuery =
    "SELECT id, 开始日期, 结束日期, 安排, 星期, 时令, 说明 FROM 校历 ORDER BY 开始日期, id";
constexpr const char* kInsert =
    "INSERT INTO 校历 (开始日期,结束日期,安排,星期,时令,说明) VALUES (?,?,?,?,?,?)";
constexpr const char* kUpdate =
    "UPDATE 校历 SET 开始日期=?,结束日期=?,安排=?,星期=?,时令=?,说明=? "
    "WHERE id=?";
constexpr const char* kDelete = "DELETE FROM 校历 WHERE id=?";

// Copies by the column's byte count; a NULL column gives an empty string.
std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// The order matches the placeholders of kInsert and the first six of kUpdate.
std::vector<SqlValue> Values(const CalendarEntry& e) {
    return {e.startDate, e.endDate, e.plan, e.weekday, e.season, e.note};
}

CalendarWrite Written(std::int64_t id) {
    CalendarWrite result;
    result.written = true;
    result.id = id;
    return result;
}

CalendarWrite Missing() {
    CalendarWrite result;
    result.error = "no entry with this id";
    result.entryMissing = true;
    return result;
}

CalendarWrite Refused(const SqlStatement& db) {
    CalendarWrite result;
    result.permissionRefused = db.permissionRefused();
    result.error = db.lastError();
    return result;
}

}  // namespace

// The native file is found by building the statements' connection text and reading its DBQ back.
CalendarTable::CalendarTable(std::string databasePath)
    : path_(std::move(databasePath)), file_(DatabaseFileOf(StatementConnectionText(path_))) {}

std::optional<std::vector<CalendarEntry>> CalendarTable::entries() const {
    const platform::SqliteHandle db = platform::OpenDatabaseFile(file_);
    sqlite3_stmt* raw = nullptr;
    if (!db || sqlite3_prepare_v2(db.get(), kEntriesQuery, -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    const platform::SqliteStatementHandle statement(raw);
    std::vector<CalendarEntry> entries;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        entries.push_back({sqlite3_column_int64(statement.get(), 0), Text(statement.get(), 1),
                           Text(statement.get(), 2), Text(statement.get(), 3),
                           Text(statement.get(), 4), Text(statement.get(), 5),
                           Text(statement.get(), 6)});
    }
    // A step ending in an error gives nullopt rather than a partial list.
    if (step != SQLITE_DONE) return std::nullopt;
    return entries;
}

CalendarWrite CalendarTable::insert(const CalendarEntry& entry) const {
    return insertAll({entry});
}

CalendarWrite CalendarTable::insertAll(const std::vector<CalendarEntry>& entries) const {
    SqlStatement db;
    if (!db.open(path_) || !db.begin()) return Refused(db);
    // An old database gets its table with the first entry.
    bool done = db.execute(kCreateSchoolCalendarTable);
    for (std::size_t i = 0; done && i < entries.size(); ++i)
        done = db.execute(kInsert, Values(entries[i]));
    // The refusal is taken from the failed step before rolling back.
    if (!done) {
        CalendarWrite refused = Refused(db);
        db.rollback();
        return refused;
    }
    // Read after the last insert, so it is the id of the last entry written.
    const std::int64_t id = db.lastInsertId();
    if (!db.commit()) {
        CalendarWrite refused = Refused(db);
        db.rollback();
        return refused;
    }
    // An empty list still runs the table creation and reports id 0.
    return Written(entries.empty() ? 0 : id);
}

CalendarWrite CalendarTable::update(const CalendarEntry& entry) const {
    SqlStatement db;
    std::vector<SqlValue> values = Values(entry);
    // The id fills the seventh placeholder, the WHERE id=?.
    values.emplace_back(entry.id);
    if (!db.open(path_) || !db.execute(kUpdate, values)) return Refused(db);
    // No row changed means no entry has that id, reported as entryMissing rather than as a
    // database error.
    if (db.changedRows() == 0) return Missing();
    return Written(entry.id);
}

CalendarWrite CalendarTable::remove(std::int64_t id) const {
    SqlStatement db;
    if (!db.open(path_) || !db.execute(kDelete, {id})) return Refused(db);
    if (db.changedRows() == 0) return Missing();
    return Written(id);
}

bool CalendarTable::canChange() const {
    // An empty file_ gives false without asking about the file.
    return !file_.empty() && CanChangeDatabase(file_);
}

}  // namespace store
