#include "platform/sqlite_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_run_directory.h"

namespace {

namespace fs = std::filesystem;

std::string JournalMode(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return mode;
}

class SqliteFileTest : public ::testing::Test {
protected:
    testing_support::TempRunDirectory run_;
};

TEST_F(SqliteFileTest, MissingFileIsNotCreated) {
    const fs::path file = run_ / "db/missing.db";
    EXPECT_EQ(platform::OpenDatabaseFile(file.string()), nullptr);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SqliteFileTest, GarbageFileIsRefused) {
    run_.writeFile("db/garbage.db", std::string(8192, '\x5A') + "not a database");
    EXPECT_EQ(platform::OpenDatabaseFile((run_ / "db/garbage.db").string()), nullptr);
}

TEST_F(SqliteFileTest, CreatedFileOpensInWalMode) {
    const std::string file = (run_ / "db/new.db").string();
    {
        auto created = platform::CreateDatabaseFile(file);
        ASSERT_NE(created, nullptr);
        ASSERT_EQ(sqlite3_exec(created.get(), "CREATE TABLE t(x); INSERT INTO t VALUES (42)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    auto db = platform::OpenDatabaseFile(file);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(JournalMode(db.get()), "wal");
    // A second connection reads while the first holds a write transaction.
    auto other = platform::OpenDatabaseFile(file);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(
        sqlite3_exec(db.get(), "BEGIN IMMEDIATE; UPDATE t SET x = 7", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.get(), "SELECT x FROM t", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 42);
    sqlite3_finalize(statement);
    EXPECT_EQ(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

}  // namespace
