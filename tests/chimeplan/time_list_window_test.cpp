// The editor window on a real run directory: cursor moves through the real grid, editors, rows,
// the copy to weekdays; modal boxes and the file dialog answered as an operator would.

#include "chimeplan/scheduler/weekday.h"
#include "chimeplan/timelist/time_list_window.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "platform/audio/mp3_player.h"
#include "platform/gbk.h"
#include "store/settings.h"
#include "store/sql_statement.h"
#include "tests/chimeplan/schedule_fixture.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using chimeplan::TimeListWindow;
using testing_support::Tone;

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
        state.ActiveSeason = "夏令";
        state.ActiveWeekday = "星期三";
    }

    void add(const std::string& name, std::int64_t time, const std::string& weekday = "星期三",
             const std::string& season = "夏令", const std::string& path = "") {
        ASSERT_TRUE(sql.execute(
            "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,星期,时令) values (?,?,?,?,?,?,?)",
            {name, time, path, std::string("3秒"), std::string("1"), weekday, season}));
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

    std::unique_ptr<TimeListWindow> open() {
        auto w = std::make_unique<TimeListWindow>(state, editor, binding, clock);
        w->show();
        settle();
        waitForReconnect(*w);
        return w;
    }

    // Lets queued handlers run.
    static void settle() { QTest::qWait(80); }

    // Waits until the reconnect that follows a season announcement has run.
    static void waitForReconnect(TimeListWindow& w) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.时钟1->isActive(); }, 5000));
    }

    static void click(TimeListWindow& w, int row, int column) {
        const QModelIndex index = w.数据源1->index(row - 1, column - 1);
        ASSERT_TRUE(index.isValid()) << row << "," << column;
        QTest::mouseClick(w.表格1->viewport(), Qt::LeftButton, {},
                          w.表格1->visualRect(index).center());
        settle();
    }

    static std::string cell(TimeListWindow& w, int row, int column) {
        return w.数据源1->source().text(row, column);
    }

    static void type(TimeListWindow& w, int row, int column, const QString& text) {
        w.数据源1->setData(w.数据源1->index(row - 1, column - 1), text, Qt::EditRole);
    }

    testing_support::TempRunDirectory run;
    std::string db;
    store::SqlStatement sql;
    chimeplan::DllBinding binding;
    chimeplan::ProgramState state;
    chimeplan::EditorState editor;
    platform::ManualClock clock{2026, 12, 16, 9, 0, 0};  // a Wednesday
};

TEST_F(Editor, OpensOnTodayAndTheShownListIsTheOneThatPlays) {
    add("周三上课", 80000);
    add("周一上课", 80000, "星期一");
    state.ActiveWeekday = "星期日";  // the editor decides the weekday on its first opening
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("修改时刻列表"));
    EXPECT_EQ(w->size(), QSize(976, 583));
    EXPECT_EQ(w->组合框_星期几->currentText(), QStringLiteral("星期三"));
    EXPECT_EQ(state.ActiveWeekday, "星期三");
    ASSERT_EQ(w->数据源1->rowCount(), 1);
    EXPECT_EQ(cell(*w, 1, 1), "周三上课");
    EXPECT_FALSE(w->外形框_事件时刻->isVisible());
    EXPECT_FALSE(w->外形框_复制->isVisible());
    EXPECT_TRUE(w->编辑框_数据变动->isHidden());
    EXPECT_EQ(w->编辑框_数据变动->text(), QStringLiteral("夏令"));

    // Picking Monday: the main window's list follows, and so does the next opening.
    w->组合框_星期几->setCurrentIndex(1);
    emit w->组合框_星期几->activated(1);
    settle();
    EXPECT_EQ(state.ActiveWeekday, "星期一");
    EXPECT_EQ(state.ListQuery, store::ListQuery("星期一", "夏令"));
    EXPECT_EQ(cell(*w, 1, 1), "周一上课");
    w.reset();

    auto again = open();
    EXPECT_EQ(again->组合框_星期几->currentText(), QStringLiteral("星期一"));
    EXPECT_EQ(cell(*again, 1, 1), "周一上课");
}

TEST_F(Editor, TypedCellIsSavedByTheNextCursorMoveAndTheRowMovesToItsTime) {
    add("早", 80000);
    add("晚", 90000);
    auto w = open();
    click(*w, 1, 1);
    // Typing through the grid's own editor.
    w->表格1->edit(w->数据源1->index(0, 0));
    auto* editorLine = w->表格1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editorLine, nullptr);
    editorLine->setText(QStringLiteral("早读"));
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

TEST_F(Editor, RefusedValueIsNamedAndTheOtherEditsAreKept) {
    add("上课", 80000);
    auto w = open();
    click(*w, 1, 5);
    type(*w, 1, 2, QStringLiteral("八点"));
    type(*w, 1, 1, QStringLiteral("第一节"));
    QString message;
    testing_support::AnswerNextModal([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    click(*w, 1, 6);
    EXPECT_TRUE(message.contains(QStringLiteral("第1行“时刻”：“八点”"))) << message.toStdString();
    const auto rows = day("星期三");
    EXPECT_EQ(rows[0].name, "第一节");
    EXPECT_EQ(rows[0].time, 80000);
}

TEST_F(Editor, TimeEditorWritesTheSteppedTime) {
    add("上课", 73000);
    auto w = open();
    click(*w, 1, 2);
    ASSERT_TRUE(w->外形框_事件时刻->isVisible());
    EXPECT_EQ(w->外形框_事件时刻->x(), 220);
    QLineEdit* box = w->编辑框_事件时刻->edit();
    EXPECT_EQ(box->text(), QStringLiteral("07:30:00"));

    // A click at the minutes selects them; two steps up, one down.
    box->setCursorPosition(4);
    w->编辑框_事件时刻->selectGroupAtCaret();
    EXPECT_EQ(box->selectedText(), QStringLiteral("30"));
    w->编辑框_事件时刻->stepBy(1);
    w->编辑框_事件时刻->stepBy(1);
    w->编辑框_事件时刻->stepBy(-1);
    EXPECT_EQ(box->text(), QStringLiteral("07:31:00"));
    EXPECT_EQ(store::ReadSetting(store::keys::kEventTime), "07:31:00");

    QTest::keyClick(w->编辑框_事件时刻, Qt::Key_Return);
    settle();
    EXPECT_EQ(day("星期三")[0].time, 73100);
    EXPECT_FALSE(w->外形框_事件时刻->isVisible());
}

TEST_F(Editor, PlayLengthAboveTheFileIsRefusedAndTheRealOneOffered) {
    add("上课", 80000, "星期三", "夏令", Tone("class"));  // 4 seconds
    auto w = open();
    click(*w, 1, 4);
    ASSERT_TRUE(w->外形框_播放时长->isVisible());
    EXPECT_EQ(w->编辑框_事件播放时长->text(), QStringLiteral("3"));

    w->编辑框_事件播放时长->setText(QStringLiteral("5"));
    QString message;
    testing_support::AnswerNextModal([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    w->按钮_修改播放时间->click();
    EXPECT_EQ(message, QStringLiteral("超过实际总时长!"));
    EXPECT_EQ(w->编辑框_事件播放时长->text(), QStringLiteral("4"));
    EXPECT_TRUE(w->外形框_播放时长->isVisible());
    EXPECT_EQ(day("星期三")[0].length, "3秒");

    w->按钮_修改播放时间->click();  // the offered length, equal to the file's: accepted
    settle();
    EXPECT_EQ(day("星期三")[0].length, "4秒");
    EXPECT_FALSE(w->外形框_播放时长->isVisible());
}

TEST_F(Editor, FileColumnOpensTheChooserByKeyboardAndFillsTheLength) {
    add("上课", 80000);
    auto w = open();
    click(*w, 1, 2);
    testing_support::AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // As an operator would: the file's path typed into the name box, then Open.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(Tone("break")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::keyClick(w->表格1, Qt::Key_Right);
    settle();
    settle();
    const auto rows = day("星期三");
    EXPECT_EQ(rows[0].path, Tone("break"));
    EXPECT_EQ(rows[0].length, "5秒");
    const std::string folder = Tone("break").substr(0, Tone("break").rfind('/') + 1);
    EXPECT_EQ(store::ReadSetting(store::keys::kInitialDirectory), folder);
    EXPECT_EQ(editor.InitialDirectory, folder);

    // Cancelled: the row stays as it is.
    click(*w, 1, 1);
    testing_support::AnswerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    click(*w, 1, 3);
    EXPECT_EQ(day("星期三")[0].path, Tone("break"));
}

TEST_F(Editor, AddsAndDeletesRows) {
    add("上课", 80000);
    auto w = open();
    w->按钮_添加行->click();
    w->按钮_添加行->click();
    settle();
    auto rows = day("星期三");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].time, 235959);
    EXPECT_EQ(rows[2].time, 235959);
    EXPECT_EQ(rows[2].weekday, "星期三");
    EXPECT_EQ(rows[2].season, "夏令");
    EXPECT_EQ(w->数据源1->rowCount(), 3);

    click(*w, 1, 1);
    w->按钮_删除行->click();
    settle();
    rows = day("星期三");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, 235959);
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
        editor.WeekdayChosen = true;
        state.ActiveWeekday = "星期一";
        w = open();
    }

    void tick(const char* weekday, bool on = true) {
        const auto it = std::find(chimeplan::kWeekdayNames.begin(), chimeplan::kWeekdayNames.end(), weekday);
        w->选择框[static_cast<std::size_t>(it - chimeplan::kWeekdayNames.begin())]->setChecked(on);
    }

    std::unique_ptr<TimeListWindow> w;
};

TEST_F(Copy, CopiesTheShownListOntoTheTickedDays) {
    w->按钮_复制列表->click();
    EXPECT_TRUE(w->外形框_复制->isVisible());
    EXPECT_EQ(w->按钮_复制列表->text(), QStringLiteral("确定复制"));
    EXPECT_FALSE(w->选择框[1]->isEnabled());  // the shown Monday cannot be a target
    tick("星期二");
    tick("星期三");

    QString report, reportTitle;
    std::vector<Row> duringReport;
    testing_support::AnswerModalWhere(
        [](QWidget* m) { return qobject_cast<QMessageBox*>(m) && m->windowTitle() == QStringLiteral("复制前删除数据提示！"); },
        [&](QWidget* m) {
            testing_support::AnswerModalWhere(
                [](QWidget* r) { return r->windowTitle() == QStringLiteral("相同时令复制提示"); },
                [&](QWidget* r) {
                    report = qobject_cast<QMessageBox*>(r)->text();
                    reportTitle = r->windowTitle();
                    duringReport = day("星期二");  // another connection, the copy not yet done
                    qobject_cast<QMessageBox*>(r)->button(QMessageBox::Ok)->click();
                });
            qobject_cast<QMessageBox*>(m)->button(QMessageBox::Yes)->click();
        });
    w->按钮_复制列表->click();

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
    EXPECT_EQ(w->按钮_复制列表->text(), QStringLiteral("复制列表"));
    EXPECT_FALSE(w->选择框[2]->isChecked());
}

TEST_F(Copy, AnsweringNoDeletesNothing) {
    w->按钮_复制列表->click();
    tick("星期二");
    testing_support::AnswerNextModal(
        [](QWidget* m) { qobject_cast<QMessageBox*>(m)->button(QMessageBox::No)->click(); });
    w->按钮_复制列表->click();
    ASSERT_EQ(day("星期二").size(), 1u);
    EXPECT_EQ(day("星期二")[0].name, "旧的");
    EXPECT_FALSE(w->选择框[2]->isChecked());
}

TEST_F(Copy, ConfirmingWithNothingTickedAsksNothing) {
    w->按钮_复制列表->click();
    w->按钮_复制列表->click();  // a box would block here
    EXPECT_FALSE(w->外形框_复制->isVisible());
    EXPECT_EQ(w->按钮_复制列表->text(), QStringLiteral("复制列表"));
}

TEST_F(Copy, AFailedInsertLeavesEveryDayAsItWas) {
    // A trigger makes the second insert fail, after the deletes have run.
    ASSERT_TRUE(sql.execute("create trigger refuse before insert on 夏令 when new.事件名='下课' "
                            "begin select raise(abort, 'refused'); end"));
    w->按钮_复制列表->click();
    tick("星期二");
    QString failure;
    testing_support::AnswerModalWhere(
        [](QWidget* m) { return m->windowTitle() == QStringLiteral("复制前删除数据提示！"); },
        [&](QWidget* m) {
            testing_support::AnswerModalWhere(
                [](QWidget* r) { return r->windowTitle() == QStringLiteral("相同时令复制提示"); },
                [&](QWidget* r) {
                    testing_support::AnswerModalWhere(
                        [](QWidget* f) { return f->windowTitle() == QStringLiteral("信息："); },
                        [&](QWidget* f) {
                            failure = qobject_cast<QMessageBox*>(f)->text();
                            qobject_cast<QMessageBox*>(f)->button(QMessageBox::Ok)->click();
                        });
                    qobject_cast<QMessageBox*>(r)->button(QMessageBox::Ok)->click();
                });
            qobject_cast<QMessageBox*>(m)->button(QMessageBox::Yes)->click();
        });
    w->按钮_复制列表->click();
    EXPECT_TRUE(failure.contains(QStringLiteral("保持原样"))) << failure.toStdString();
    ASSERT_EQ(day("星期二").size(), 1u);
    EXPECT_EQ(day("星期二")[0].name, "旧的");
}

TEST_F(Copy, AnEmptyListSendsNothing) {
    w->组合框_星期几->setCurrentIndex(5);  // Friday holds nothing
    emit w->组合框_星期几->activated(5);
    settle();
    w->按钮_复制列表->click();
    tick("星期二");
    QString message;
    testing_support::AnswerModalWhere(
        [](QWidget* m) { return m->windowTitle() == QStringLiteral("复制前删除数据提示！"); },
        [&](QWidget* m) {
            testing_support::AnswerModalWhere(
                [](QWidget* r) { return r->windowTitle() == QStringLiteral("信息："); },
                [&](QWidget* r) {
                    message = qobject_cast<QMessageBox*>(r)->text();
                    qobject_cast<QMessageBox*>(r)->button(QMessageBox::Ok)->click();
                });
            qobject_cast<QMessageBox*>(m)->button(QMessageBox::Yes)->click();
        });
    w->按钮_复制列表->click();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(day("星期二").size(), 1u);
}

TEST_F(Copy, CrossSeasonCopiesIntoTheOtherSeasonWithTheShownDayAllowed) {
    editor.CrossSeasonMode = true;
    editor.OtherSeason = "冬令";
    w->按钮_复制列表->click();
    EXPECT_TRUE(w->选择框[1]->isEnabled());
    tick("星期一");
    QString title;
    testing_support::AnswerModalWhere(
        [](QWidget* m) { return m->windowTitle() == QStringLiteral("复制前删除数据提示！"); },
        [&](QWidget* m) {
            testing_support::AnswerModalWhere(
                [](QWidget* r) { return r->windowTitle() == QStringLiteral("不同时令复制提示"); },
                [&](QWidget* r) {
                    title = r->windowTitle();
                    qobject_cast<QMessageBox*>(r)->button(QMessageBox::Ok)->click();
                });
            qobject_cast<QMessageBox*>(m)->button(QMessageBox::Yes)->click();
        });
    w->按钮_复制列表->click();
    EXPECT_EQ(title, QStringLiteral("不同时令复制提示"));
    const auto rows = day("星期一", "冬令");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].season, "冬令");
}

TEST_F(Editor, SeasonAnnouncementReconnectsToTheNewSeason) {
    add("夏", 80000);
    add("冬", 80000, "星期三", "冬令");
    auto w = open();
    EXPECT_EQ(cell(*w, 1, 1), "夏");
    state.ActiveSeason = "冬令";
    w->编辑框_数据变动->setText(QStringLiteral("冬令"));
    EXPECT_TRUE(w->时钟1->isActive());
    waitForReconnect(*w);
    EXPECT_EQ(cell(*w, 1, 1), "冬");
    EXPECT_EQ(state.ListQuery, store::ListQuery("星期三", "冬令"));
}

TEST_F(Editor, SeasonButtonSwitchesTheShownSeasonAndCopiesStayInIt) {
    run.linkPlugin("seasonpick");
    run.writeFile("setup/pz.ini",
                  platform::Utf8ToGbk("[时令选择]\r\n时令列表=夏令#冬令\r\n[当前时令]\r\n时令名=夏令\r\n").value());
    add("夏", 80000);
    add("冬", 80000, "星期三", "冬令");
    editor.CrossSeasonMode = true;
    auto w = open();
    ASSERT_EQ(cell(*w, 1, 1), "夏");

    // In the plug-in's window: the second season, then the box that confirms it.
    testing_support::AnswerModalWhere(
        [](QWidget* m) { return m->findChild<QWidget*>(QStringLiteral("单选框1_2")) != nullptr; },
        [](QWidget* m) {
            testing_support::AnswerModalWhere(
                [](QWidget* box) { return qobject_cast<QMessageBox*>(box) != nullptr; },
                [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
            qobject_cast<QAbstractButton*>(m->findChild<QWidget*>(QStringLiteral("单选框1_2")))->click();
        });
    w->按钮_时令选择->click();
    waitForReconnect(*w);
    EXPECT_EQ(state.ActiveSeason, "冬令");
    EXPECT_FALSE(editor.CrossSeasonMode);
    EXPECT_EQ(store::ReadSetting(store::keys::kActiveSeason), "冬令");
    EXPECT_EQ(cell(*w, 1, 1), "冬");
    EXPECT_EQ(state.ListQuery, store::ListQuery("星期三", "冬令"));
}

}  // namespace
