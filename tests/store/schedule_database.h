#pragma once
// A test with a fresh schedule database in a temporary run directory, a statement connection to
// write rows with and a main-window connection to read them back.

#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace store_testing {

struct Event {
    std::string name;
    store::SqlValue time;
    std::string weekday = "星期三";
    std::string season = "夏令";
    std::string duration = "215秒";
    store::SqlValue plays{};
};

class ScheduleDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = run_.createScheduleDatabase().string();
        ASSERT_TRUE(writer_.open(path_)) << writer_.lastError();
        ASSERT_TRUE(reader_.open(path_));
    }

    // Inserts the event and reports the failure reason when the database refuses it.
    ::testing::AssertionResult insert(const Event& e) {
        if (writer_.execute("INSERT INTO 夏令 (事件名,时刻,音乐时长,播放次数,星期,时令) "
                            "VALUES (?,?,?,?,?,?)",
                            {e.name, e.time, e.duration, e.plays, e.weekday, e.season}))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << writer_.lastError();
    }

    // Field 0 of every row the query gives, in order; a failed open gives {"<failed>"}.
    std::vector<std::string> column0(std::string_view sql) {
        store::RecordSet set;
        set.bind(&reader_);
        if (!set.open(sql)) return {"<failed>"};
        std::vector<std::string> values;
        for (; !set.pastLastRow(); set.moveNext())
            values.push_back(set.readText(0));
        return values;
    }

    testing_support::TempRunDirectory run_;
    std::string path_;
    store::SqlStatement writer_;
    store::ScheduleDb reader_;
};

}  // namespace store_testing
