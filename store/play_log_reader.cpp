#include "store/play_log_reader.h"

#include <filesystem>
#include <functional>
#include <system_error>

namespace store {
namespace {

constexpr const char* kCannotOpen = "文件打不开：它可能已损坏、不是数据库，或这个账户无权读取";

std::string Failure(sqlite3* db) {
    return std::string("读取时出错：") + sqlite3_errmsg(db);
}

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

// Runs a query over the log with the two dates bound, handing each row to `read`. Returns the
// reason when the file is there and cannot be read; a missing file or table reads as empty.
std::string Query(const std::string& path, const char* table, const char* sql,
                  const std::string& fromDate, const std::string& toDate,
                  const std::function<void(sqlite3_stmt*)>& read) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return {};
    const platform::SqliteHandle db = platform::OpenDatabaseFile(path);
    if (!db) return kCannotOpen;

    // The writer makes its tables when it first opens the file; a file from before a table
    // existed simply has nothing of it yet.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(),
                           "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?", -1,
                           &raw, nullptr) != SQLITE_OK)
        return Failure(db.get());
    platform::SqliteStatementHandle lookup(raw);
    sqlite3_bind_text(raw, 1, table, -1, SQLITE_STATIC);
    const int found = sqlite3_step(raw);
    if (found == SQLITE_DONE) return {};
    if (found != SQLITE_ROW) return Failure(db.get());

    if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return Failure(db.get());
    platform::SqliteStatementHandle statement(raw);
    sqlite3_bind_text(raw, 1, fromDate.data(), static_cast<int>(fromDate.size()), SQLITE_STATIC);
    sqlite3_bind_text(raw, 2, toDate.data(), static_cast<int>(toDate.size()), SQLITE_STATIC);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW)
        read(raw);
    return step == SQLITE_DONE ? std::string() : Failure(db.get());
}

}  // namespace

PlayLogRead ReadPlayLog(const std::string& path, const std::string& fromDate,
                        const std::string& toDate) {
    PlayLogRead read;
    read.error = Query(path, "播放记录",
                       "SELECT 日期, 计划时刻, 事件名, 文件路径, 开始, 结束, 结果, 说明 "
                       "FROM 播放记录 WHERE 日期 BETWEEN ?1 AND ?2 ORDER BY 日期, 计划时刻, id",
                       fromDate, toDate, [&read](sqlite3_stmt* s) {
                           PlayLogRow row;
                           row.date = Text(s, 0);
                           row.plannedTime = sqlite3_column_int(s, 1);
                           row.name = Text(s, 2);
                           row.path = Text(s, 3);
                           row.start = Text(s, 4);
                           row.end = Text(s, 5);
                           row.result = Text(s, 6);
                           row.note = Text(s, 7);
                           read.rows.push_back(std::move(row));
                       });
    if (!read.error.empty()) read.rows.clear();
    return read;
}

ClockStepRead ReadClockSteps(const std::string& path, const std::string& fromDate,
                             const std::string& toDate) {
    ClockStepRead read;
    // 时间 starts with its date: the range runs up to, not including, the day after toDate.
    read.error = Query(path, "时钟跳变",
                       "SELECT 时间, 跳变毫秒 FROM 时钟跳变 "
                       "WHERE 时间 >= ?1 AND 时间 < date(?2, '+1 day') ORDER BY 时间, id",
                       fromDate, toDate, [&read](sqlite3_stmt* s) {
                           read.steps.push_back({Text(s, 0), sqlite3_column_int64(s, 1)});
                       });
    if (!read.error.empty()) read.steps.clear();
    return read;
}

}  // namespace store
