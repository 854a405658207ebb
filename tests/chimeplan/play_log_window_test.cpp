// The play log's window over a real log file in a temporary run directory, written by the
// scheduler's own writer (and, for the clock's steps, by plain SQL), with a clock the test sets.
// Controls are reached by their object names; the export's dialogs are answered as the operator
// answers them.

#include "chimeplan/playlog/play_log_window.h"
#include "chimeplan/playlog/play_log_view.h"
#include "platform/run_directory.h"
#include "store/play_log.h"
#include "store/play_log_reader.h"
#include "tests/support/modal.h"
#include "tests/support/reader_account.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/window_checks.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using chimeplan::PlayLogWindow;
using chimeplan::ResultClass;

namespace fs = std::filesystem;

// Planned time, start, delay, end and class of a row as the window describes it.
struct RowCase {
    const char* what;
    store::PlayLogRow row;
    const char* planned;
    const char* start;
    const char* delay;
    const char* end;
    ResultClass resultClass;
};

store::PlayLogRow Row(const char* date, std::int32_t time, const char* result,
                      const char* start = "", const char* end = "") {
    return {date, time, "上课", "/music/bell.mp3", start, end, result, ""};
}

TEST(PlayLogView, DescribesTheTimesAndClassOfEachResult) {
    const RowCase cases[] = {
        {"played a second late",
         Row("2026-12-16", 80000, "已播放", "2026-12-16 08:00:01.250", "2026-12-16 08:00:04.100"),
         "08:00:00", "08:00:01", "1 秒", "08:00:04", ResultClass::Played},
        {"played within the second", Row("2026-12-16", 75000, "已播放", "2026-12-16 07:50:00.900"),
         "07:50:00", "07:50:00", "0 秒", "", ResultClass::Played},
        {"started after midnight", Row("2026-12-16", 235959, "已播放", "2026-12-17 00:00:01.000"),
         "23:59:59", "00:00:01", "2 秒", "", ResultClass::Played},
        {"clock set back", Row("2026-12-16", 80000, "已播放", "2026-12-16 07:59:58.000"),
         "08:00:00", "07:59:58", "-2 秒", "", ResultClass::Played},
        {"start the log should not hold", Row("2026-12-16", 80000, "已播放", "昨天"), "08:00:00",
         "昨天", "—", "", ResultClass::Played},
        {"skipped", Row("2026-12-16", 80000, "跳过"), "08:00:00", "", "—", "",
         ResultClass::LeftOut},
        {"calendar", Row("2026-12-16", 80000, "停铃"), "08:00:00", "", "—", "",
         ResultClass::LeftOut},
        {"paused", Row("2026-12-16", 80000, "暂停中"), "08:00:00", "", "—", "",
         ResultClass::Missed},
        {"not running", Row("2026-12-16", 80000, "未运行"), "08:00:00", "", "—", "",
         ResultClass::Missed},
        {"clock step", Row("2026-12-16", 80000, "时钟跳变"), "08:00:00", "", "—", "",
         ResultClass::Missed},
        {"unknown result", Row("2026-12-16", 80000, "以后的结果"), "08:00:00", "", "—", "",
         ResultClass::Missed},
        {"file missing", Row("2026-12-16", 80000, "文件缺失"), "08:00:00", "", "—", "",
         ResultClass::Failed},
        {"not decodable", Row("2026-12-16", 80000, "无法播放"), "08:00:00", "", "—", "",
         ResultClass::Failed},
        {"no sound output", Row("2026-12-16", 80000, "无声音输出"), "08:00:00", "", "—", "",
         ResultClass::Failed},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        const chimeplan::PlayLogLine line = chimeplan::DescribeRow(c.row);
        EXPECT_EQ(line.planned, c.planned);
        EXPECT_EQ(line.start, c.start);
        EXPECT_EQ(line.delay, c.delay);
        EXPECT_EQ(line.end, c.end);
        EXPECT_EQ(line.resultClass, c.resultClass);
        EXPECT_EQ(line.result, c.row.result);
    }
}

class PlayLogWindowTest : public ::testing::Test {
protected:
    std::string logPath() const { return platform::RunDirectory() + "/" + store::kPlayLogFile; }

    // Writes the rows through the scheduler's writer and waits until they are in the file.
    void write(const std::vector<store::PlayLogRow>& rows) {
        store::PlayLog log(logPath(), "2026-12-16");
        for (const store::PlayLogRow& row : rows)
            log.add(row);
        log.flush();
        ASSERT_TRUE(log.isKept());
    }

    void writeClockStep(const std::string& time, std::int64_t shiftMs) {
        store::PlayLog log(logPath(), "2026-12-16");
        log.addClockStep(time, shiftMs);
        log.flush();
        ASSERT_TRUE(log.isKept());
    }

    std::unique_ptr<PlayLogWindow> open() {
        auto w = std::make_unique<PlayLogWindow>(clock, logPath());
        w->show();
        return w;
    }

    template <typename T>
    static T* find(QWidget& w, const char* name) {
        T* found = w.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The table's rows, cells joined by "|".
    static std::vector<std::string> shown(QWidget& w) {
        std::vector<std::string> rows;
        auto* table = find<QTableWidget>(w, "表格_播放记录");
        for (int r = 0; r < table->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < table->columnCount(); ++c)
                row += (c ? "|" : "") + table->item(r, c)->text().toStdString();
            rows.push_back(row);
        }
        return rows;
    }

    static std::string status(QWidget& w) {
        return find<QLabel>(w, "标签_记录状态")->text().toStdString();
    }
    static std::string clockSteps(QWidget& w) {
        return find<QLabel>(w, "标签_时钟跳变")->text().toStdString();
    }
    static void click(QWidget& w, const char* button) { find<QPushButton>(w, button)->click(); }

    testing_support::TempRunDirectory run;
    platform::ManualClock clock{2026, 12, 16, 10, 30, 0};
    testing_support::ModalAnswers modals;
};

// Today first: its rows by planned time whatever order they were written in, each coloured by its
// result; the buttons step through the days, and a day without rows says so.
TEST_F(PlayLogWindowTest, ShowsADayAtATimeInOrderAndColoured) {
    write({
        {"2026-12-16", 84500, "下课", "/music/break.mp3", "2026-12-16 08:45:02.100",
         "2026-12-16 08:45:07.000", "已播放", "雨天：/music/rain1.mp3"},
        {"2026-12-16", 80000, "上课", "/music/gone.mp3", "", "", "文件缺失", "文件不存在"},
        {"2026-12-16", 75000, "早读", "/music/bell.mp3", "", "", "未运行", ""},
        {"2026-12-16", 100000, "课间操", "/music/break.mp3", "", "", "跳过", ""},
        {"2026-12-15", 80000, "上课", "/music/class.mp3", "2026-12-15 08:00:00.400",
         "2026-12-15 08:00:04.400", "已播放", ""},
    });
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("播放记录"));
    auto* date = find<QDateEdit>(*w, "日期_播放记录");
    EXPECT_EQ(date->date(), QDate(2026, 12, 16));
    EXPECT_TRUE(date->calendarPopup());
    EXPECT_EQ(shown(*w), (std::vector<std::string>{
                             "07:50:00|早读|未运行||—||",
                             "08:00:00|上课|文件缺失||—||文件不存在",
                             "08:45:00|下课|已播放|08:45:02|2 秒|08:45:07|雨天：/music/rain1.mp3",
                             "10:00:00|课间操|跳过||—||",
                         }));
    auto* table = find<QTableWidget>(*w, "表格_播放记录");
    const ResultClass classes[] = {ResultClass::Missed, ResultClass::Failed, ResultClass::Played,
                                   ResultClass::LeftOut};
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_EQ(table->item(r, c)->background().color(),
                      PlayLogWindow::rowBackground(classes[r]))
                << r << "," << c;
    EXPECT_TRUE(table->item(1, 1)->toolTip().contains(QStringLiteral("/music/gone.mp3")));
    EXPECT_EQ(status(*w), "共 4 条：未运行 1，文件缺失 1，已播放 1，跳过 1");
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get());

    // Nothing after today.
    EXPECT_FALSE(find<QPushButton>(*w, "按钮_后一天")->isEnabled());
    click(*w, "按钮_前一天");
    EXPECT_EQ(shown(*w), std::vector<std::string>{"08:00:00|上课|已播放|08:00:00|0 秒|08:00:04|"});
    click(*w, "按钮_前一天");
    EXPECT_TRUE(shown(*w).empty());
    EXPECT_EQ(status(*w), "这一天没有播放记录");

    // A row written while the window is open shows once the day is read again.
    click(*w, "按钮_今天");
    write({{"2026-12-16", 103000, "第三节", "/music/class.mp3", "2026-12-16 10:30:00.200", "",
            "已播放", ""}});
    EXPECT_EQ(shown(*w).size(), 4u);
    w->reload();
    ASSERT_EQ(shown(*w).size(), 5u);
    EXPECT_EQ(shown(*w).back(), "10:30:00|第三节|已播放|10:30:00|0 秒||");
}

// The steps the scheduler noticed, under the day they happened on, in the main window's words;
// a step a moment before or after midnight belongs to its own day.
TEST_F(PlayLogWindowTest, ShowsTheClockStepsOfTheDay) {
    writeClockStep("2026-12-15 23:59:59.500", 5000);
    writeClockStep("2026-12-16 10:02:03.250", 5400);
    writeClockStep("2026-12-16 11:00:00.000", -3000);
    writeClockStep("2026-12-17 00:00:00.000", 4000);
    auto w = open();
    EXPECT_EQ(clockSteps(*w), "10:02:03 时钟向前跳了 5 秒\n11:00:00 时钟向后跳了 3 秒");
    click(*w, "按钮_前一天");
    EXPECT_EQ(clockSteps(*w), "23:59:59 时钟向前跳了 5 秒");
    click(*w, "按钮_前一天");
    EXPECT_EQ(clockSteps(*w), "无");
}

// A range of days into a CSV file: only the rows of those days, in order, with a note that holds
// a comma and quotes written so that a spreadsheet reads it back whole.
TEST_F(PlayLogWindowTest, ExportsARangeOfDaysAsCsv) {
    write({
        {"2026-12-14", 80000, "上课", "/music/class.mp3", "2026-12-14 08:00:00.300",
         "2026-12-14 08:00:04.300", "已播放", ""},
        {"2026-12-16", 80000, "上课", "/music/class.mp3", "", "", "停铃", "校历：元旦"},
        {"2026-12-15", 173000, "放学", "/music/a, b.mp3", "2026-12-15 17:30:00.500",
         "2026-12-15 17:30:03.000", "已播放", "被“暂停”打断, 见 \"说明\""},
        {"2026-12-15", 75000, "早读", "/music/bell.mp3", "", "", "未运行", ""},
    });
    auto w = open();
    const std::string file = (run.path() / "导出.csv").string();
    modals.onNamed(QStringLiteral("PlayLogExportDialog"), [](QWidget* d) {
        auto* from = find<QDateEdit>(*d, "日期_导出起");
        auto* to = find<QDateEdit>(*d, "日期_导出止");
        // Both start at the day shown.
        EXPECT_EQ(from->date(), QDate(2026, 12, 16));
        EXPECT_EQ(to->date(), QDate(2026, 12, 16));
        testing_support::ExpectControlsInsideWindow(d);
        testing_support::ExpectTextsShowInFull(d);
        from->setDate(QDate(2026, 12, 15));
        find<QPushButton>(*d, "按钮_确定")->click();
    });
    modals.chooseFile(file);
    modals.press();
    click(*w, "按钮_导出记录");
    ASSERT_TRUE(modals.waitUntilAnswered());
    EXPECT_EQ(modals.messages().back().toStdString(),
              "已导出 2026-12-15 至 2026-12-16 的 3 条到“" + file + "”。");
    EXPECT_EQ(run.readFile("导出.csv"),
              "日期,计划时刻,事件名,文件路径,开始,结束,结果,说明\n"
              "2026-12-15,07:50:00,早读,/music/bell.mp3,,,未运行,\n"
              "2026-12-15,17:30:00,放学,\"/music/a, b.mp3\",2026-12-15 17:30:00.500,"
              "2026-12-15 17:30:03.000,已播放,\"被“暂停”打断, 见 \"\"说明\"\"\"\n"
              "2026-12-16,08:00:00,上课,/music/class.mp3,,,停铃,校历：元旦\n");
}

// A file that cannot be written (its folder is not there) is told, and nothing is left behind.
TEST_F(PlayLogWindowTest, AnExportThatCannotBeWrittenSaysSo) {
    write({{"2026-12-16", 80000, "上课", "/music/class.mp3", "", "", "停铃", ""}});
    auto w = open();
    const std::string file = (run.path() / "没有的文件夹" / "导出.csv").string();
    modals.onNamed(QStringLiteral("PlayLogExportDialog"),
                   [](QWidget* d) { find<QPushButton>(*d, "按钮_确定")->click(); });
    modals.chooseFile(file);
    modals.press();
    click(*w, "按钮_导出记录");
    ASSERT_TRUE(modals.waitUntilAnswered());
    EXPECT_TRUE(modals.messages().back().startsWith(
        QString::fromStdString("文件“" + file + "”不能写入，播放记录没有导出。\n")))
        << modals.messages().back().toStdString();
    EXPECT_FALSE(fs::exists(run.path() / "没有的文件夹"));
}

// An operator's account that may read the log but not write it, nor its folder, still reads
// every row of the day.
TEST_F(PlayLogWindowTest, AnAccountThatMayOnlyReadTheLogReadsItsRows) {
    write({{"2026-12-16", 80000, "上课", "/music/class.mp3", "2026-12-16 08:00:00.300", "",
            "已播放", ""},
           {"2026-12-16", 84500, "下课", "/music/break.mp3", "", "", "跳过", ""}});
    const fs::path folder = run.path() / "db";
    testing_support::ReaderAccount::ShareReadOnly(run.path(), {folder}, {logPath()});
    testing_support::ReaderAccount account([this](testing_support::ReaderAccount&) {
        const store::PlayLogRead read = store::ReadPlayLog(logPath(), "2026-12-16", "2026-12-16");
        if (!read.error.empty()) return read.error;
        if (read.rows.size() != 2) return "read " + std::to_string(read.rows.size()) + " rows";
        return std::string();
    });
    EXPECT_EQ(account.result(), "");
    testing_support::ReaderAccount::Restore({folder, fs::path(logPath())});
}

// A log that is not there yet holds no rows and is not made by reading it; one that cannot be
// read says so, in the window and when exported, and is left as it was.
struct UnreadableCase {
    const char* what;
    const char* bytes;  // the file's content; null: no file
    const char* status;
    const char* exportMessage;
};

class PlayLogWindowFile : public PlayLogWindowTest,
                          public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PlayLogWindowFile, ShowsNoRowsAndLeavesTheFileAlone) {
    const UnreadableCase& c = GetParam();
    if (c.bytes) run.writeFile(store::kPlayLogFile, c.bytes);
    auto w = open();
    EXPECT_TRUE(shown(*w).empty());
    EXPECT_EQ(status(*w).substr(0, std::string(c.status).size()), c.status) << status(*w);
    EXPECT_EQ(clockSteps(*w), "无");
    testing_support::ExpectTextsShowInFull(w.get());

    modals.onNamed(QStringLiteral("PlayLogExportDialog"),
                   [](QWidget* d) { find<QPushButton>(*d, "按钮_确定")->click(); });
    modals.press();
    click(*w, "按钮_导出记录");
    ASSERT_TRUE(modals.waitUntilAnswered());
    EXPECT_TRUE(modals.messages().back().startsWith(QString::fromUtf8(c.exportMessage)))
        << modals.messages().back().toStdString();

    w.reset();
    EXPECT_EQ(fs::exists(logPath()), c.bytes != nullptr);
    if (c.bytes) {
        EXPECT_EQ(run.readFile(store::kPlayLogFile), c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayLogWindowFile,
    ::testing::Values(UnreadableCase{"missing", nullptr, "这一天没有播放记录",
                                     "2026-12-16 没有播放记录，没有导出。"},
                      UnreadableCase{"damaged", "these bytes are no database at all, just junk",
                                     "播放记录无法读取：", "播放记录无法读取，没有导出。"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
