// Collecting the copies from a list: quoted values, the target weekday and season, empty times.

#include "chimeplan/timelist/weekday_copy.h"
#include "store/connection_texts.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

namespace {

// Two source rows and two target days give four value lists, grouped by target day; within each
// day the row with no time comes before Bob's, so index 2 is that row for 星期五.
TEST(WeekdayCopy, CollectsOneQuotedValueListPerDayAndRow) {
    testing_support::TempRunDirectory run;
    const std::string db = run.createScheduleDatabase().string();
    store::SqlStatement sql;
    ASSERT_TRUE(sql.open(db));
    // The doubled quote in 'Bob''s' is SQL's escape for one apostrophe, and the NULL time gives a
    // row with no time.
    ASSERT_TRUE(sql.execute(
        "insert into 夏令 (事件名,时刻,文件路径,星期,时令) values "
        "('Bob''s',80000,'/m/a.mp3','星期一','夏令'),('无时刻',NULL,'','星期一','夏令')"));
    store::GridDataSource rows;
    rows.setConnectText(store::StatementConnectionText(db));
    ASSERT_TRUE(rows.setQuery(store::ListQuery("星期一", "夏令")));

    chimeplan::EditorState editor;
    editor.CopyTargets = {"星期二", "星期五"};
    // The season passed in contains an apostrophe, so each list must double it as 冬''令.
    chimeplan::CollectInsertValues(editor, rows, "冬'令");
    EXPECT_TRUE(editor.CellTexts.empty());
    ASSERT_EQ(editor.InsertValueLists.size(), 4u);
    // A NULL time is written bare as NULL, while a present time is quoted as text, '80000'.
    EXPECT_EQ(editor.InsertValueLists[0], "'无时刻',NULL,'','','','','','星期二','冬''令'");
    EXPECT_EQ(editor.InsertValueLists[1],
              "'Bob''s','80000','/m/a.mp3','','','','','星期二','冬''令'");
    EXPECT_EQ(editor.InsertValueLists[3],
              "'Bob''s','80000','/m/a.mp3','','','','','星期五','冬''令'");
}

TEST(WeekdayCopy, ReportNamesEveryTarget) {
    EXPECT_EQ(chimeplan::CopyReportText(false, "星期一", {"星期二", "星期三"}),
              "相同时令 [星期一] 复制到了 [星期二] [星期三]");
    // Passing true selects the 不同时令 wording, and a target equal to the source day is still listed.
    EXPECT_EQ(chimeplan::CopyReportText(true, "星期一", {"星期一"}),
              "不同时令 [星期一] 复制到了 [星期一]");
    EXPECT_EQ(chimeplan::CopyReportTitle(false), "相同时令复制提示");
    EXPECT_EQ(chimeplan::CopyReportTitle(true), "不同时令复制提示");
}

}  // namespace
