#include "store/connection_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kRun = "C:\\打铃";
const std::string kDatabase = kRun + "\\db\\事件列表.mdb";

TEST(ConnectionTexts, AreBuiltAsThePrograms) {
    EXPECT_EQ(store::ScheduleConnectionText(kDatabase),
              "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=C:\\打铃\\db\\事件列表.mdb");
    EXPECT_EQ(store::GridConnectionText(kRun),
              "ODBC;DBQ=C:\\打铃\\db\\事件列表.mdb;DefaultDir=C:\\打铃\\db;"
              "Driver={Microsoft Access Driver (*.mdb)};DriverId=25;FIL=MS Access;"
              "FILEDSN=C:\\打铃\\db\\dblj.dsn;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
              "SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;");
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
    for (const auto& c : cases) EXPECT_EQ(store::DatabaseFileOf(c.text), c.file) << c.text;
}

}  // namespace
