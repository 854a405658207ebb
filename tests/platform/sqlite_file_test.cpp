/*
 * Tests opening and creating SQLite database files. Opening must never create a missing file and
 * must refuse a file that is not a database, while a created file uses WAL so that readers carry
 * on during a write. An account that may read but not write gets a read-only connection that still
 * sees committed data. The helpers run one-row queries and return a sentinel, either empty or -1,
 * when the query fails. The parameterized test builds the database as the test user, shares it
 * read-only with a second account, runs its checks as that account and then restores the
 * permissions.
 */
#include "platform/sqlite_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/reader_account.h"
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

// -1 means the query failed, a value the tests never store, since they write only 42, 7 or 1.
int ReadX(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int x = -1;
    if (sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        x = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return x;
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
    // The file does not begin with the SQLite header, so opening it has to fail.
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
    // BEGIN IMMEDIATE takes the write lock at once, so the update to 7 stays uncommitted while the
    // other connection reads.
    ASSERT_EQ(
        sqlite3_exec(db.get(), "BEGIN IMMEDIATE; UPDATE t SET x = 7", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.get(), "SELECT x FROM t", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // Under WAL the reader sees the last committed value, 42, and is not blocked by the pending
    // write.
    EXPECT_EQ(sqlite3_column_int(statement, 0), 42);
    sqlite3_finalize(statement);
    EXPECT_EQ(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

// An account that may read the database but neither write it nor make files in its folder (the
// operator outside the data's group) gets a read-only connection that reads what was committed:
// with no WAL files beside the file (nothing else has it open) and with another connection
// holding it open with changes still in its WAL.
struct ReaderCase {
    const char* label;
    bool writerOpen;  // another connection has the file open, its last change still in the WAL
    // The value of x that the reader must see: 42 when the row is committed to the database
    // itself, 7 when the row lives only in the WAL.
    int expected;
    // What IsSnapshot must report for the reader's connection.
    bool snapshot;
    // Lets googletest print a case by its label.
    friend void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.label; }
};

class ReadOnlyAccount : public SqliteFileTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReadOnlyAccount, ReadsThroughAReadOnlyConnection) {
    const std::string file = (run_ / "db/shared.db").string();
    {
        auto created = platform::CreateDatabaseFile(file);
        ASSERT_NE(created, nullptr);
        ASSERT_EQ(sqlite3_exec(created.get(), "CREATE TABLE t(x); INSERT INTO t VALUES (42)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Declared outside the branch so that, when opened, the writer stays open while the reader
    // runs.
    platform::SqliteHandle writer;
    std::vector<fs::path> files{file};
    if (GetParam().writerOpen) {
        writer = platform::OpenDatabaseFile(file);
        ASSERT_NE(writer, nullptr);
        // Turning off automatic checkpoints keeps the update in the -wal file, so the reader can
        // only see 7 by reading through the WAL.
        ASSERT_EQ(sqlite3_exec(writer.get(), "PRAGMA wal_autocheckpoint=0; UPDATE t SET x = 7",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The WAL and shared-memory files exist only while the writer has the file open, and they
        // are shared and restored together with the database.
        files.push_back(file + "-wal");
        files.push_back(file + "-shm");
    } else {
        ASSERT_FALSE(fs::exists(file + "-wal"));
    }
    testing_support::ReaderAccount::ShareReadOnly(run_.path(), {run_ / "db"}, files);

    // Runs as the other account and returns either an empty string or the name of the first check
    // that failed.
    testing_support::ReaderAccount reader([&](testing_support::ReaderAccount&) -> std::string {
        auto db = platform::OpenDatabaseFile(file);
        if (!db) return "no connection";
        if (!platform::IsReadOnly(db.get())) return "the connection claims it can write";
        if (platform::IsSnapshot(db.get()) != GetParam().snapshot) return "snapshot or not";
        if (const int x = ReadX(db.get()); x != GetParam().expected)
            return "read " + std::to_string(x);
        const int rc = sqlite3_exec(db.get(), "UPDATE t SET x = 1", nullptr, nullptr, nullptr);
        // Masking with 0xFF reduces an extended result code to its primary code, so every
        // read-only variant counts as SQLITE_READONLY.
        if ((rc & 0xFF) != SQLITE_READONLY) return "a write gave " + std::to_string(rc);
        return {};
    });
    EXPECT_EQ(reader.result(), "");
    // The read-only connection must not have left a rollback journal beside the file.
    EXPECT_FALSE(fs::exists(file + "-journal"));
    testing_support::ReaderAccount::Restore(files);
    testing_support::ReaderAccount::Restore({run_ / "db"});
}

// Each instance is named after its label.
INSTANTIATE_TEST_SUITE_P(SqliteFile, ReadOnlyAccount,
                         ::testing::Values(ReaderCase{"NothingElseHasItOpen", false, 42, true},
                                           ReaderCase{"AWriterHasItOpen", true, 7, false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
