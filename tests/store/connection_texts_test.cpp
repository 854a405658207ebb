/*
 * Checks the three connection texts built for the schedule database and DatabaseFileOf, which
 * reads the database file back out of such a text. The texts must keep the exact form expected,
 * deriving the folder from the path's last backslash. DatabaseFileOf must also find the file
 * through loosely written keys and backslash paths. For run directories whose names hold
 * separators and quotes, a database is created and one row is written and read back through each
 * of the three ways of connecting.
 */
#include "store/connection_texts.h"

#include "platform/run_directory.h"
#include "store/grid_data_source.h"
#include "store/schedule_db.h"
#include "store/schema.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kRun = "C:\\打铃";
const std::string kDatabase = kRun + "\\db\\事件列表.mdb";

TEST(ConnectionTexts, AreBuiltAsThePrograms) {
    // The provider form puts the path after Data Source unchanged.
    EXPECT_EQ(store::ScheduleConnectionText(kDatabase),
              "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=C:\\打铃\\db\\事件列表.mdb");
    // This form is built from the run directory rather than the database path, and places DBQ,
    // DefaultDir and FILEDSN under its db folder.
    EXPECT_EQ(store::GridConnectionText(kRun),
              "ODBC;DBQ=C:\\打铃\\db\\事件列表.mdb;DefaultDir=C:\\打铃\\db;"
              "Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;"
              "FILEDSN=C:\\打铃\\db\\dblj.dsn;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
              "SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;");
    // DefaultDir is the path up to its last backslash, here C:\打铃\db.
    EXPECT_EQ(store::StatementConnectionText(kDatabase),
              "ODBC;DBQ=C:\\打铃\\db\\事件列表.mdb;DefaultDir=C:\\打铃\\db;"
              "Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;");
    // Without a backslash there is no folder to name.
    EXPECT_EQ(store::StatementConnectionText("事件列表.mdb"),
              "ODBC;DBQ=事件列表.mdb;Driver={Microsoft Access Driver (*.mdb)};FIL=MS Access;");
}

TEST(ConnectionTexts, LeadToTheirDatabaseFile) {
    struct Case {
        std::string text;
        std::string file;
    };
    // Keys match regardless of case and spaces around them, and backslashes become slashes. A
    // value stops at the next ";". "DataSource" written as one word is not a key, and an empty DBQ
    // gives no file.
    const std::vector<Case> cases = {
        {store::ScheduleConnectionText("/x/run\\db\\事件列表.mdb"), "/x/run/db/事件列表.mdb"},
        {store::GridConnectionText("/x/run"), "/x/run/db/事件列表.mdb"},
        {store::StatementConnectionText("/x/run\\db\\事件列表.mdb"), "/x/run/db/事件列表.mdb"},
        {store::StatementConnectionText("/x/run/ls/mdb.mdb"), "/x/run/ls/mdb.mdb"},
        {"Provider=x;  data source =/a/b.mdb;Mode=1", "/a/b.mdb"},
        {"ODBC;dbq=/a/c.mdb", "/a/c.mdb"},
        {"ODBC;Driver={x};DataSource=/a/d.mdb", ""},
        {"ODBC;DBQ=;Driver={x}", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::DatabaseFileOf(c.text), c.file) << c.text;
}

// A run directory whose path holds the texts' separator ";", their quoting characters or "\\"
// (all allowed in a folder name): every connection text leads to its real database file.
TEST(ConnectionTexts, LeadToTheDatabaseOfAnyRunDirectory) {
    testing_support::TempRunDirectory run;
    // Each name gets its own folder and database, so the row inserted below is the only one in its
    // table every time.
    for (const std::string name : {"a;b", "打铃\\主楼", "{x};y", "\"q;\"", "'p;'", "c\\d;e\\"}) {
        SCOPED_TRACE(name);
        const std::string r = (run / name).string();
        std::filesystem::create_directories(r + "/db");
        platform::SetRunDirectory(r);
        const std::string file = r + "/db/事件列表.mdb";
        // Creating the database fails the test early if the folder name cannot hold the file,
        // before the texts are compared against it.
        ASSERT_TRUE(store::CreateScheduleDatabase(platform::RunPath(store::kScheduleDatabase)));
        ASSERT_TRUE(std::filesystem::exists(file));
        const std::string database = r + std::string(store::kScheduleDatabase);
        EXPECT_EQ(store::DatabaseFileOf(store::ScheduleConnectionText(database)), file);
        EXPECT_EQ(store::DatabaseFileOf(store::GridConnectionText(r)), file);
        EXPECT_EQ(store::DatabaseFileOf(store::StatementConnectionText(database)), file);

        // The programs' own ways in: a statement writes, the grid and the main window read.
        store::SqlStatement statement;
        ASSERT_TRUE(statement.open(database)) << statement.lastError();
        // The row is written through the statement's own connection. The grid's row count of 1 and
        // the record set's text then show that both other ways of connecting reached that same
        // file.
        ASSERT_TRUE(statement.execute(
            "insert into 夏令 (事件名,时刻,星期,时令) values ('上课',80000,'星期三','夏令')"));
        store::GridDataSource grid;
        grid.setConnectText(store::GridConnectionText(platform::RunDirectory()));
        ASSERT_TRUE(grid.setQuery(store::ListQuery("星期三", "夏令")));
        EXPECT_EQ(grid.rowCount(), 1);
        store::ScheduleDb db;
        ASSERT_TRUE(db.open(database));
        store::RecordSet rows;
        rows.bind(&db);
        ASSERT_TRUE(rows.open(store::ListQuery("星期三", "夏令")));
        EXPECT_EQ(rows.readText(0), "上课");
    }
}

}  // namespace
