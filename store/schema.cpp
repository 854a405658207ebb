#include "store/schema.h"

#include "platform/gbk.h"
#include "platform/sqlite_file.h"
#include "store/school_calendar.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace store {
namespace {

// The tables of an empty schedule database. 时刻 keeps the time of day as the integer HHMMSS:
// the CHECK refuses any value that does not end up an integer (SQLite's INTEGER affinity turns
// '073005' into 73005 before the check, while '07:30:05' and 'abc' stay texts and are refused),
// so the schedule pass can always read it as an integer.
constexpr const char* kCreateTables =
    "CREATE TABLE 夏令 ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "事件名 TEXT, "
    "时刻 INTEGER CHECK(typeof(时刻) IN ('integer','null')), "
    "文件路径 TEXT, "
    "音乐时长 TEXT, "
    "播放次数 TEXT, "
    "晴0雨1 TEXT, "
    "是否播放 TEXT, "
    "星期 TEXT, "
    "时令 TEXT);"
    "CREATE INDEX 夏令_星期_时令_时刻 ON 夏令 (星期, 时令, 时刻);"
    "CREATE TABLE 表_雨天音乐 ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "文件路径 TEXT);";

// The file data source the grids' connection text names. It leads the Access driver to the
// database beside it; like every profile-style file of the system it is written in GBK.
constexpr std::string_view kDataSourceText =
    "[ODBC]\r\n"
    "DRIVER=Microsoft Access Driver (*.mdb)\r\n"
    "DBQ=事件列表.mdb\r\n"
    "DefaultDir=.\r\n";

// Creates the file only when nothing is there yet ("x": exclusive), so a file that appears
// between a check and the creation is never truncated. Null when the file exists or cannot be
// made.
std::FILE* CreateNewFile(const std::string& path) {
    return std::fopen(path.c_str(), "wbx");
}

void RemoveDatabaseFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix, ec);
}

bool CreateTables(const std::string& path) {
    platform::SqliteHandle db = platform::CreateDatabaseFile(path);
    if (!db) return false;
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db.get(), kCreateTables, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !CreateSchoolCalendarTable(db.get()) ||
        sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

}  // namespace

bool CreateScheduleDatabase(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;

    std::FILE* file = CreateNewFile(path);
    if (!file) return std::filesystem::exists(path, ec);
    std::fclose(file);

    // The empty file is an empty database to SQLite; it gets its tables in one transaction.
    if (!CreateTables(path)) {
        RemoveDatabaseFiles(path);
        return false;
    }
    return true;
}

bool CreateDataSourceFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;

    const std::string bytes =
        platform::Utf8ToGbk(kDataSourceText).value_or(std::string(kDataSourceText));
    std::FILE* file = CreateNewFile(path);
    if (!file) return std::filesystem::exists(path, ec);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::filesystem::remove(path, ec);
        return false;
    }
    return true;
}

}  // namespace store
