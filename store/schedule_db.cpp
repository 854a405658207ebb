#include "store/schedule_db.h"

#include "store/connection_texts.h"
#include "store/sql_statement.h"

#include <limits>
#include <memory>

namespace store {
namespace {

// SQLite's rule for INTEGER affinity: the declared type contains "INT", in any case.
bool HasIntegerAffinity(const char* declaredType) {
    // Every three-character window is checked. For example, "BIGINT" and "point" both match, and a
    // type shorter than three characters never does.
    const std::string_view type(declaredType);
    for (std::size_t i = 0; i + 3 <= type.size(); ++i) {
        if ((type[i] == 'I' || type[i] == 'i') && (type[i + 1] == 'N' || type[i + 1] == 'n') &&
            (type[i + 2] == 'T' || type[i + 2] == 't'))
            return true;
    }
    return false;
}

}  // namespace

// Closing first means a failed open leaves the connection closed. The path becomes connection
// text, and the file name is taken back from that text.
bool ScheduleDb::open(std::string_view databasePath, std::string_view /*password*/) {
    close();
    connectionText_ = ScheduleConnectionText(databasePath);
    file_ = DatabaseFileOf(connectionText_);
    return followFile();
}

// Clearing file_ makes followFile return false until the next open().
void ScheduleDb::close() {
    db_.reset();
    file_.clear();
    identity_.reset();
}

// It returns early only for the same file on an open, non-snapshot connection. Any other case
// closes the connection and, if the file exists, opens it again.
bool ScheduleDb::followFile() {
    if (file_.empty()) return false;
    const std::optional<platform::FileIdentity> now = platform::IdentityOfFile(file_);
    // A snapshot does not see changes: it is opened afresh for every query.
    if (db_ && now && now == identity_ && !platform::IsSnapshot(db_.get())) return true;
    platform::CloseWithoutCheckpoint(db_);
    identity_.reset();
    if (!now) return false;
    db_ = platform::OpenDatabaseFile(file_);
    // The count rises on every attempt, even a failed one, so the token's `opening` differs after
    // any reopening.
    ++openings_;
    // Replaced again while it was being opened: taken as unknown, so the next call looks again.
    if (db_ && platform::IdentityOfFile(file_) == now) identity_ = now;
    return db_ != nullptr;
}

// The pointer is only stored; whether the connection is open is checked at each query.
bool RecordSet::bind(ScheduleDb* connection) {
    if (!connection) return false;
    connection_ = connection;
    return true;
}

// Snapshots give none because followFile reopens them on every call. data_version moves with other
// connections' commits, and sqlite3_total_changes64 moves with this connection's own changes.
std::optional<ChangeToken> ScheduleDb::changeToken() {
    if (!followFile() || platform::IsSnapshot(db_.get())) return std::nullopt;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "PRAGMA data_version", -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    platform::SqliteStatementHandle statement(raw);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    return ChangeToken{openings_, sqlite3_column_int64(statement.get(), 0),
                       sqlite3_total_changes64(db_.get())};
}

bool RecordSet::open(std::string_view sql) {
    return open(sql, {});
}

bool RecordSet::open(std::string_view sql, const std::vector<SqlValue>& values) {
    close();
    if (!connection_ || !connection_->followFile()) return false;
    sqlite3* db = connection_->handle();

    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
        return false;
    platform::SqliteStatementHandle statement(raw);
    if (!statement) return false;
    // tail points just past the first statement. Anything but blanks after it, as in "SELECT 1;
    // SELECT 2", refuses the query.
    const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
    if (!IsBlankStatementTail(rest)) return false;
    if (!BindValues(statement.get(), values)) return false;

    // Whether each column is an integer column, by its declared type; an expression has none,
    // and then the value's own storage class decides.
    const int columns = sqlite3_column_count(statement.get());
    // 1 means an integer column and 0 a declared non-integer column. At 476 only 0 counts against,
    // so a column with no declared type, such as count(*), reads its integer values as integers,
    // while an integer stored in a TEXT column does not.
    std::vector<int> integerColumn(static_cast<std::size_t>(columns), -1);  // -1: by value
    for (int c = 0; c < columns; ++c) {
        if (const char* declared = sqlite3_column_decltype(statement.get(), c))
            integerColumn[static_cast<std::size_t>(c)] = HasIntegerAffinity(declared) ? 1 : 0;
    }

    std::vector<std::vector<Field>> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // Each row holds one Field per column; a NULL leaves its text as nullopt.
        std::vector<Field>& row = rows.emplace_back(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            Field& field = row[static_cast<std::size_t>(c)];
            const int type = sqlite3_column_type(statement.get(), c);
            switch (type) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    field.integer = sqlite3_column_int64(statement.get(), c);
                    field.text = std::to_string(field.integer);
                    field.isInteger = integerColumn[static_cast<std::size_t>(c)] != 0;
                    break;
                case SQLITE_BLOB: {
                    const auto* bytes =
                        static_cast<const char*>(sqlite3_column_blob(statement.get(), c));
                    const int size = sqlite3_column_bytes(statement.get(), c);
                    // A zero-length blob comes back as a null pointer and becomes an empty string.
                    field.text =
                        bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
                    break;
                }
                default: {  // text, and reals in SQLite's own text form
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), c));
                    const int size = sqlite3_column_bytes(statement.get(), c);
                    field.text =
                        text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
                    break;
                }
            }
        }
    }
    // An error while stepping, such as a busy database, drops the rows read so far; the record set
    // stays closed because close() ran at the start.
    if (step != SQLITE_DONE) return false;

    rows_ = std::move(rows);
    cursor_ = 0;
    open_ = true;
    return true;
}

bool RecordSet::pastLastRow() const {
    return !open_ || cursor_ >= rows_.size();
}

// Null for a closed set, past the last row, or an index that is negative or beyond the row's
// columns.
const RecordSet::Field* RecordSet::field(int index) const {
    if (pastLastRow() || index < 0) return nullptr;
    const std::vector<Field>& row = rows_[cursor_];
    if (static_cast<std::size_t>(index) >= row.size()) return nullptr;
    return &row[static_cast<std::size_t>(index)];
}

std::string RecordSet::readText(int index) const {
    const Field* f = field(index);
    // NULL and empty text both read as an empty string.
    return f && f->text ? *f->text : std::string();
}

bool RecordSet::readInteger(int index, std::int32_t& target) const {
    const Field* f = field(index);
    if (!f || !f->isInteger) return false;
    // A value that needs more than 32 bits, such as 3000000000, is refused and target is left
    // unchanged.
    if (f->integer < std::numeric_limits<std::int32_t>::min() ||
        f->integer > std::numeric_limits<std::int32_t>::max())
        return false;
    target = static_cast<std::int32_t>(f->integer);
    return true;
}

// At the end it returns false without moving, so the cursor never passes rows_.size().
bool RecordSet::moveNext() {
    if (pastLastRow()) return false;
    ++cursor_;
    return true;
}

// The bound connection is kept, so the record set can be opened again without bind().
void RecordSet::close() {
    open_ = false;
    rows_.clear();
    cursor_ = 0;
}

}  // namespace store
