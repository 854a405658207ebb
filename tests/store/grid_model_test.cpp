// The grids' item model over a real schedule database, watched by Qt's own model tester, which
// stops the test at the first signal that does not match the rows: loading, editing, adding,
// deleting and reloading, and a delete the database refuses.

#include "store/qt/grid_model.h"
#include "store/connection_texts.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/support/reader_account.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class GridModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = run.createScheduleDatabase().string();
        ASSERT_TRUE(sql.open(db));
        ASSERT_TRUE(
            sql.execute("insert into 夏令 (事件名,时刻,星期,时令) values "
                        "('乙',90000,'星期一','夏令'),('甲',80000,'星期一','夏令'),"
                        "('丙',100000,'星期一','夏令'),('别天',70000,'星期二','夏令')"));
        model.source().setConnectText(store::GridConnectionText(run.path().string()));
    }

    // The first column of every row, as a view shows it.
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.push_back(
                model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString());
        return shown;
    }

    testing_support::TempRunDirectory run;
    std::string db;
    store::SqlStatement sql;
    store::GridModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(GridModelTest, LoadsEditsAddsAndReloads) {
    ASSERT_TRUE(model.setQuery(store::ListQuery("星期一", "夏令")));
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "乙", "丙"}));
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("时刻"));
    EXPECT_EQ(model.headerData(2, Qt::Vertical, Qt::DisplayRole).toInt(), 3);

    // An edit is shown at once and reaches the file with the save.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("乙改"), Qt::EditRole));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "乙改", "丙"}));
    EXPECT_TRUE(model.source().saveChanges().empty());

    // A row added through the editor's statement shows up, in time order, once the grid reloads.
    ASSERT_TRUE(sql.execute(store::AddRowStatement("星期一", "夏令")));
    ASSERT_TRUE(model.refresh());
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "乙改", "丙", ""}));
    EXPECT_EQ(model.data(model.index(3, 1), Qt::DisplayRole).toString(), QStringLiteral("235959"));
}

TEST_F(GridModelTest, DeletesTheRowFromTheFileAndTheView) {
    ASSERT_TRUE(model.setQuery(store::ListQuery("星期一", "夏令")));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    ASSERT_TRUE(model.deleteRow(2));  // 1-based: 乙
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "丙"}));

    // Rows outside the grid are not deleted, and nothing is announced for them.
    EXPECT_FALSE(model.deleteRow(0));
    EXPECT_FALSE(model.deleteRow(3));
    EXPECT_EQ(removed.count(), 1);

    ASSERT_TRUE(model.refresh());
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "丙"}));
}

// An account that may only read the database: the delete is refused, the view hears of no
// removal and keeps showing every row.
TEST_F(GridModelTest, ARefusedDeleteKeepsTheRowShown) {
    sql.close();
    const std::filesystem::path folder = run / "db";
    testing_support::ReaderAccount::ShareReadOnly(run.path(), {folder}, {db});

    const std::string runPath = run.path().string();
    testing_support::ReaderAccount account([&](testing_support::ReaderAccount&) -> std::string {
        store::GridModel readOnly;
        QAbstractItemModelTester watched(&readOnly,
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
        readOnly.source().setConnectText(store::GridConnectionText(runPath));
        if (!readOnly.setQuery(store::ListQuery("星期一", "夏令"))) return "the list did not load";
        QSignalSpy aboutToRemove(&readOnly, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy removed(&readOnly, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&readOnly, &QAbstractItemModel::modelReset);
        if (readOnly.deleteRow(2)) return "the delete went through";
        if (!readOnly.source().deleteRefusedForPermission()) return "not refused for permission";
        if (aboutToRemove.count() != 0 || removed.count() != 0 || reset.count() != 0)
            return "the view was told of a change";
        if (readOnly.rowCount() != 3 ||
            readOnly.data(readOnly.index(1, 0), Qt::DisplayRole).toString() != QStringLiteral("乙"))
            return "the row is no longer shown";
        return {};
    });
    EXPECT_EQ(account.result(), "");
    testing_support::ReaderAccount::Restore({folder, std::filesystem::path(db)});

    // The record is still in the file.
    ASSERT_TRUE(model.setQuery(store::ListQuery("星期一", "夏令")));
    EXPECT_EQ(names(), (std::vector<std::string>{"甲", "乙", "丙"}));
}

}  // namespace
