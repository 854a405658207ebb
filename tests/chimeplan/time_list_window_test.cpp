// The editor window on a real run directory: cursor moves through the real grid, editors, rows,
// the copy to weekdays; modal boxes and the file dialog answered as an operator would.

#include "chimeplan/timelist/time_list_window.h"
#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/scheduler/weekday.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "platform/audio/mp3_player.h"
#include "platform/gbk.h"
#include "platform/run_directory.h"
#include "store/connection_texts.h"
#include "store/grid_data_source.h"
#include "store/qt/grid_model.h"
#include "store/settings.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/modal.h"
#include "tests/support/window_checks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using chimeplan::TimeListWindow;
using testing_support::ModalAnswers;
using testing_support::TonePath;

// The window's controls, found by their object names as the plug-ins find them too.
template <typename T>
T* Control(const QWidget& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << "no " << name;
    return control;
}

QTableView* Grid(const QWidget& window) {
    return Control<QTableView>(window, "表格1");
}
store::GridModel* Model(const QWidget& window) {
    return Control<store::GridModel>(window, "数据源1");
}
QPushButton* Button(const QWidget& window, const char* name) {
    return Control<QPushButton>(window, name);
}
// The copy's box of the weekday `day` (0: Sunday).
QCheckBox* Check(const QWidget& window, std::size_t day) {
    const std::string name = "选择框_" + std::string(chimeplan::kWeekdayNames.at(day));
    return Control<QCheckBox>(window, name.c_str());
}

struct Row {
    std::string name;
    std::int64_t time;
    std::string path, length, weekday, season;
};

class Editor : public ::testing::Test {
protected:
    Editor() {
        db = run.createScheduleDatabase().string();
        EXPECT_TRUE(sql.open(db));
        binding.fill();
        scheduler.emplace(binding, testing_support::UnheardPlayer(), clock, clock.now());
        scheduler->showList("星期三", "夏令");
        // No pass runs here: no connection of the scheduler stays open beside the editor's.
        scheduler->database().close();
    }

    void add(const std::string& name, std::int64_t time, const std::string& weekday = "星期三",
             const std::string& season = "夏令", const std::string& path = "") {
        ASSERT_TRUE(
            sql.execute("insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,星期,时令) "
                        "values (?,?,?,?,?,?,?)",
                        {name, time, path, std::string("3秒"), std::string("1"), weekday, season}));
    }

    // Seasons 夏令 (current) and 冬令, a Wednesday row in each, and the season plug-in linked.
    void twoSeasonsWith(const std::string& plugin) {
        run.linkPlugin(plugin);
        run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[时令选择]\r\n时令列表=夏令#冬令\r\n"
                                                          "[当前时令]\r\n时令名=夏令\r\n")
                                          .value());
        add("夏", 80000);
        add("冬", 80000, "星期三", "冬令");
    }

    // The rows of a day as the database holds them, in time order.
    std::vector<Row> day(const std::string& weekday, const std::string& season = "夏令") {
        store::ScheduleDb connection;
        EXPECT_TRUE(connection.open(db));
        store::RecordSet rs;
        rs.bind(&connection);
        EXPECT_TRUE(rs.open("select 事件名,时刻,文件路径,音乐时长,星期,时令 from 夏令 where 星期=" +
                            store::SqlQuote(weekday) + " and 时令=" + store::SqlQuote(season) +
                            " order by 时刻,id"));
        std::vector<Row> rows;
        for (; !rs.pastLastRow(); rs.moveNext()) {
            std::int32_t time = -1;
            rs.readInteger(1, time);
            rows.push_back({rs.readText(0), time, rs.readText(2), rs.readText(3), rs.readText(4),
                            rs.readText(5)});
        }
        return rows;
    }

    // `active`: waits until the window is active, so that the grid holds the focus as it does
    // for the operator; a window that opens with a message box is not.
    std::unique_ptr<TimeListWindow> open(bool active = true) {
        auto w = std::make_unique<TimeListWindow>(*scheduler, editor, binding, clock);
        w->show();
        if (active) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        waitForReconnect(*w);
        return w;
    }

    // Waits until the reconnect that follows a season announcement has run.
    static void waitForReconnect(TimeListWindow& w) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !Control<QTimer>(w, "时钟1")->isActive(); }, 5000));
    }

    // A click on a cell as the operator gives it; returns once the editor has handled the move.
    void click(TimeListWindow& w, int row, int column) {
        const QModelIndex index = Model(w)->indexOf({row, column});
        ASSERT_TRUE(index.isValid()) << row << "," << column;
        QTest::mouseClick(Grid(w)->viewport(), Qt::LeftButton, {},
                          Grid(w)->visualRect(index).center());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return editor.Cursor == store::GridCell{row, column};
            },
            5000))
            << "the cursor did not move to " << row << "," << column;
    }

    static std::string cell(TimeListWindow& w, int row, int column) {
        return Model(w)->source().text(row, column);
    }

    // Text typed into the grid's own cell editor, which stays open.
    static void typeInOpenEditor(TimeListWindow& w, int row, int column, const QString& text) {
        Grid(w)->edit(Model(w)->indexOf({row, column}));
        auto* line = Grid(w)->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->setText(text);
    }

    static void type(TimeListWindow& w, int row, int column, const QString& text) {
        Model(w)->setData(Model(w)->indexOf({row, column}), text, Qt::EditRole);
    }

    testing_support::TempRunDirectory run;
    std::string db;
    store::SqlStatement sql;
    chimeplan::DllBinding binding;
    chimeplan::EditorState editor;
    platform::ManualClock clock{2026, 12, 16, 9, 0, 0};  // a Wednesday
    std::optional<chimeplan::Scheduler> scheduler;       // once the run directory is there
};

TEST_F(Editor, OpensOnTodayAndTheShownListIsTheOneThatPlays) {
    add("周三上课", 80000);
    add("周一上课", 80000, "星期一");
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("修改时刻列表"));
    EXPECT_EQ(w->size(), QSize(976, 583));
    EXPECT_EQ(Control<QComboBox>(*w, "组合框_星期几")->currentText(), QStringLiteral("星期三"));
    EXPECT_EQ(scheduler->activeList().weekday, "星期三");
    ASSERT_EQ(Model(*w)->rowCount(), 1);
    EXPECT_EQ(cell(*w, 1, 1), "周三上课");
    EXPECT_FALSE(Control<QFrame>(*w, "外形框_事件时刻")->isVisible());
    EXPECT_FALSE(Control<QFrame>(*w, "外形框_复制")->isVisible());
    EXPECT_TRUE(Control<QLineEdit>(*w, "编辑框_数据变动")->isHidden());
    EXPECT_EQ(Control<QLineEdit>(*w, "编辑框_数据变动")->text(), QStringLiteral("夏令"));

    // Picking Monday: the main window's list follows, and so does the next opening.
    Control<QComboBox>(*w, "组合框_星期几")->setCurrentIndex(1);
    emit Control<QComboBox>(*w, "组合框_星期几")->activated(1);
    EXPECT_EQ(scheduler->activeList().weekday, "星期一");
    EXPECT_EQ(scheduler->activeList().query, store::ListQuery("星期一", "夏令"));
    EXPECT_EQ(cell(*w, 1, 1), "周一上课");
    w.reset();

    auto again = open();
    EXPECT_EQ(Control<QComboBox>(*again, "组合框_星期几")->currentText(), QStringLiteral("星期一"));
    EXPECT_EQ(cell(*again, 1, 1), "周一上课");
}

// On a make-up day the school calendar plays another weekday's list: the editor opens on it, and
// opening the editor leaves what plays as it was.
TEST_F(Editor, OpensOnTheListTheCalendarPlaysAndChangesNothing) {
    run.linkPlugin("tickdown");
    run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
    add("周三上课", 80000);
    add("周五上课", 80000, "星期五");
    ASSERT_TRUE(
        sql.execute("insert into 校历 (开始日期,安排,星期,说明) "
                    "values ('2026-12-16','按星期','星期五','调休')"));
    scheduler.emplace(binding, testing_support::UnheardPlayer(), clock, clock.now());
    scheduler->database().close();
    ASSERT_EQ(scheduler->activeList().weekday, "星期五");

    auto w = open();
    EXPECT_EQ(Control<QComboBox>(*w, "组合框_星期几")->currentText(), QStringLiteral("星期五"));
    EXPECT_EQ(cell(*w, 1, 1), "周五上课");
    waitForReconnect(*w);
    w.reset();
    EXPECT_EQ(scheduler->activeList().weekday, "星期五");
    // Still the calendar's day, not a choice of the operator's.
    ASSERT_TRUE(scheduler->database().open(db, ""));
    EXPECT_EQ(scheduler->pass(clock.now()).todayText, "今日按星期五的时刻表：调休");
    EXPECT_EQ(scheduler->activeList().weekday, "星期五");
}

TEST_F(Editor, TypedCellIsSavedByTheNextCursorMoveAndTheRowMovesToItsTime) {
    add("早", 80000);
    add("晚", 90000);
    auto w = open();
    click(*w, 1, 1);
    ASSERT_NO_FATAL_FAILURE(typeInOpenEditor(*w, 1, 1, QStringLiteral("早读")));
    click(*w, 2, 1);
    EXPECT_EQ(day("星期三")[0].name, "早读");

    // A time typed into the grid moves the row at the reload.
    type(*w, 1, 2, QStringLiteral("100000"));
    click(*w, 1, 5);
    const auto rows = day("星期三");
    EXPECT_EQ(rows[0].name, "晚");
    EXPECT_EQ(rows[1].name, "早读");
    EXPECT_EQ(rows[1].time, 100000);
    EXPECT_EQ(cell(*w, 2, 1), "早读");
}

// The editor marks the cells that would fail with the reason as their tooltip, and the main
// window counts the problems; both follow as the operator mends the list.
TEST_F(Editor, MarksProblemCellsAndTheMainWindowCountsThem) {
    run.linkPlugin("tickdown");                              // the main window's passes count down
    add("上课", 80000, "星期三", "夏令", TonePath("bell"));  // 3 seconds, played for 3
    add("下课", 80000, "星期三", "夏令", (run / "gone.mp3").string());
    auto w = open();
    const auto tip = [&](int row, int column) {
        return Model(*w)->data(Model(*w)->indexOf({row, column}), Qt::ToolTipRole).toString();
    };
    const auto marked = [&](int row, int column) {
        return Model(*w)->data(Model(*w)->indexOf({row, column}), Qt::BackgroundRole).isValid();
    };
    EXPECT_TRUE(marked(2, 2));
    EXPECT_TRUE(tip(2, 2).contains(QStringLiteral("与第1行在同一秒 08:00:00")))
        << tip(2, 2).toStdString();
    EXPECT_TRUE(marked(2, 3));
    EXPECT_TRUE(tip(2, 3).contains(QStringLiteral("文件不存在"))) << tip(2, 3).toStdString();
    for (int column = 1; column <= Model(*w)->columnCount(); ++column) {
        EXPECT_FALSE(marked(1, column)) << column;
        EXPECT_TRUE(tip(1, column).isEmpty()) << column;
    }

    chimeplan::MainWindow main(*scheduler, clock);
    QLabel* count = main.findChild<QLabel*>(QStringLiteral("透明标签_时刻表问题"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("今日时刻表有 2 个问题"));
    EXPECT_FALSE(count->isHidden());

    type(*w, 2, 2, QStringLiteral("80010"));
    click(*w, 1, 1);
    ASSERT_EQ(cell(*w, 2, 1), "下课");
    EXPECT_FALSE(marked(2, 2));
    EXPECT_TRUE(tip(2, 3).contains(QStringLiteral("文件不存在")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return count->text() == QStringLiteral("今日时刻表有 1 个问题"); }, 5000))
        << count->text().toStdString();

    type(*w, 2, 3, QString::fromStdString(TonePath("class")));
    click(*w, 2, 1);
    EXPECT_FALSE(marked(2, 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count->isHidden(); }, 5000));
}

// A message box that keeps its text and format, then presses OK.
struct SeenBox {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};
std::function<void(QMessageBox*)> Seen(SeenBox& seen) {
    return [&seen](QMessageBox* box) {
        seen.text = box->text();
        seen.format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    };
}

// Picks the message box with this title.
std::function<bool(QWidget*)> Titled(const QString& title) {
    return
        [title](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->windowTitle() == title; };
}

void Press(QWidget* box, QMessageBox::StandardButton button) {
    qobject_cast<QMessageBox*>(box)->button(button)->click();
}

TEST_F(Editor, RefusedValueIsNamedAsTypedAndTheOtherEditsAreKept) {
    add("上课", 80000);
    auto w = open();
    click(*w, 1, 5);
    // Markup in a typed value is shown as typed, not read as markup; nor are braces read as the
    // message's own fields.
    type(*w, 1, 2, QStringLiteral("<b>八点{row}{column}</b>"));
    type(*w, 1, 1, QStringLiteral("第一节"));
    SeenBox seen;
    ModalAnswers answers;
    answers.on<QMessageBox>(Seen(seen));
    click(*w, 1, 6);
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_TRUE(seen.text.contains(QStringLiteral("第1行“时刻”：“<b>八点{row}{column}</b>”")))
        << seen.text.toStdString();
    EXPECT_EQ(seen.format, Qt::PlainText);
    const auto rows = day("星期三");
    EXPECT_EQ(rows[0].name, "第一节");
    EXPECT_EQ(rows[0].time, 80000);
}

TEST_F(Editor, TimeEditorWritesTheSteppedTime) {
    add("上课", 73000);
    auto w = open();
    click(*w, 1, 2);
    ASSERT_TRUE(Control<QFrame>(*w, "外形框_事件时刻")->isVisible());
    EXPECT_EQ(Control<QFrame>(*w, "外形框_事件时刻")->x(), 220);
    QLineEdit* box = Control<chimeplan::TimeSpinBox>(*w, "编辑框_事件时刻")->edit();
    EXPECT_EQ(box->text(), QStringLiteral("07:30:00"));

    // A click at the minutes selects them; two steps up, one down.
    box->setCursorPosition(4);
    Control<chimeplan::TimeSpinBox>(*w, "编辑框_事件时刻")->selectGroupAtCaret();
    EXPECT_EQ(box->selectedText(), QStringLiteral("30"));
    Control<chimeplan::TimeSpinBox>(*w, "编辑框_事件时刻")->stepBy(1);
    Control<chimeplan::TimeSpinBox>(*w, "编辑框_事件时刻")->stepBy(1);
    Control<chimeplan::TimeSpinBox>(*w, "编辑框_事件时刻")->stepBy(-1);
    EXPECT_EQ(box->text(), QStringLiteral("07:31:00"));
    EXPECT_EQ(store::ReadSetting(store::keys::kEventTime), "07:31:00");

    QTest::keyClick(Control<chimeplan::TimeSpinBox>(*w, "编辑框_事件时刻"), Qt::Key_Return);
    const auto rows = day("星期三");
    ASSERT_EQ(rows.size(), 1u);  // Enter confirmed the time and added no row
    EXPECT_EQ(rows[0].time, 73100);
    EXPECT_FALSE(Control<QFrame>(*w, "外形框_事件时刻")->isVisible());
}

TEST_F(Editor, PlayLengthAboveTheFileIsRefusedAndTheRealOneOffered) {
    add("上课", 80000, "星期三", "夏令", TonePath("class"));  // 4 seconds
    auto w = open();
    click(*w, 1, 4);
    ASSERT_TRUE(Control<QFrame>(*w, "外形框_播放时长")->isVisible());
    EXPECT_EQ(Control<QLineEdit>(*w, "编辑框_事件播放时长")->text(), QStringLiteral("3"));

    Control<QLineEdit>(*w, "编辑框_事件播放时长")->setText(QStringLiteral("5"));
    ModalAnswers answers;
    answers.press();
    Button(*w, "按钮_修改播放时间")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("超过实际总时长!")});
    EXPECT_EQ(Control<QLineEdit>(*w, "编辑框_事件播放时长")->text(), QStringLiteral("4"));
    EXPECT_TRUE(Control<QFrame>(*w, "外形框_播放时长")->isVisible());
    EXPECT_EQ(day("星期三")[0].length, "3秒");

    Button(*w, "按钮_修改播放时间")->click();  // the offered length, equal to the file's: accepted
    EXPECT_EQ(day("星期三")[0].length, "4秒");
    EXPECT_FALSE(Control<QFrame>(*w, "外形框_播放时长")->isVisible());
}

TEST_F(Editor, FileColumnOpensTheChooserByKeyboardAndFillsTheLength) {
    add("上课", 80000);
    auto w = open();
    click(*w, 1, 2);
    ModalAnswers answers;
    answers.chooseFile(TonePath("break"));
    QTest::keyClick(Grid(*w), Qt::Key_Right);
    ASSERT_TRUE(answers.waitUntilAnswered());
    QTRY_COMPARE(day("星期三")[0].path, TonePath("break"));
    EXPECT_EQ(day("星期三")[0].length, "5秒");
    const std::string folder = TonePath("break").substr(0, TonePath("break").rfind('/') + 1);
    EXPECT_EQ(store::ReadSetting(store::keys::kInitialDirectory), folder);
    EXPECT_EQ(editor.InitialDirectory, folder);

    // Cancelled: the row stays as it is. The window opens its one file dialog again.
    click(*w, 1, 1);
    answers.cancelFile();
    click(*w, 1, 3);
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(day("星期三")[0].path, TonePath("break"));
}

TEST_F(Editor, AddsRowsAndDeletesTheChosenOne) {
    add("第一节", 80000);
    add("第二节", 90000);
    auto w = open();
    Button(*w, "按钮_添加行")->click();
    Button(*w, "按钮_添加行")->click();
    auto rows = day("星期三");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].time, 235959);
    EXPECT_EQ(rows[3].time, 235959);
    EXPECT_EQ(rows[3].weekday, "星期三");
    EXPECT_EQ(rows[3].season, "夏令");
    EXPECT_EQ(Model(*w)->rowCount(), 4);

    click(*w, 2, 1);
    Button(*w, "按钮_删除行")->click();
    rows = day("星期三");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "第一节");
    EXPECT_EQ(rows[1].time, 235959);
}

// Only the operator's left click and keys choose the row 删除行 removes: not the cell the grid
// makes current by itself on taking the focus, not a right click, not a cell chosen in an
// earlier window.
TEST_F(Editor, DeleteBeforeAnyCellIsChosenDeletesNothing) {
    add("第一节", 80000);
    add("第二节", 90000);
    auto w = open();
    ASSERT_TRUE(Grid(*w)->hasFocus());
    Button(*w, "按钮_删除行")->click();
    EXPECT_EQ(day("星期三").size(), 2u);
    EXPECT_FALSE(editor.Cursor.isCell());
    EXPECT_FALSE(Grid(*w)->currentIndex().isValid());

    const QModelIndex second = Model(*w)->indexOf({2, 1});
    QTest::mouseClick(Grid(*w)->viewport(), Qt::RightButton, {},
                      Grid(*w)->visualRect(second).center());
    QTest::mouseClick(Grid(*w)->viewport(), Qt::MiddleButton, {},
                      Grid(*w)->visualRect(second).center());
    QTRY_VERIFY(!Grid(*w)->currentIndex().isValid());  // the view's own move is put back
    Button(*w, "按钮_删除行")->click();
    EXPECT_EQ(day("星期三").size(), 2u);

    // The first cell, which the grid had made current by itself, is chosen by a click.
    click(*w, 1, 1);
    Button(*w, "按钮_删除行")->click();
    ASSERT_EQ(day("星期三").size(), 1u);
    EXPECT_EQ(day("星期三")[0].name, "第二节");
    w.reset();

    auto again = open();
    Button(*again, "按钮_删除行")->click();
    EXPECT_EQ(day("星期三").size(), 1u);
}

TEST_F(Editor, EnterAndEscChangeNothing) {
    add("上课", 80000, "星期三", "夏令", TonePath("class"));  // 4 seconds
    auto w = open();
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        if (button->window() != w.get()) continue;
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
    click(*w, 1, 1);
    for (QWidget* place :
         std::initializer_list<QWidget*>{Grid(*w), Control<QComboBox>(*w, "组合框_星期几")}) {
        place->setFocus();
        QTest::keyClick(place, Qt::Key_Return);
        QTest::keyClick(place, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(day("星期三").size(), 1u) << place->objectName().toStdString();
    }

    // Enter in the length box confirms the length, and only that.
    click(*w, 1, 4);
    Control<QLineEdit>(*w, "编辑框_事件播放时长")->setText(QStringLiteral("2"));
    QTest::keyClick(Control<QLineEdit>(*w, "编辑框_事件播放时长"), Qt::Key_Return);
    auto rows = day("星期三");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].length, "2秒");

    // Esc closes nothing: the close box is the way out.
    Grid(*w)->setFocus();
    QTest::keyClick(Grid(*w), Qt::Key_Escape);
    QTest::keyClick(Control<QComboBox>(*w, "组合框_星期几"), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(day("星期三").size(), 1u);
}

TEST_F(Editor, ClosingSavesWhatWasTypedAndNamesARefusedValue) {
    add("早", 80000);
    add("晚", 90000);
    auto w = open();
    click(*w, 1, 1);
    // Still in the grid's own editor when the window is closed.
    ASSERT_NO_FATAL_FAILURE(typeInOpenEditor(*w, 1, 1, QStringLiteral("早读")));
    type(*w, 2, 2, QStringLiteral("九点"));
    SeenBox seen;
    ModalAnswers answers;
    answers.on<QMessageBox>(Seen(seen));
    // As the main window does after the editor's modal run: closed, then gone before any
    // further event is handled.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    w.reset();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_TRUE(seen.text.contains(QStringLiteral("第2行“时刻”：“九点”")))
        << seen.text.toStdString();
    EXPECT_EQ(day("星期三")[0].name, "早读");
}

// The hints above the grid stand over their columns.
TEST_F(Editor, ColumnsLieUnderTheirHints) {
    add("上课", 80000);
    auto w = open();
    auto columnSpan = [&](int column) {  // 1-based, in window coordinates
        const int left =
            Grid(*w)
                ->viewport()
                ->mapTo(w.get(), QPoint(Grid(*w)->columnViewportPosition(column - 1), 0))
                .x();
        return std::pair{left, left + Grid(*w)->columnWidth(column - 1)};
    };
    // 标签1 and 标签3 start with the border of the column they describe.
    EXPECT_NEAR(columnSpan(3).first, Control<QLabel>(*w, "标签1")->x(), 1);
    EXPECT_NEAR(columnSpan(4).first, Control<QLabel>(*w, "标签3")->x(), 1);
    // 标签5 and 标签6, with their whole texts, lie inside their columns.
    const struct {
        QLabel* hint;
        int column;
    } within[] = {{Control<QLabel>(*w, "标签5"), 6}, {Control<QLabel>(*w, "标签6"), 7}};
    for (const auto& c : within) {
        const auto [left, right] = columnSpan(c.column);
        const int textRight = c.hint->x() + c.hint->fontMetrics().horizontalAdvance(c.hint->text());
        EXPECT_LE(left, c.hint->x()) << c.hint->objectName().toStdString();
        EXPECT_GE(right, textRight) << c.hint->objectName().toStdString();
    }
    EXPECT_GT(Grid(*w)->columnWidth(2), 300);  // 文件路径
    for (int column = 5; column <= 7; ++column)
        EXPECT_LT(Grid(*w)->columnWidth(column - 1), 80);

    // A reload keeps them.
    Button(*w, "按钮_添加行")->click();
    EXPECT_NEAR(columnSpan(3).first, Control<QLabel>(*w, "标签1")->x(), 1);
}

// Every control lies inside the window and every text shows in full, also with the copy panel
// and both editors open.
TEST_F(Editor, EveryControlAndTextShowsInFull) {
    add("上课", 80000);
    auto w = open();
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get());
    Button(*w, "按钮_复制列表")->click();
    click(*w, 1, 2);
    ASSERT_TRUE(Control<QFrame>(*w, "外形框_事件时刻")->isVisible());
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get());
    click(*w, 1, 4);
    ASSERT_TRUE(Control<QFrame>(*w, "外形框_播放时长")->isVisible());
    testing_support::ExpectControlsInsideWindow(w.get());
    testing_support::ExpectTextsShowInFull(w.get());
    // The season note, all fifteen lines of it.
    EXPECT_TRUE(Control<QLabel>(*w, "标签8")->text().contains(QStringLiteral("可以使用“临时”。")));
}

// An account that may read the data but not write it (one outside the data's group). Its half
// of a test runs in a fresh process of this test program (a forked copy of a process with Qt's
// threads would not paint), under the account nobody when the tests run as root, otherwise
// under this account with the data's files closed to it. That half is a disabled test, run only
// from here, with the run directory in kReaderRun.
constexpr const char* kReaderRun = "CHIMEPLAN_TEST_READER_RUN";

// True when any account may start the program: every folder above it may be passed through.
bool OthersMayRun(const std::filesystem::path& program) {
    namespace fs = std::filesystem;
    std::error_code error;
    if ((fs::status(program, error).permissions() & fs::perms::others_exec) == fs::perms::none)
        return false;
    for (fs::path at = program.parent_path(); !at.empty(); at = at.parent_path()) {
        if ((fs::status(at, error).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
        if (at == at.root_path()) break;
    }
    return true;
}

class ReadOnlyList : public Editor {
protected:
    // Runs the reader's half `test` (its full name); true when it passed.
    bool asReader(const std::string& test) {
        namespace fs = std::filesystem;
        sql.close();
        const bool root = ::geteuid() == 0;
        fs::permissions(run.path(), fs::perms(0755));
        if (!root) {
            fs::permissions(db, fs::perms(0444));
            fs::permissions(run / "db", fs::perms(0555));
            fs::permissions(run / "setup", fs::perms(0555));
        }
        // Everything the child needs is made before the fork: after it only system calls.
        std::string program = fs::read_symlink("/proc/self/exe").string();
        if (root && !OthersMayRun(program)) {
            // A build inside a closed folder (a home of mode 700): a copy the reader may start.
            const fs::path copy = run / "reader-tests";
            fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
            fs::permissions(copy, fs::perms(0755));
            program = copy.string();
        }
        std::vector<std::string> args{program, "--gtest_filter=" + test,
                                      "--gtest_also_run_disabled_tests"};
        std::vector<std::string> env{std::string(kReaderRun) + "=" + run.path().string()};
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        auto pointers = [](std::vector<std::string>& texts) {
            std::vector<char*> p;
            for (auto& t : texts)
                p.push_back(t.data());
            p.push_back(nullptr);
            return p;
        };
        std::vector<char*> argv = pointers(args), envp = pointers(env);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (root &&
                (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(4);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!root) {
            fs::permissions(run / "db", fs::perms(0755));
            fs::permissions(run / "setup", fs::perms(0755));
            fs::permissions(db, fs::perms(0644));
        }
        EXPECT_TRUE(WIFEXITED(status)) << "the reader's process died";
        EXPECT_NE(WEXITSTATUS(status), 4) << "the test program cannot be started as the reader";
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// The reader's side: the run directory prepared by ReadOnlyList.
class Reader : public ::testing::Test {
protected:
    Reader() {
        const char* path = std::getenv(kReaderRun);
        if (path) platform::SetRunDirectory(path);
        db = std::string(path ? path : "") + "/db/事件列表.mdb";
        binding.fill();
        scheduler.emplace(binding, testing_support::UnheardPlayer(), clock, clock.now());
        scheduler->showList("星期三", "夏令");
        // No pass runs here: no connection of the scheduler stays open beside the editor's.
        scheduler->database().close();
    }

    std::string db;
    chimeplan::DllBinding binding;
    chimeplan::EditorState editor;
    platform::ManualClock clock{2026, 12, 16, 9, 0, 0};  // a Wednesday
    std::optional<chimeplan::Scheduler> scheduler;       // once the run directory is there
};

TEST_F(ReadOnlyList, EditorSaysAtOnceThatTheListCannotBeChanged) {
    add("上课", 80000);
    EXPECT_TRUE(asReader("Reader.DISABLED_EditorSaysAtOnceThatTheListCannotBeChanged"));
    EXPECT_EQ(day("星期三").size(), 1u);
}

TEST_F(Reader, DISABLED_EditorSaysAtOnceThatTheListCannotBeChanged) {
    const std::string realFile = std::filesystem::canonical(db).string();
    ModalAnswers answers;
    answers.press();  // the list cannot be changed
    answers.press();  // nor the settings file the time box writes to
    TimeListWindow w(*scheduler, editor, binding, clock);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.answered() == 1; }, 5000));
    const QString told = answers.messages().value(0);
    EXPECT_TRUE(told.contains(QStringLiteral("不能修改"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromStdString(realFile))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("sudo adduser"))) << told.toStdString();
    for (QPushButton* button :
         {Button(w, "按钮_添加行"), Button(w, "按钮_删除行"), Button(w, "按钮_复制列表"),
          Button(w, "按钮_修改事件时刻"), Button(w, "按钮_修改播放时间")})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(Grid(w)->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The time box writes its text to the settings file at every step: told once.
    Control<chimeplan::TimeSpinBox>(w, "编辑框_事件时刻")->stepBy(1);
    Control<chimeplan::TimeSpinBox>(w, "编辑框_事件时刻")->stepBy(1);
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(answers.answered(), 2);
    EXPECT_TRUE(answers.messages().value(1).contains(QStringLiteral("pz.ini")))
        << answers.messages().value(1).toStdString();
}

// Below the window: a refused write is known as a refusal for lack of permission, whether the
// database opens read-only or does not open at all.
TEST_F(ReadOnlyList, RefusedWritesAreKnownAsPermissionRefusals) {
    add("上课", 80000);
    EXPECT_TRUE(asReader("Reader.DISABLED_RefusedWritesAreKnownAsPermissionRefusals"));
    EXPECT_EQ(day("星期三").size(), 1u);
}

TEST_F(Reader, DISABLED_RefusedWritesAreKnownAsPermissionRefusals) {
    store::SqlStatement statement;
    const bool added =
        statement.open(db) && statement.execute(store::AddRowStatement("星期三", "夏令"));
    EXPECT_FALSE(added);
    EXPECT_TRUE(statement.permissionRefused()) << statement.lastError();

    store::GridDataSource source;
    source.setConnectText(store::GridConnectionText(platform::RunDirectory()));
    source.setQuery(store::ListQuery("星期三", "夏令"));
    if (source.rowCount() > 0) {
        EXPECT_TRUE(source.isReadOnly());
        EXPECT_FALSE(source.deleteRow(1));
        EXPECT_TRUE(source.deleteRefusedForPermission());
        source.setText(1, 1, "第一节");
    }
    const auto errors = source.saveChanges();
    for (const auto& e : errors)
        EXPECT_TRUE(e.permission) << e.reason;
}

class Copy : public Editor {
protected:
    // Monday shown, with a name holding an apostrophe; Tuesday and Wednesday hold old rows.
    void SetUp() override {
        add("Bob's bell", 80000, "星期一");
        add("下课", 84500, "星期一");
        add("旧的", 70000, "星期二");
        add("旧的", 70000, "星期三");
        add("别的时令", 70000, "星期二", "冬令");
        scheduler->showList("星期一", "夏令");
        w = open();
    }

    void tick(const char* weekday, bool on = true) {
        const auto it =
            std::find(chimeplan::kWeekdayNames.begin(), chimeplan::kWeekdayNames.end(), weekday);
        Check(*w, static_cast<std::size_t>(it - chimeplan::kWeekdayNames.begin()))->setChecked(on);
    }

    std::unique_ptr<TimeListWindow> w;
};

const QString kQuestion = QStringLiteral("复制前删除数据提示！");

TEST_F(Copy, CopiesTheShownListOntoTheTickedDays) {
    Button(*w, "按钮_复制列表")->click();
    EXPECT_TRUE(Control<QFrame>(*w, "外形框_复制")->isVisible());
    EXPECT_EQ(Button(*w, "按钮_复制列表")->text(), QStringLiteral("确定复制"));
    EXPECT_FALSE(Check(*w, 1)->isEnabled());  // the shown Monday cannot be a target
    tick("星期二");
    tick("星期三");

    QString report;
    std::vector<Row> duringReport;
    ModalAnswers answers;
    answers.on("the question", Titled(kQuestion), [](QWidget* m) { Press(m, QMessageBox::Yes); });
    answers.on("the report", Titled(QStringLiteral("相同时令复制提示")), [&](QWidget* r) {
        report = qobject_cast<QMessageBox*>(r)->text();
        duringReport = day("星期二");  // another connection, the copy not yet done
        Press(r, QMessageBox::Ok);
    });
    Button(*w, "按钮_复制列表")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());

    EXPECT_EQ(report, QStringLiteral("相同时令 [星期一] 复制到了 [星期二] [星期三]"));
    ASSERT_EQ(duringReport.size(), 1u);
    EXPECT_EQ(duringReport[0].name, "旧的");
    for (const char* target : {"星期二", "星期三"}) {
        const auto rows = day(target);
        ASSERT_EQ(rows.size(), 2u) << target;
        EXPECT_EQ(rows[0].name, "Bob's bell");
        EXPECT_EQ(rows[0].time, 80000);
        EXPECT_EQ(rows[0].weekday, target);
        EXPECT_EQ(rows[0].season, "夏令");
        EXPECT_EQ(rows[1].name, "下课");
    }
    EXPECT_EQ(day("星期二", "冬令").size(), 1u);  // other seasons untouched
    EXPECT_EQ(day("星期一").size(), 2u);
    EXPECT_EQ(Button(*w, "按钮_复制列表")->text(), QStringLiteral("复制列表"));
    EXPECT_FALSE(Check(*w, 2)->isChecked());
}

TEST_F(Copy, AnsweringNoDeletesNothing) {
    Button(*w, "按钮_复制列表")->click();
    tick("星期二");
    ModalAnswers answers;
    answers.press(QMessageBox::No);
    Button(*w, "按钮_复制列表")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    ASSERT_EQ(day("星期二").size(), 1u);
    EXPECT_EQ(day("星期二")[0].name, "旧的");
    EXPECT_FALSE(Check(*w, 2)->isChecked());
}

TEST_F(Copy, ConfirmingWithNothingTickedAsksNothing) {
    Button(*w, "按钮_复制列表")->click();
    Button(*w, "按钮_复制列表")->click();  // a box would block here
    EXPECT_FALSE(Control<QFrame>(*w, "外形框_复制")->isVisible());
    EXPECT_EQ(Button(*w, "按钮_复制列表")->text(), QStringLiteral("复制列表"));
}

// The button's caption only shows the step the copy is in: a caption set by hand changes nothing
// about what the next press does.
TEST_F(Copy, TheCaptionDoesNotDecideWhatAPressDoes) {
    QPushButton* button = Button(*w, "按钮_复制列表");
    QFrame* panel = Control<QFrame>(*w, "外形框_复制");

    // The panel open, the first step's caption: the press still goes on to the copy.
    button->click();
    tick("星期二");
    button->setText(QStringLiteral("复制列表"));
    ModalAnswers answers;
    answers.on("the question", Titled(kQuestion), [](QWidget* m) { Press(m, QMessageBox::No); });
    button->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("复制列表"));

    // The panel closed, the second step's caption: the press opens the panel and asks nothing.
    button->setText(QStringLiteral("确定复制"));
    button->click();  // a box would block here
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("确定复制"));
    EXPECT_EQ(day("星期二")[0].name, "旧的");
}

TEST_F(Copy, AFailedInsertLeavesEveryDayAsItWasAndSaysSoInChinese) {
    // A trigger makes the second insert fail, after the deletes have run.
    ASSERT_TRUE(
        sql.execute("create trigger refuse before insert on 夏令 when new.事件名='下课' "
                    "begin select raise(abort, 'refused'); end"));
    Button(*w, "按钮_复制列表")->click();
    tick("星期二");
    SeenBox failure;
    ModalAnswers answers;
    answers.on("the question", Titled(kQuestion), [](QWidget* m) { Press(m, QMessageBox::Yes); });
    answers.on("the report", Titled(QStringLiteral("相同时令复制提示")),
               [](QWidget* r) { Press(r, QMessageBox::Ok); });
    answers.on("the failure", Titled(QStringLiteral("信息：")),
               [&](QWidget* f) { Seen(failure)(qobject_cast<QMessageBox*>(f)); });
    Button(*w, "按钮_复制列表")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    // The Chinese message, and the database's own words on one line at most below it.
    const QStringList lines = failure.text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("复制没有完成，被选择星期的数据保持原样。"));
    EXPECT_LE(lines.size(), 2) << failure.text.toStdString();
    ASSERT_EQ(day("星期二").size(), 1u);
    EXPECT_EQ(day("星期二")[0].name, "旧的");
}

TEST_F(Copy, AnEmptyListSendsNothing) {
    Control<QComboBox>(*w, "组合框_星期几")->setCurrentIndex(5);  // Friday holds nothing
    emit Control<QComboBox>(*w, "组合框_星期几")->activated(5);
    Button(*w, "按钮_复制列表")->click();
    tick("星期二");
    ModalAnswers answers;
    answers.on("the question", Titled(kQuestion), [](QWidget* m) { Press(m, QMessageBox::Yes); });
    answers.on("the message", Titled(QStringLiteral("信息：")),
               [](QWidget* r) { Press(r, QMessageBox::Ok); });
    Button(*w, "按钮_复制列表")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(day("星期二").size(), 1u);
}

TEST_F(Copy, CrossSeasonCopiesIntoTheOtherSeasonWithTheShownDayAllowed) {
    editor.CrossSeasonMode = true;
    editor.OtherSeason = "冬令";
    Button(*w, "按钮_复制列表")->click();
    EXPECT_TRUE(Check(*w, 1)->isEnabled());
    tick("星期一");
    ModalAnswers answers;
    answers.on("the question", Titled(kQuestion), [](QWidget* m) { Press(m, QMessageBox::Yes); });
    answers.on("the cross-season report", Titled(QStringLiteral("不同时令复制提示")),
               [](QWidget* r) { Press(r, QMessageBox::Ok); });
    Button(*w, "按钮_复制列表")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    const auto rows = day("星期一", "冬令");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].season, "冬令");
}

TEST_F(Editor, SeasonAnnouncementReconnectsToTheNewSeason) {
    add("夏", 80000);
    add("冬", 80000, "星期三", "冬令");
    auto w = open();
    EXPECT_EQ(cell(*w, 1, 1), "夏");
    scheduler->showList("星期三", "冬令");
    Control<QLineEdit>(*w, "编辑框_数据变动")->setText(QStringLiteral("冬令"));
    EXPECT_TRUE(Control<QTimer>(*w, "时钟1")->isActive());
    waitForReconnect(*w);
    EXPECT_EQ(cell(*w, 1, 1), "冬");
    EXPECT_EQ(scheduler->activeList().query, store::ListQuery("星期三", "冬令"));
}

TEST_F(Editor, SeasonButtonSwitchesTheShownSeasonAndCopiesStayInIt) {
    twoSeasonsWith("seasonpick");
    editor.CrossSeasonMode = true;
    auto w = open();
    ASSERT_EQ(cell(*w, 1, 1), "夏");

    // In the plug-in's window: the second season, then the box that confirms it.
    ModalAnswers answers;
    answers.on(
        "the season picker",
        [](QWidget* m) { return m->findChild<QWidget*>(QStringLiteral("单选框1_2")) != nullptr; },
        [](QWidget* m) {
            qobject_cast<QAbstractButton*>(m->findChild<QWidget*>(QStringLiteral("单选框1_2")))
                ->click();
        });
    answers.press();
    Button(*w, "按钮_时令选择")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    // Reconnected from the returned season as the call returned, before the announced reconnect.
    EXPECT_EQ(cell(*w, 1, 1), "冬");
    waitForReconnect(*w);
    EXPECT_EQ(scheduler->activeList().season, "冬令");
    EXPECT_FALSE(editor.CrossSeasonMode);
    EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), "冬令");
    EXPECT_EQ(cell(*w, 1, 1), "冬");
    EXPECT_EQ(scheduler->activeList().query, store::ListQuery("星期三", "冬令"));
}

// seasoncross returns the copy's target season, but a button of its selection group (placed out
// of the operator's sight) stores a new current season: the editor then shows that season's list.
TEST_F(Editor, SeasonCrossSelectionSwitchesTheShownSeason) {
    twoSeasonsWith("seasoncross");
    auto w = open();
    ASSERT_EQ(cell(*w, 1, 1), "夏");

    ModalAnswers answers;
    answers.onNamed(QStringLiteral("SeasonCrossWindow"), [](QWidget* m) {
        auto* group = m->findChild<QGroupBox*>(QStringLiteral("分组框1"));
        ASSERT_NE(group, nullptr);
        auto* winter = group->findChild<QAbstractButton*>(QStringLiteral("单选框1_2"));
        ASSERT_NE(winter, nullptr);
        EXPECT_TRUE(winter->text().contains(QStringLiteral("冬令")))
            << winter->text().toStdString();
        winter->click();
    });
    answers.press();  // the plug-in's report of the stored season
    Button(*w, "按钮_seasoncross")->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), "冬令");
    EXPECT_EQ(scheduler->activeList().season, "冬令");
    EXPECT_TRUE(editor.CrossSeasonMode);
    EXPECT_EQ(cell(*w, 1, 1), "冬");
    EXPECT_EQ(scheduler->activeList().query, store::ListQuery("星期三", "冬令"));
    // The announced reconnect that follows keeps it.
    waitForReconnect(*w);
    EXPECT_EQ(cell(*w, 1, 1), "冬");
}

}  // namespace
