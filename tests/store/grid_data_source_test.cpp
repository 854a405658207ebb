// The grid's data: typed texts saved into their records with the column's type, refused values
// reported by cell while the others are kept, rows deleted from their table.

#include "store/grid_data_source.h"
#include "store/connection_texts.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from two Monday summer rows written through a separate statement connection
// before the grid connects, so row 1 is 甲 at 80000 and row 2 is 乙 at 90000.
class GridData : public ::testing::Test {
protected:
    void SetUp() override {
        db = run.createScheduleDatabase().string();
        ASSERT_TRUE(sql.open(db));
        ASSERT_TRUE(
            sql.execute("insert into 夏令 (事件名,时刻,星期,时令) values "
                        "('甲',80000,'星期一','夏令'),('乙',90000,'星期一','夏令')"));
        // The grid's connection text is built from the run directory, not from the database file
        // path that the statement connection opened.
        grid.setConnectText(store::GridConnectionText(run.path().string()));
        ASSERT_TRUE(grid.setQuery(store::ListQuery("星期一", "夏令")));
    }

    testing_support::TempRunDirectory run;
    std::string db;
    store::SqlStatement sql;
    store::GridDataSource grid;
};

// Cells are counted from 1. Row 0 is refused for editing, and row 3, past the two loaded rows,
// reads as empty, just as a NULL cell does.
TEST_F(GridData, ShowsTheQueryAsOneBasedCells) {
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 9);
    EXPECT_EQ(grid.columnName(2), "时刻");
    EXPECT_EQ(grid.text(1, 1), "甲");
    EXPECT_EQ(grid.text(2, 2), "90000");
    EXPECT_EQ(grid.text(1, 3), "");  // NULL
    EXPECT_EQ(grid.text(3, 1), "");  // outside
    EXPECT_FALSE(grid.setText(0, 1, "x"));
}

// Edits wait until saveChanges. One refused cell is reported by row, column, column name and typed
// text, while the other edits in the same save still reach the file. Afterwards nothing is left
// pending, not even the refused edit, and a reload shows the old 90000.
TEST_F(GridData, SavesEachEditAndReportsTheRefusedOnes) {
    // The time column keeps integers, so the leading zero is lost when the text is stored.
    ASSERT_TRUE(grid.setText(1, 2, "073005"));  // converted to 73005
    ASSERT_TRUE(grid.setText(2, 2, "abc"));     // refused
    // A single quote inside the value must be stored as typed.
    ASSERT_TRUE(grid.setText(2, 1, "乙'二"));
    ASSERT_TRUE(grid.setText(1, 5, ""));
    const auto errors = grid.saveChanges();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].row, 2);
    EXPECT_EQ(errors[0].column, 2);
    EXPECT_EQ(errors[0].columnName, "时刻");
    EXPECT_EQ(errors[0].value, "abc");
    EXPECT_FALSE(grid.hasPendingChanges());

    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(grid.text(1, 2), "73005");
    EXPECT_EQ(grid.text(2, 1), "乙'二");
    EXPECT_EQ(grid.text(2, 2), "90000");

    // An emptied time becomes NULL rather than a refused empty text.
    ASSERT_TRUE(grid.setText(1, 2, ""));
    EXPECT_TRUE(grid.saveChanges().empty());
    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(grid.text(1, 2), "");  // NULL sorts first
}

// Deleting row 1 removes it from the grid at once. 乙 moves up to row 1 and keeps its pending edit,
// which the later save still writes.
TEST_F(GridData, DeletesTheRowsRecordAndKeepsTheOtherEdits) {
    ASSERT_TRUE(grid.setText(2, 1, "乙改"));
    ASSERT_TRUE(grid.deleteRow(1));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.text(1, 1), "乙改");
    EXPECT_TRUE(grid.saveChanges().empty());
    ASSERT_TRUE(grid.refresh());
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.text(1, 1), "乙改");
    // Only one row is left, so row 5 is outside the grid.
    EXPECT_FALSE(grid.deleteRow(5));
}

// A failed setQuery leaves no rows rather than keeping the earlier result. That holds for a bad
// statement and for a connection pointed at a folder that does not exist.
TEST_F(GridData, ABadQueryOrDatabaseShowsNoRows) {
    EXPECT_FALSE(grid.setQuery("select nothing from 没有"));
    EXPECT_EQ(grid.rowCount(), 0);
    grid.setConnectText(store::GridConnectionText((run.path() / "missing").string()));
    EXPECT_FALSE(grid.setQuery(store::ListQuery("星期一", "夏令")));
    EXPECT_EQ(grid.rowCount(), 0);
}

}  // namespace
