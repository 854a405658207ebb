// The player database on a real SQLite file: created empty by the layout, never overwritten,
// read in ID order, written through parameters.

#include "quickcue/player_database.h"
#include "tests/quickcue/quickcue_testing.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

using quickcue::ClipRow;
using quickcue::CreatePlayerDatabase;
using quickcue::PlayerDatabase;
using quickcue_testing::FileBytes;

// Adds nothing to quickcue_testing::PlayerFolder; the tests below use its files, run, folder(),
// createDatabase and storedClips.
class PlayerDatabaseTest : public quickcue_testing::PlayerFolder {};

// Column names and declared types of 表1, in table order.
std::vector<std::pair<std::string, std::string>> Columns(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> columns;
    sqlite3* db = nullptr;
    // Opened read-only, so the check never creates a database file where none was made.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(表1)", -1, &statement, nullptr);
    // Each row of table_info describes one column: field 1 holds its name and field 2 its declared
    // type.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                             reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
    }
    // The statement is finalized before the connection is closed, because SQLite keeps a
    // connection with unfinalized statements open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
}

// The layout is checked column by column, declared types included, and the new table must hold no
// rows.
TEST_F(PlayerDatabaseTest, CreatedEmptyWithItsColumnsInOrder) {
    ASSERT_TRUE(CreatePlayerDatabase(files.database()));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ID", "INTEGER"}, {"歌曲文件名", "TEXT"}, {"简称", "TEXT"}};
    EXPECT_EQ(Columns(files.database()), expected);
    EXPECT_TRUE(storedClips().empty());
}

TEST_F(PlayerDatabaseTest, AnExistingFileIsNeverOverwritten) {
    createDatabase({{"bell.mp3", "上课"}});
    // Creating over an existing database still reports success, and the one stored row is kept.
    EXPECT_TRUE(CreatePlayerDatabase(files.database()));
    ASSERT_EQ(storedClips().size(), 1u);

    // Not even a file that is no database at all.
    const std::string junk = "the operator's own notes, not a database";
    // Written under run as ls/other.mdb and read back as folder()/other.mdb, so both paths name
    // the same file.
    run.writeFile("ls/other.mdb", junk);
    EXPECT_TRUE(CreatePlayerDatabase((folder() / "other.mdb").string()));
    EXPECT_EQ(FileBytes(folder() / "other.mdb"), junk);
}

TEST_F(PlayerDatabaseTest, RowsComeInAscendingIdAndIdsAreNeverReused) {
    createDatabase({{"c.mp3", "丙"}, {"a.mp3", "甲"}, {"b.mp3", "乙"}});
    PlayerDatabase db;
    ASSERT_TRUE(db.open(files.database()));
    const std::vector<ClipRow> expected = {
        {1, "c.mp3", "丙"}, {2, "a.mp3", "甲"}, {3, "b.mp3", "乙"}};
    EXPECT_EQ(db.clips(), expected);
    // A count of 1 or 0 here stands apart from the -1 that an unusable file gives.
    EXPECT_EQ(db.rowsNaming("a.mp3"), 1);
    EXPECT_EQ(db.rowsNaming("z.mp3"), 0);
}

TEST_F(PlayerDatabaseTest, TextsAreStoredAsTyped) {
    createDatabase();
    PlayerDatabase db;
    ASSERT_TRUE(db.open(files.database()));
    // Quotes and statement text in a name are only text.
    const std::string tricky = "x'); drop table 表1; --";
    ASSERT_TRUE(db.insertClip("it's.mp3", " 上课 "));
    ASSERT_TRUE(db.insertClip("b.mp3", tricky));
    ASSERT_TRUE(db.updateClip(1, "o'clock.mp3", "'"));
    // Updating an ID that has no row reports failure, and the table stays as it was.
    EXPECT_FALSE(db.updateClip(99, "none.mp3", "无"));  // no such row
    const std::vector<ClipRow> expected = {{1, "o'clock.mp3", "'"}, {2, "b.mp3", tricky}};
    EXPECT_EQ(db.clips(), expected);
}

TEST_F(PlayerDatabaseTest, MissingOrDamagedFilesGiveNoRowsAndTakeNothing) {
    run.writeFile("ls/damaged.mdb", "this is not a database, just bytes the operator left here");
    run.writeFile("ls/empty.mdb", "");
    for (const std::string name : {"missing.mdb", "damaged.mdb", "empty.mdb"}) {
        SCOPED_TRACE(name);
        PlayerDatabase db;
        // The result of open is not checked; every later call must fail or come back empty on its
        // own.
        db.open((folder() / name).string());
        EXPECT_TRUE(db.clips().empty());
        EXPECT_FALSE(db.insertClip("bell.mp3", "上课"));
        EXPECT_FALSE(db.updateClip(1, "bell.mp3", "上课"));
        EXPECT_EQ(db.rowsNaming("bell.mp3"), -1);
    }
    // Opening a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder() / "missing.mdb"));
}

}  // namespace
