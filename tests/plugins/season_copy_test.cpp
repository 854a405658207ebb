// The copy group of seasonpick, which lies outside the window's visible area: a target chosen
// there and the copy command, on a real schedule database.

#include "platform/sqlite_file.h"
#include "store/connection_texts.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/plugins/outsider.h"
#include "tests/plugins/season_testing.h"

#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace {

using season_testing::Box;
using season_testing::SeasonButton;

// Each message the plug-in shows is its title and text; the same failure text answers an existing
// target, a missing source and a missing database alike.
const Box kCopiedBox{"复制时令提示", "复制完成！"};
const Box kFailedBox{"复制时令提示", "源时令还不存在，可以先选择第一个时令作为复制的源。"};
const Box kNoTargetBox{"复制时令提示", "没有选择复制到的目标时令！"};

// A copied table has the event columns only: the sources made here carry a tenth column, 时令, which
// the copy does not bring along.
const std::vector<std::string> kNineColumns{
    "id", "事件名", "时刻", "文件路径", "音乐时长", "播放次数", "晴0雨1", "是否播放", "星期"};

class SeasonCopy : public season_testing::SeasonPlugins {
protected:
    // The new database's 夏令 table gets the two events, so it can serve as a source from the start.
    SeasonCopy() : database(run.createScheduleDatabase()) { addRows("夏令"); }

    // Each call opens its own statement; a failed ASSERT returns from this helper only, and the
    // test goes on to fail at its later comparisons.
    void execute(const std::string& sql) {
        store::SqlStatement statement;
        ASSERT_TRUE(statement.open(database.string()));
        ASSERT_TRUE(statement.execute(sql)) << statement.lastError() << "\n" << sql;
    }

    // A season table as a copy leaves it, plus the season column, with two events.
    void createSeasonTable(const std::string& season) {
        // Names go through SqlIdentifier, so the quotes, brackets and semicolons of the first
        // test's names reach SQL as one table name.
        execute("create table " + store::SqlIdentifier(season) +
                " (id INTEGER PRIMARY KEY, 事件名 TEXT, 时刻 INTEGER, 文件路径 TEXT, 音乐时长 TEXT,"
                " 播放次数 TEXT, 晴0雨1 TEXT, 是否播放 TEXT, 星期 TEXT, 时令 TEXT)");
        addRows(season);
    }

    // Row 7 holds NULLs and row 3 an empty string, so a copy that turns one into the other changes
    // the text the queries return.
    void addRows(const std::string& table) {
        for (const char* row :
             {"(3, '上课', 80000, '/音乐/铃.mp3', '215秒', '2', '1', '', '星期一', "
              "'夏令')",
              "(7, '下课', 84500, NULL, '3秒', NULL, '0', '1', '星期二', '冬令')"})
            execute(
                "insert into " + store::SqlIdentifier(table) +
                " (id,事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) values " +
                row);
    }

    // Each row of the query as its fields joined by "|".
    std::vector<std::string> query(const std::string& sql) const {
        // Errors come back as a single marker row instead of stopping the test, so a comparison
        // fails and prints the cause; for example, row 7 of 夏令 reads
        // "7|下课|84500|NULL|3秒|NULL|0|1|星期二".
        std::vector<std::string> rows;
        platform::SqliteHandle db = platform::OpenDatabaseFile(database.string());
        if (!db) return {"<no database>"};
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
            return {std::string("<failed> ") + sqlite3_errmsg(db.get())};
        platform::SqliteStatementHandle statement(raw);
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
                const auto* text = sqlite3_column_text(statement.get(), i);
                row += (i ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text))
                                              : std::string("NULL"));
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<std::string> events(const std::string& table) const {
        return query("select id,事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期 from " +
                     store::SqlIdentifier(table) + " order by id");
    }

    // Every table with all its rows: what a failed copy must leave as it was.
    std::vector<std::string> everything() const {
        // When the file is gone, the marker itself is compared before and after, so a copy that
        // left a database behind would show.
        if (!std::filesystem::exists(database)) return {"<no database>"};
        std::vector<std::string> all;
        // Tables in name order, each headed by a "table" line and followed by its rows in rowid
        // order, make one list that compares the whole database.
        for (const std::string& table :
             query("select name from sqlite_master where type='table' order by name")) {
            all.push_back("table " + table);
            for (const std::string& row :
                 query("select * from " + store::SqlIdentifier(table) + " order by rowid"))
                all.push_back(row);
        }
        return all;
    }

    // Chooses the target in the hidden copy group, then presses copy.
    static void chooseAndCopy(QWidget* window, const std::string& target) {
        // When no button carries the target, only copy is pressed, and the boxes that come show
        // the difference.
        if (QRadioButton* button = SeasonButton(window, "分组框2", target)) button->click();
        pressCopy(window);
    }

    static void pressCopy(QWidget* window) {
        auto* copy = window->findChild<QPushButton*>("按钮");
        ASSERT_NE(copy, nullptr);
        copy->click();
    }

    std::filesystem::path database;
};

TEST_F(SeasonCopy, CreatesATableNamedAfterTheTargetWithTheSourceRows) {
    const struct {
        std::string source, target;
    } cases[] = {
        {"夏令", "夏考1"},
        {"it's", "say \"hi\""},
        {"[x]", "y]; drop table 夏令; --"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.target);
        // 夏令 already exists; the other sources are made first, and tables from earlier cases stay
        // in the database.
        if (c.source != "夏令") createSeasonTable(c.source);
        writeSettings(c.source + "#" + c.target, c.source);
        // Cleared so that each case compares only its own boxes.
        boxes.clear();
        std::vector<std::string> afterFirstCopy;

        // The count given to pick matches the boxes the steps raise: one for the copy, one for the
        // repeated copy.
        pick(
            [&](QWidget* window) {
                chooseAndCopy(window, c.target);
                afterFirstCopy = everything();
                // The table exists now, so a second copy fails and changes nothing.
                pressCopy(window);
                EXPECT_EQ(everything(), afterFirstCopy);
            },
            2);

        EXPECT_EQ(boxes, (std::vector<Box>{kCopiedBox, kFailedBox}));
        EXPECT_EQ(query("select name from pragma_table_info(" + store::SqlQuote(c.target) + ")"),
                  kNineColumns);
        // Ordered by id, so ids 3 and 7 must come across unchanged along with every field.
        EXPECT_EQ(events(c.target), events(c.source));
        EXPECT_EQ(events(c.target).size(), 2u);
        EXPECT_EQ(events("夏令").size(), 2u);
    }
}

TEST_F(SeasonCopy, FailureShowsTheSourceMessageAndChangesNothing) {
    const struct {
        const char* what;
        std::string source, target;
        std::function<void()> prepare;
    } cases[] = {
        {"target exists", "源1", "目标1",
         [&] {
             createSeasonTable("源1");
             createSeasonTable("目标1");
         }},
        {"source missing", "源2", "目标2", [] {}},
        {"no database", "夏令", "目标3", [&] { std::filesystem::remove(database); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        writeSettings(c.source + "#" + c.target, c.source);
        boxes.clear();
        // Taken after prepare, so the removed database or the tables made there count as the state
        // to keep.
        const auto before = everything();

        pick([&](QWidget* window) { chooseAndCopy(window, c.target); }, 1);

        EXPECT_EQ(boxes, std::vector<Box>{kFailedBox});
        EXPECT_EQ(everything(), before);
    }
}

// An account that may read the schedule but not write it is told so and how to fix it, in
// Chinese, naming the database file.
TEST_F(SeasonCopy, ACopyRefusedForLackOfPermissionSaysSo) {
    writeSettings("夏令#夏考1", "夏令");
    const auto before = everything();
    pick(
        [&](QWidget* window) {
            // locked is declared before outsider, so outsider is destroyed first: the test is root
            // again before the old permissions are put back.
            plugin_testing::WritesLocked locked(run.path(), {run / "db", database});
            plugin_testing::Outsider outsider;
            chooseAndCopy(window, "夏考1");
        },
        1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "复制时令提示");
    const std::string& text = boxes[0].text;
    EXPECT_EQ(text.rfind("没有复制时令。\n", 0), 0u) << text;
    // Compared with the canonical path, so the message must name the file with its links resolved.
    EXPECT_NE(text.find(std::filesystem::canonical(database).string()), std::string::npos) << text;
    EXPECT_NE(text.find("adduser"), std::string::npos) << text;
    EXPECT_EQ(everything(), before);
}

TEST_F(SeasonCopy, KeepsTheTargetForALaterCall) {
    writeSettings("夏令#夏考2", "夏令");
    // Choosing alone raises no box and creates no table; the chosen target must still be there
    // when the next call presses copy by itself.
    pick([](QWidget* window) { SeasonButton(window, "分组框2", "夏考2")->click(); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(query("select count(*) from sqlite_master where name='夏考2'"),
              std::vector<std::string>{"0"});

    pick([](QWidget* window) { pressCopy(window); }, 1);
    EXPECT_EQ(boxes, std::vector<Box>{kCopiedBox});
    EXPECT_EQ(events("夏考2"), events("夏令"));
}

TEST_F(SeasonCopy, AnEmptyTargetIsReported) {
    // No seasons: the target template stays and stands for the empty target.
    writeSettings("", "夏令");
    const auto before = everything();
    pick(
        [](QWidget* window) {
            // With an empty list, 单选框2 is the only choice and stands for no target.
            window->findChild<QRadioButton*>("单选框2")->click();
            pressCopy(window);
        },
        1);
    EXPECT_EQ(boxes, std::vector<Box>{kNoTargetBox});
    EXPECT_EQ(everything(), before);
}

}  // namespace
