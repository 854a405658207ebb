#pragma once
// Rows of the school calendar as a test writes them, through its own connection, as another
// program or the calendar window would.

#include "store/sql_statement.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct CalendarRow {
    std::string start;
    std::string end;
    std::string plan;
    std::string weekday;
    std::string season;
    std::string note;
};

inline ::testing::AssertionResult InsertCalendarRow(store::SqlStatement& sql,
                                                    const CalendarRow& row) {
    if (sql.execute("INSERT INTO 校历 (开始日期,结束日期,安排,星期,时令,说明) VALUES (?,?,?,?,?,?)",
                    {row.start, row.end, row.plan, row.weekday, row.season, row.note}))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << sql.lastError();
}

}  // namespace testing_support
