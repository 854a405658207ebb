// The school calendar's window over a real schedule database in a temporary run directory, with a
// clock the test sets. Controls are reached by their object names; the entry dialog and the
// message boxes are answered as the operator answers them.

#include "chimeplan/calendar/calendar_window.h"
#include "platform/gbk.h"
#include "platform/run_directory.h"
#include "store/calendar_table.h"
#include "store/connection_texts.h"
#include "store/sql_statement.h"
#include "tests/plugins/outsider.h"
#include "tests/support/calendar_rows.h"
#include "tests/support/modal.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/window_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using chimeplan::CalendarWindow;

// The rows of a table of the window or a dialog, cells joined by "|"; none when it is missing.
std::vector<std::string> TableRows(QWidget& w, const char* name) {
    // Starts empty and stays empty when no table of that name exists, so a missing table compares
    // as no rows rather than failing here.
    std::vector<std::string> rows;
    auto* table = w.findChild<QTableWidget*>(QString::fromUtf8(name));
    if (!table) return rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < table->columnCount(); ++c)
            row += (c ? "|" : "") + table->item(r, c)->text().toStdString();
        rows.push_back(row);
    }
    return rows;
}

class CalendarWindowTest : public ::testing::Test {
protected:
    // The settings are written before the database is created, and the test's own connection is
    // opened on that file so entries can be inserted behind the window's back.
    CalendarWindowTest() {
        // The season list is separated by '#'; the entry dialog later offers these three, in this
        // order, as its 时令 choices.
        writeSettings("夏令#冬令#夏考1");
        db = run.createScheduleDatabase();
        EXPECT_TRUE(sql.open(db.string())) << sql.lastError();
    }

    // Writes pz.ini converted to GBK with CRLF line ends, naming 夏令 as the current season and
    // `seasons` as the list. value() takes the conversion as given. Called again in a test to
    // change the list while the window stays open.
    void writeSettings(const std::string& seasons) {
        run.writeFile("setup/pz.ini",
                      platform::Utf8ToGbk(
                          "[当前时令]\r\n时令名=夏令\r\n[时令选择]\r\n时令列表=" + seasons + "\r\n")
                          .value());
    }

    void addEntry(const std::string& start, const std::string& end, const std::string& plan,
                  const std::string& weekday, const std::string& season, const std::string& note) {
        ASSERT_TRUE(
            testing_support::InsertCalendarRow(sql, {start, end, plan, weekday, season, note}));
    }

    // The window gets the database path joined from platform::RunDirectory() and
    // store::kScheduleDatabase, the same path stored() reads, plus the test's clock, which fixes
    // "today" for defaults and the preview.
    std::unique_ptr<CalendarWindow> open() {
        auto w = std::make_unique<CalendarWindow>(
            clock, platform::RunDirectory() + std::string(store::kScheduleDatabase));
        w->show();
        return w;
    }

    // The stored entries as "start|end|plan|weekday|season|note", by start date.
    std::vector<std::string> stored() {
        // Read through store::CalendarTable rather than the test's connection, so a check sees
        // what a separate reader finds. A table that cannot be read gives no rows.
        const auto entries =
            store::CalendarTable(platform::RunDirectory() + std::string(store::kScheduleDatabase))
                .entries();
        std::vector<std::string> rows;
        for (const store::CalendarEntry& e : entries.value_or(std::vector<store::CalendarEntry>{}))
            rows.push_back(e.startDate + "|" + e.endDate + "|" + e.plan + "|" + e.weekday + "|" +
                           e.season + "|" + e.note);
        return rows;
    }

    template <typename T>
    static T* find(QWidget& w, const char* name) {
        // A missing control is recorded as a failure naming it, and null comes back to the caller.
        T* found = w.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The rows of 表格_校历 in the same form as stored().
    static std::vector<std::string> shown(QWidget& w) { return TableRows(w, "表格_校历"); }

    static void selectRow(QWidget& w, int row) {
        find<QTableWidget>(w, "表格_校历")->selectRow(row);
    }

    // The next entry dialog gets `steps`, which end by pressing 确定 or 取消.
    void onDialog(std::function<void(QDialog&)> steps) {
        // The steps are moved into the handler, so the function the caller passed is used up. The
        // handler must be registered before the click that opens the dialog, because the click
        // does not return while the dialog runs.
        modals.onNamed(
            QStringLiteral("CalendarEntryDialog"),
            [steps = std::move(steps)](QWidget* d) { steps(*qobject_cast<QDialog*>(d)); });
    }

    static void setDate(QDialog& d, const char* box, const char* date) {
        // Parsed as yyyy-MM-dd; any other form gives an invalid QDate.
        find<QDateEdit>(d, box)->setDate(QDate::fromString(QString::fromUtf8(date), "yyyy-MM-dd"));
    }
    static void choose(QDialog& d, const char* box, const char* text) {
        auto* combo = find<QComboBox>(d, box);
        const int index = combo->findText(QString::fromUtf8(text));
        // An ASSERT in a helper returns from the helper only, so the dialog steps after a failed
        // choice still run.
        ASSERT_GE(index, 0) << box << ": " << text;
        combo->setCurrentIndex(index);
    }
    static QStringList items(QDialog& d, const char* box) {
        // Every entry of the box in order, disabled boxes included, so the list can be compared
        // whole.
        QStringList texts;
        auto* combo = find<QComboBox>(d, box);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    testing_support::TempRunDirectory run;
    std::filesystem::path db;
    store::SqlStatement sql;
    // With today Thursday 2026-10-08, "tomorrow" is 2026-10-09, the default both date boxes must
    // show.
    platform::ManualClock clock{2026, 10, 8, 9, 0, 0};  // a Thursday
    testing_support::ModalAnswers modals;
};

// An entry added through the dialog is stored as the fields give it, the fields its 安排 does not
// use left empty; Cancel stores nothing. A new entry starts tomorrow, as a one-day 停铃.
TEST_F(CalendarWindowTest, AddsAnEntryThroughTheDialog) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("校历"));
    onDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("校历条目"));
        // A new entry defaults to one day, start and end both tomorrow.
        EXPECT_EQ(find<QDateEdit>(d, "日期框_开始")->date(), QDate(2026, 10, 9));
        EXPECT_EQ(find<QDateEdit>(d, "日期框_结束")->date(), QDate(2026, 10, 9));
        EXPECT_TRUE(find<QDateEdit>(d, "日期框_开始")->calendarPopup());
        EXPECT_EQ(find<QDateEdit>(d, "日期框_开始")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        EXPECT_EQ(find<QComboBox>(d, "组合框_安排")->currentText(), QStringLiteral("停铃"));
        // The default plan 停铃 uses neither weekday nor season, so both boxes start disabled.
        EXPECT_FALSE(find<QComboBox>(d, "组合框_星期")->isEnabled());
        EXPECT_FALSE(find<QComboBox>(d, "组合框_时令")->isEnabled());
        testing_support::ExpectControlsInsideWindow(&d);
        testing_support::ExpectTextsShowInFull(&d);
        find<QPushButton>(d, "按钮_取消")->click();
    });
    find<QPushButton>(*w, "按钮_添加")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    // Cancel must leave the table empty.
    EXPECT_TRUE(stored().empty());

    const struct {
        const char* plan;
        const char* weekday;  // chosen when enabled
        const char* season;
        const char* expected;
    } cases[] = {
        {"停铃", nullptr, nullptr, "2026-10-10|2026-10-12|停铃|||假期"},
        {"按星期", "星期五", "（当前时令）", "2026-10-10|2026-10-12|按星期|星期五||假期"},
        {"按星期", "星期一", "冬令", "2026-10-10|2026-10-12|按星期|星期一|冬令|假期"},
        {"按时令", nullptr, "夏考1", "2026-10-10|2026-10-12|按时令||夏考1|假期"},
    };
    // Each case empties the table first, so stored() holds only the entry that case just made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(sql.execute("DELETE FROM 校历"));
        onDialog([&c](QDialog& d) {
            setDate(d, "日期框_开始", "2026-10-10");
            setDate(d, "日期框_结束", "2026-10-12");
            choose(d, "组合框_安排", c.plan);
            // The weekday box is enabled only for 按星期, while the season box is enabled for every
            // plan except 停铃.
            const bool byWeekday = std::string(c.plan) == "按星期";
            EXPECT_EQ(find<QComboBox>(d, "组合框_星期")->isEnabled(), byWeekday);
            EXPECT_EQ(find<QComboBox>(d, "组合框_时令")->isEnabled(),
                      std::string(c.plan) != "停铃");
            // The settings' seasons; for 按星期 first the current season, which names none.
            QStringList seasons{"夏令", "冬令", "夏考1"};
            // Choosing （当前时令） stores an empty season, as the second case's expected "…|星期五||假期"
            // shows.
            if (byWeekday) seasons.prepend(QStringLiteral("（当前时令）"));
            EXPECT_EQ(items(d, "组合框_时令"), seasons);
            if (c.weekday) choose(d, "组合框_星期", c.weekday);
            if (c.season) choose(d, "组合框_时令", c.season);
            find<QLineEdit>(d, "编辑框_说明")->setText(QStringLiteral("假期"));
            find<QPushButton>(d, "按钮_确定")->click();
        });
        find<QPushButton>(*w, "按钮_添加")->click();
        ASSERT_TRUE(modals.waitUntilAnswered());
        // shown() must equal stored() right after saving, so the table is refreshed from what was
        // written.
        EXPECT_EQ(stored(), std::vector<std::string>{c.expected});
        EXPECT_EQ(shown(*w), stored());
    }
}

// 修改 and a double-click open the selected entry in the dialog; 确定 writes the same entry.
TEST_F(CalendarWindowTest, ModifiesTheSelectedEntry) {
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    addEntry("2026-10-10", "", "按星期", "星期五", "冬令", "调休");
    auto w = open();
    ASSERT_EQ(shown(*w).size(), 2u);

    // The steps open on the second stored entry, the one with an empty end date, to check that the
    // end box fills in the start.
    onDialog([](QDialog& d) {
        EXPECT_EQ(find<QDateEdit>(d, "日期框_开始")->date(), QDate(2026, 10, 10));
        // An empty end date is the start date.
        EXPECT_EQ(find<QDateEdit>(d, "日期框_结束")->date(), QDate(2026, 10, 10));
        EXPECT_EQ(find<QComboBox>(d, "组合框_安排")->currentText(), QStringLiteral("按星期"));
        EXPECT_EQ(find<QComboBox>(d, "组合框_星期")->currentText(), QStringLiteral("星期五"));
        EXPECT_EQ(find<QComboBox>(d, "组合框_时令")->currentText(), QStringLiteral("冬令"));
        EXPECT_EQ(find<QLineEdit>(d, "编辑框_说明")->text(), QStringLiteral("调休"));
        // Moving the start of a one-day entry keeps it one day.
        setDate(d, "日期框_开始", "2026-10-11");
        EXPECT_EQ(find<QDateEdit>(d, "日期框_结束")->date(), QDate(2026, 10, 11));
        choose(d, "组合框_星期", "星期一");
        find<QLineEdit>(d, "编辑框_说明")->setText(QStringLiteral("调休（周日）"));
        find<QPushButton>(d, "按钮_确定")->click();
    });
    // Rows are ordered by start date, so row 1 is the 2026-10-10 entry.
    selectRow(*w, 1);
    find<QPushButton>(*w, "按钮_修改")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    // The modified entry now carries an explicit end date equal to its start, since the dialog
    // writes the end box as it stands.
    EXPECT_EQ(stored(),
              (std::vector<std::string>{"2026-10-01|2026-10-07|停铃|||国庆节",
                                        "2026-10-11|2026-10-11|按星期|星期一|冬令|调休（周日）"}));
    EXPECT_EQ(shown(*w), stored());

    // A double-click on the first row opens it; 取消 keeps it as it is.
    onDialog([](QDialog& d) {
        EXPECT_EQ(find<QLineEdit>(d, "编辑框_说明")->text(), QStringLiteral("国庆节"));
        find<QLineEdit>(d, "编辑框_说明")->setText(QStringLiteral("不要"));
        find<QPushButton>(d, "按钮_取消")->click();
    });
    auto* table = find<QTableWidget>(*w, "表格_校历");
    // Column 5 is the note, the last of the six columns start, end, plan, weekday, season, note.
    const QPoint cell = table->visualRect(table->model()->index(0, 5)).center();
    // The first click of a double-click, then the second.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(modals.waitUntilAnswered());
    // After 取消 the first entry keeps its note; the text typed into the dialog is discarded.
    EXPECT_EQ(stored().front(), "2026-10-01|2026-10-07|停铃|||国庆节");
}

// An entry the scheduler could not use is refused with the reason; the dialog stays open with
// what was typed, and nothing is stored.
TEST_F(CalendarWindowTest, ARefusedEntryKeepsTheDialogOpenAndSavesNothing) {
    const struct {
        // Each case rewrites the settings before opening its dialog, so the second case's empty
        // list gives a season box with no items.
        const char* seasons;  // the settings' season list
        std::function<void(QDialog&)> fill;
        const char* reason;
    } cases[] = {
        {"夏令#冬令",
         [](QDialog& d) {
             setDate(d, "日期框_开始", "2026-10-12");
             setDate(d, "日期框_结束", "2026-10-10");
         },
         "结束日期早于开始日期"},
        {"",
         [](QDialog& d) {
             choose(d, "组合框_安排", "按时令");
             EXPECT_EQ(find<QComboBox>(d, "组合框_时令")->count(), 0);
         },
         "按时令没有写时令"},
    };
    auto w = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // The window is already open when the list changes, so the season list is read each time
        // the dialog opens.
        writeSettings(c.seasons);
        bool stillOpen = false;
        onDialog([&](QDialog& d) {
            c.fill(d);
            find<QLineEdit>(d, "编辑框_说明")->setText(QStringLiteral("期中"));
            // One answer is queued for the refusal's message box before 确定, since 确定 does not
            // return while that box is open.
            modals.press();
            find<QPushButton>(d, "按钮_确定")->click();
            // Checked right after the refusal: the dialog must still be visible and still hold the
            // typed note.
            stillOpen = d.isVisible() &&
                        find<QLineEdit>(d, "编辑框_说明")->text() == QStringLiteral("期中");
            // 取消 then closes the dialog, so waitUntilAnswered can return.
            find<QPushButton>(d, "按钮_取消")->click();
        });
        find<QPushButton>(*w, "按钮_添加")->click();
        ASSERT_TRUE(modals.waitUntilAnswered());
        EXPECT_TRUE(stillOpen);
        ASSERT_FALSE(modals.messages().isEmpty());
        EXPECT_TRUE(modals.messages().back().contains(QString::fromUtf8(c.reason)))
            << modals.messages().back().toStdString();
        // Neither refused entry may reach the table.
        EXPECT_TRUE(stored().empty());
    }
}

// 删除 asks first, naming the entry; No keeps it, Yes deletes exactly that entry.
TEST_F(CalendarWindowTest, DeleteAsksFirst) {
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    addEntry("2026-10-10", "", "按星期", "星期五", "", "调休");
    auto w = open();
    // Row 0 is the 国庆节 entry, the earlier start date.
    selectRow(*w, 0);
    // The first answer is No, so the question is asked and the entry stays.
    modals.press(QMessageBox::No);
    find<QPushButton>(*w, "按钮_删除")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    const QString question = modals.messages().back();
    // The question must name the entry's start, end and note.
    for (const char* part : {"2026-10-01", "2026-10-07", "国庆节"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(part))) << question.toStdString();
    EXPECT_EQ(stored().size(), 2u);

    modals.press(QMessageBox::Yes);
    find<QPushButton>(*w, "按钮_删除")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    // Only the other entry remains, with its empty end date kept empty.
    EXPECT_EQ(stored(), std::vector<std::string>{"2026-10-10||按星期|星期五||调休"});
    EXPECT_EQ(shown(*w), stored());
}

// An account that may only read the database is told once that the calendar cannot be changed,
// naming the file, and is offered no change: the entries show, the buttons that change them do
// not work and a double-click opens nothing.
TEST_F(CalendarWindowTest, AReadOnlyDatabaseOffersNoChange) {
    // The entry is inserted while the file can be written. The test's own connection is then
    // closed so the test holds no open handle while writes are locked.
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    sql.close();
    const std::vector<std::string> before = stored();
    // The message names the file by its canonical path, so the expectation resolves `db` the same
    // way.
    const std::string file = std::filesystem::canonical(db).string();
    {
        // Writes stay locked and the outsider account stays in effect only inside this block; both
        // are released at its closing brace, before the final check.
        plugin_testing::WritesLocked locked(run.path(), {run / "db", db});
        plugin_testing::Outsider outsider;
        // The answer is queued before open() because the notice comes when the window opens, not
        // on any click.
        modals.press();
        auto w = open();
        ASSERT_TRUE(modals.waitUntilAnswered());
        // Exactly one message: the notice is given once, not again for each control.
        ASSERT_EQ(modals.messages().size(), 1);
        const std::string told = modals.messages().front().toStdString();
        // rfind with position 0 only matches at the start, so this checks the message begins with
        // that sentence.
        EXPECT_EQ(told.rfind("校历只能查看，不能修改。\n", 0), 0u) << told;
        EXPECT_NE(told.find(file), std::string::npos) << told;
        EXPECT_EQ(shown(*w), before);
        for (const char* name :
             {"按钮_添加", "按钮_修改", "按钮_删除", "按钮_导入日历", "按钮_导入CSV"})
            EXPECT_FALSE(find<QPushButton>(*w, name)->isEnabled()) << name;
        // Export only reads the database, so it stays enabled.
        EXPECT_TRUE(find<QPushButton>(*w, "按钮_导出CSV")->isEnabled());
        auto* table = find<QTableWidget>(*w, "表格_校历");
        const QPoint cell = table->visualRect(table->model()->index(0, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        // Pending events are processed so that any dialog the double-click would open has had its
        // chance; none may be the active modal widget.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // With the lock released, the stored entries must be exactly those read before it.
    EXPECT_EQ(stored(), before);
}

// Entries the scheduler cannot use stand out with their reasons, and the label under the table
// names each of them by the number the main window gives it; it goes once they are mended.
TEST_F(CalendarWindowTest, NamesTheEntriesThatCannotBeUsed) {
    // Inserted in this order, the three entries get ids 1, 2 and 3. Entry 2 ends before it starts,
    // and entry 3 names a weekday that does not exist.
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    addEntry("2026-10-20", "2026-10-18", "停铃", "", "", "倒了");
    addEntry("2026-10-10", "", "按星期", "星期八", "", "调休");
    auto w = open();
    auto* label = find<QLabel>(*w, "标签_校历问题");
    EXPECT_TRUE(label->isVisible());
    // Plain text, so an entry's own text in the label is never taken as markup.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The problems are listed in the table's date order (entry 3 on 2026-10-10 before entry 2 on
    // 2026-10-20), each named by its entry number.
    EXPECT_EQ(label->text(),
              QStringLiteral("第 3 条无法使用：按星期没有写对星期（星期一到星期日），播放时不理会\n"
                             "第 2 条无法使用：结束日期早于开始日期，播放时不理会"));
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get());

    auto* table = find<QTableWidget>(*w, "表格_校历");
    ASSERT_EQ(table->rowCount(), 3);
    // Rows by date: 国庆节 (1), 调休 (3), 倒了 (2); numbered by the entry.
    const struct {
        const char* number;
        const char* tooltip;
    } rows[] = {
        {"1", ""}, {"3", "按星期没有写对星期（星期一到星期日）"}, {"2", "结束日期早于开始日期"}};
    // A cell stands out when its foreground is set to a colour other than the table's usual text
    // colour.
    const QColor usual = table->palette().color(QPalette::Text);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table->verticalHeaderItem(r)->text(), QString::fromUtf8(rows[r].number));
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            EXPECT_EQ(item->toolTip(), QString::fromUtf8(rows[r].tooltip));
            const QVariant colour = item->data(Qt::ForegroundRole);
            const bool standsOut = colour.isValid() && colour.value<QBrush>().color() != usual;
            // A non-empty tooltip marks an unusable row, so every cell of that row, and only such
            // rows, must stand out.
            EXPECT_EQ(standsOut, *rows[r].tooltip != '\0');
        }
    }

    // Both problems are mended straight in the database; reload() must reread the table and drop
    // the label.
    ASSERT_TRUE(sql.execute("UPDATE 校历 SET 星期='星期五' WHERE id=3"));
    ASSERT_TRUE(sql.execute("DELETE FROM 校历 WHERE id=2"));
    w->reload();
    EXPECT_FALSE(label->isVisible());
    // With entry 2 gone, row 1 is entry 3, now valid, whose cells carry no foreground colour at
    // all.
    EXPECT_FALSE(table->item(1, 0)->data(Qt::ForegroundRole).isValid());
}

// The next 30 days from today as they will play: a day without bells, a make-up Saturday with
// Friday's events, and a school day whose list is empty marked with the reason. A change in the
// window shows in the preview at once.
TEST_F(CalendarWindowTest, PreviewsTheDaysAhead) {
    // Times are stored as HHMMSS numbers: 75000 shows as 07:50:00 and 173000 as 17:30:00 in the
    // expected rows below.
    const struct {
        const char* weekday;
        std::int64_t time;
    } events[] = {{"星期四", 80000},
                  {"星期四", 170000},
                  {"星期五", 75000},
                  {"星期五", 120000},
                  {"星期五", 173000}};
    for (const auto& e : events)
        ASSERT_TRUE(sql.execute("INSERT INTO 夏令 (事件名,时刻,星期,时令) VALUES ('铃',?,?,'夏令')",
                                {e.time, std::string(e.weekday)}));
    // Friday 2026-10-09 is silenced and Saturday 2026-10-10 plays Friday's three events.
    addEntry("2026-10-09", "", "停铃", "", "", "补假");
    addEntry("2026-10-10", "", "按星期", "星期五", "", "调休");
    auto w = open();
    auto* preview = find<QTableWidget>(*w, "表格_预览");
    // Row 29 is the 30th day: 2026-10-08 plus 29 days is 2026-11-06, as checked further down.
    ASSERT_EQ(preview->rowCount(), CalendarWindow::kPreviewDays);
    const auto row = [&](int r) {
        QStringList texts;
        for (int c = 0; c < preview->columnCount(); ++c)
            texts << preview->item(r, c)->text();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    // A row counts as marked when its date cell carries a tooltip.
    const auto marked = [&](int r) { return !preview->item(r, 0)->toolTip().isEmpty(); };
    const struct {
        const char* row;
        // Each row reads date|weekday|list played|event count|first|last|note; a silent day shows
        // 停铃 as its list.
        bool marked;
    } expected[] = {
        {"2026-10-08|星期四|星期四 夏令|2|08:00:00|17:00:00|", false},
        {"2026-10-09|星期五|停铃||||补假", false},
        {"2026-10-10|星期六|星期五 夏令|3|07:50:00|17:30:00|调休", false},
        {"2026-10-11|星期日|星期日 夏令|0|||", false},  // no school, no bells: as it should be
        {"2026-10-12|星期一|星期一 夏令|0|||", true},
    };
    for (int r = 0; r < static_cast<int>(std::size(expected)); ++r) {
        EXPECT_EQ(row(r), expected[r].row);
        EXPECT_EQ(marked(r), expected[r].marked) << expected[r].row;
    }
    // The reason sits in the tooltip of the list cell.
    EXPECT_TRUE(preview->item(4, 2)->toolTip().contains(QStringLiteral("没有铃声")));
    EXPECT_EQ(row(29).substr(0, 10), "2026-11-06");
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get());

    // Monday becomes a day without bells through the dialog: no longer marked.
    onDialog([](QDialog& d) {
        setDate(d, "日期框_开始", "2026-10-12");
        find<QPushButton>(d, "按钮_确定")->click();
    });
    find<QPushButton>(*w, "按钮_添加")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    EXPECT_EQ(row(4), "2026-10-12|星期一|停铃||||");
    EXPECT_FALSE(marked(4));
}

// A file of the test's in the run directory; its path.
std::string WriteImportFile(const testing_support::TempRunDirectory& run, const std::string& name,
                            const std::string& bytes) {
    run.writeFile(name, bytes);
    return (run.path() / name).string();
}

// Three events: a holiday whose exclusive iCalendar end 20261008 gives an entry ending 2026-10-07,
// a one-day holiday without an end, and a meeting with date-times that must be refused as not
// all-day.
constexpr const char* kHolidays =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//school//holidays//ZH\r\n"
    "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20261001\r\nDTEND;VALUE=DATE:20261008\r\n"
    "SUMMARY:国庆节\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20260925\r\nSUMMARY:中秋节\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20261009T140000\r\nDTEND:20261009T150000\r\n"
    "SUMMARY:家长会\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST_F(CalendarWindowTest, ImportsTheHolidaysOfAnICalendarFileAfterShowingThem) {
    const std::string path = WriteImportFile(run, "假期.ics", kHolidays);
    // An entry matching the 中秋节 event, so the import lists it as a duplicate instead of adding it.
    addEntry("2026-09-25", "", "停铃", "", "", "中秋节");
    auto w = open();

    // The dry run: two holidays, one of them already in the calendar, the meeting refused.
    modals.chooseFile(path);
    modals.onNamed(QStringLiteral("CalendarImportDialog"), [](QWidget* d) {
        EXPECT_EQ(TableRows(*d, "表格_将添加"),
                  std::vector<std::string>{"2026-10-01|2026-10-07|停铃|||国庆节"});
        EXPECT_EQ(TableRows(*d, "表格_重复"),
                  std::vector<std::string>{"2026-09-25||停铃|||中秋节"});
        const auto refused = TableRows(*d, "表格_不能导入");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("家长会"), std::string::npos) << refused[0];
        EXPECT_NE(refused[0].find("不是全天事件"), std::string::npos) << refused[0];
        testing_support::ExpectTextsShowInFull(d);
        find<QPushButton>(*d, "按钮_确定导入")->click();
    });
    find<QPushButton>(*w, "按钮_导入日历")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    // Only 国庆节 was added; the duplicate appears once.
    EXPECT_EQ(stored(), (std::vector<std::string>{"2026-09-25||停铃|||中秋节",
                                                  "2026-10-01|2026-10-07|停铃|||国庆节"}));
    EXPECT_EQ(shown(*w), stored());

    // The same file again: nothing left to add, and only 关闭 is offered.
    modals.chooseFile(path);
    modals.onNamed(QStringLiteral("CalendarImportDialog"), [](QWidget* d) {
        EXPECT_TRUE(TableRows(*d, "表格_将添加").empty());
        EXPECT_EQ(TableRows(*d, "表格_重复").size(), 2u);
        // With nothing to add, the dialog has no import button at all, so only 取消导入 can close it.
        EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("按钮_确定导入")), nullptr);
        find<QPushButton>(*d, "按钮_取消导入")->click();
    });
    find<QPushButton>(*w, "按钮_导入日历")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(CalendarWindowTest, ACsvImportSavesNothingUntilTheOperatorAgrees) {
    const std::string path =
        WriteImportFile(run, "校历.csv",
                        "\xEF\xBB\xBF开始日期,结束日期,安排,星期,时令,说明\r\n"
                        "2026/10/10,,按星期,星期五,,调休\r\n"
                        "2026-10-32,,停铃,,,写错的日期\r\n"
                        "2026-11-02,2026-11-06,按时令,,夏考1,\"期中考试, 全年级\"\r\n"
                        "2026-11-09,,按时令,,,没有时令\r\n");
    auto w = open();
    // Runs one import of the same file; `agree` picks the button that ends the dialog.
    const auto plan = [&](bool agree) {
        modals.chooseFile(path);
        modals.onNamed(QStringLiteral("CalendarImportDialog"), [agree](QWidget* d) {
            EXPECT_EQ(TableRows(*d, "表格_将添加"),
                      (std::vector<std::string>{"2026-10-10||按星期|星期五||调休",
                                                "2026-11-02|2026-11-06|按时令||夏考1|期中考试, "
                                                "全年级"}));
            const auto refused = TableRows(*d, "表格_不能导入");
            ASSERT_EQ(refused.size(), 2u);
            EXPECT_EQ(refused[0].substr(0, 2), "3|");  // the file's line, the header being 1
            EXPECT_NE(refused[0].find("日期不对"), std::string::npos) << refused[0];
            EXPECT_EQ(refused[1].substr(0, 2), "5|");
            EXPECT_NE(refused[1].find("没有写时令"), std::string::npos) << refused[1];
            find<QPushButton>(*d, agree ? "按钮_确定导入" : "按钮_取消导入")->click();
        });
        find<QPushButton>(*w, "按钮_导入CSV")->click();
        ASSERT_TRUE(modals.waitUntilAnswered());
    };
    // Cancelling first must store nothing, and the same file agreed to afterwards stores the two
    // valid rows.
    plan(false);
    EXPECT_TRUE(stored().empty());
    plan(true);
    EXPECT_EQ(stored(), (std::vector<std::string>{"2026-10-10||按星期|星期五||调休",
                                                  "2026-11-02|2026-11-06|按时令||夏考1|期中考试, "
                                                  "全年级"}));
}

TEST_F(CalendarWindowTest, AFileThatCannotBeReadAsACalendarIsRefusedWhole) {
    // Three files refused before any dialog: CSV in GBK (the message asks for UTF-8), CSV with the
    // wrong header (the message quotes the expected one), and a file that is no calendar.
    struct Case {
        const char* button;
        const char* file;
        std::string bytes;
        const char* told;
    } cases[] = {
        {"按钮_导入CSV", "gbk.csv",
         platform::Utf8ToGbk(
             "开始日期,结束日期,安排,星期,时令,说明\r\n2026-10-01,,停铃,,,国庆节\r\n")
             .value(),
         "UTF-8"},
        {"按钮_导入CSV", "header.csv", "日期,安排\n2026-10-01,停铃\n", "开始日期,结束日期,安排"},
        {"按钮_导入日历", "not.ics", "这不是日历\n", "没有导入"},
    };
    auto w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case writes its file, answers the file chooser with it, and queues one press for
        // the refusal message.
        modals.chooseFile(WriteImportFile(run, c.file, c.bytes));
        modals.press();
        find<QPushButton>(*w, c.button)->click();
        ASSERT_TRUE(modals.waitUntilAnswered());
        EXPECT_TRUE(modals.messages().back().contains(QString::fromUtf8(c.told)))
            << modals.messages().back().toStdString();
        EXPECT_TRUE(stored().empty());
    }
}

TEST_F(CalendarWindowTest, ExportsTheCalendarAsCsvThatImportsBack) {
    addEntry("2026-10-01", "2026-10-07", "停铃", "", "", "国庆节");
    // The note holds a comma, so the round trip also checks quoting.
    addEntry("2026-10-10", "", "按星期", "星期五", "", "调休, 上午");
    auto w = open();
    const std::string path = (run.path() / "导出.csv").string();
    modals.chooseFile(path);
    modals.press();
    find<QPushButton>(*w, "按钮_导出CSV")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    // The closing message counts the exported entries.
    EXPECT_TRUE(modals.messages().back().contains(QStringLiteral("已导出 2 条")))
        << modals.messages().back().toStdString();
    const std::string text = run.readFile("导出.csv");
    EXPECT_EQ(text.substr(0, text.find('\n')), "开始日期,结束日期,安排,星期,时令,说明");

    // Into an empty calendar, the file gives the same entries back.
    const std::vector<std::string> before = stored();
    // Emptied before importing back, so nothing counts as a duplicate and every exported row must
    // return unchanged.
    ASSERT_TRUE(sql.execute("DELETE FROM 校历"));
    modals.chooseFile(path);
    modals.onNamed(QStringLiteral("CalendarImportDialog"),
                   [](QWidget* d) { find<QPushButton>(*d, "按钮_确定导入")->click(); });
    find<QPushButton>(*w, "按钮_导入CSV")->click();
    ASSERT_TRUE(modals.waitUntilAnswered());
    EXPECT_EQ(stored(), before);
}

}  // namespace
