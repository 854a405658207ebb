// The rainy-day music list, shown by the real wetday library through the program's binding, on
// a real database; the grid driven by clicks and keys, the file dialog answered as an operator
// would answer it.

#include "chimeplan/scheduler/dll_binding.h"
#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "tests/plugins/outsider.h"
#include "tests/support/modal.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/tones.h"
#include "tests/support/window_checks.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::TonePath;

const QString kToneFolder = QDir(QString::fromUtf8(CHIMEPLAN_TONE_DIR)).absolutePath();

class RainList : public ::testing::Test {
protected:
    RainList() {
        db = run.createScheduleDatabase().string();
        run.linkPlugin("wetday");
        EXPECT_TRUE(sql.open(db));
        binding.fill();
    }

    void add(const std::string& path) {
        ASSERT_TRUE(sql.execute("insert into 表_雨天音乐 (文件路径) values (?)", {path}));
    }

    // The table as the schedule pass would find it, in id order.
    std::vector<std::string> stored() {
        store::ScheduleDb connection;
        EXPECT_TRUE(connection.open(db));
        store::RecordSet rs;
        rs.bind(&connection);
        EXPECT_TRUE(rs.open("select 文件路径 from 表_雨天音乐 order by id"));
        std::vector<std::string> paths;
        for (; !rs.pastLastRow(); rs.moveNext())
            paths.push_back(rs.readText(0));
        return paths;
    }

    // Calls the export; the steps run in its window, which is then closed as the operator closes
    // it. Returns when the export has returned.
    void inWindow(const std::function<void(QDialog&)>& steps) {
        modals.onNamed(QStringLiteral("RainMusicWindow"), [&](QWidget* m) {
            steps(*qobject_cast<QDialog*>(m));
            m->close();
        });
        binding.wetday();
    }

    static QTableView* grid(QDialog& w) {
        return w.findChild<QTableView*>(QStringLiteral("表格1"));
    }

    static std::vector<std::string> shown(QDialog& w) {
        const QAbstractItemModel* model = grid(w)->model();
        std::vector<std::string> paths;
        for (int r = 0; r < model->rowCount(); ++r)
            paths.push_back(model->index(r, 0).data().toString().toStdString());
        return paths;
    }

    static int cursorRow(QDialog& w) { return grid(w)->currentIndex().row() + 1; }

    static void click(QDialog& w, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTableView* view = grid(w);
        const QModelIndex index = view->model()->index(row - 1, 0);
        ASSERT_TRUE(index.isValid()) << row;
        QTest::mouseClick(view->viewport(), button, {}, view->visualRect(index).center());
    }

    static void press(QDialog& w, const char* name) {
        w.findChild<QPushButton*>(QString::fromUtf8(name))->click();
    }

    // Opens the grid's own editor on a row and types into it, leaving it open.
    static void typeInto(QDialog& w, int row, const std::string& text) {
        QTableView* view = grid(w);
        view->edit(view->model()->index(row - 1, 0));
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromStdString(text));
    }

    // The next file dialog gets the answer planned on this (the window opens one dialog object
    // again and again; each opening takes the next plan).
    testing_support::ModalAnswers& nextFileDialog() { return modals; }

    // Waits until the planned dialog has been answered and the window has finished with it;
    // keeps the folder it opened in.
    bool dialogAnswered() {
        const bool answered = QTest::qWaitFor(
            [&] {
                QWidget* modal = QApplication::activeModalWidget();
                return modals.folders().size() > static_cast<qsizetype>(folders.size()) && modal &&
                       modal->objectName() == QStringLiteral("RainMusicWindow");
            },
            10000);
        if (answered) folders.push_back(modals.folders().back());
        return answered;
    }

    // Lets everything already posted run (a cursor move that is due opens its dialog here).
    static void drain() { QCoreApplication::processEvents(); }

    testing_support::TempRunDirectory run;
    std::string db;
    store::SqlStatement sql;
    chimeplan::DllBinding binding;
    // The window of a test (and its message boxes); a window nobody planned for fails the test.
    testing_support::ModalAnswers modals;
    std::vector<QString> folders;  // where each answered file dialog opened
};

TEST_F(RainList, OpensCentredWithItsControlsAndTheStoredList) {
    add(TonePath("rain1"));
    add(TonePath("rain2"));
    inWindow([&](QDialog& w) {
        // No title: a blank one, since the platform shows the program's name for an empty one.
        EXPECT_FALSE(w.windowTitle().isEmpty());
        EXPECT_TRUE(w.windowTitle().trimmed().isEmpty()) << w.windowTitle().toStdString();
        EXPECT_EQ(w.size(), QSize(542, 315));
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        // Centred as a whole, frame included (to Qt's rounding of the halves).
        const QPoint offCentre = w.frameGeometry().center() -
                                 QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
        const struct {
            const char* name;
            QRect place;
            const char* text;
        } controls[] = {
            {"表格1", {8, 8, 520, 224}, nullptr},
            {"图片框1", {5, 236, 56, 56}, nullptr},
            {"标签1", {70, 256, 240, 24}, "说明：雨天音乐随机播放一首。"},
            {"按钮_添加一行", {408, 248, 56, 32}, "添加一行"},
            {"按钮_删除一行", {472, 248, 56, 32}, "删除一行"},
        };
        for (const auto& c : controls) {
            auto* widget = w.findChild<QWidget*>(QString::fromUtf8(c.name));
            ASSERT_NE(widget, nullptr) << c.name;
            EXPECT_EQ(widget->geometry(), c.place) << c.name;
            if (!c.text) continue;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
            if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
        }
        testing_support::ExpectControlsInsideWindow(&w);
        testing_support::ExpectTextsShowInFull(&w);
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("图片框1"))->pixmap().size(), QSize(48, 48));
        EXPECT_EQ(grid(w)->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("文件路径"));
        EXPECT_EQ(shown(w), stored());
        // Opening puts the cursor on the first cell; that is no move, so no dialog opens, also
        // when the grid gets the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        grid(w)->setFocus(Qt::OtherFocusReason);
        drain();
        EXPECT_EQ(cursorRow(w), 1);
    });
}

TEST_F(RainList, MovingTheCursorOntoARowChoosesItsFile) {
    add(TonePath("bell"));
    add(TonePath("class"));
    add(TonePath("break"));
    inWindow([&](QDialog& w) {
        nextFileDialog().chooseFile(TonePath("rain1"));
        click(w, 2);
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("bell"), TonePath("rain1"),
                                                      TonePath("break")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 2);

        // The cell that holds the cursor already: no dialog.
        click(w, 2);
        drain();
        // Then a key moves on, and that dialog opens in the folder of the file chosen before.
        nextFileDialog().chooseFile(TonePath("rain2"));
        QTest::keyClick(grid(w), Qt::Key_Down);
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(folders.at(1), kToneFolder);
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("bell"), TonePath("rain1"),
                                                      TonePath("rain2")}));
        EXPECT_EQ(cursorRow(w), 3);
    });

    // A fresh window forgets that folder: its dialog opens in the current one.
    inWindow([&](QDialog& w) {
        nextFileDialog().cancelFile();
        click(w, 3);
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(folders.at(2), QDir::currentPath());
        EXPECT_NE(folders.at(2), kToneFolder);
    });
}

// Only the left button moves the cursor; a right or middle click on another row asks for no
// file and leaves the cursor where it was.
TEST_F(RainList, OtherMouseButtonsDoNothing) {
    add(TonePath("bell"));
    add(TonePath("class"));
    add(TonePath("break"));
    inWindow([&](QDialog& w) {
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            click(w, 3, button);
            QTest::mouseDClick(grid(w)->viewport(), button, {},
                               grid(w)->visualRect(grid(w)->model()->index(2, 0)).center());
            drain();
            EXPECT_EQ(cursorRow(w), 1) << button;
        }
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("bell"), TonePath("class"),
                                                      TonePath("break")}));
    });
}

TEST_F(RainList, CancellingTheDialogChangesNothing) {
    add(TonePath("bell"));
    add(TonePath("class"));
    inWindow([&](QDialog& w) {
        nextFileDialog().cancelFile();
        click(w, 2);
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("bell"), TonePath("class")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 2);
    });
    EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("bell"), TonePath("class")}));
}

TEST_F(RainList, TypedPathIsSavedAtTheNextCursorMove) {
    add(TonePath("bell"));
    add(TonePath("class"));
    inWindow([&](QDialog& w) {
        typeInto(w, 1, "/共享/雨天/雨声.mp3");
        nextFileDialog().chooseFile(TonePath("rain1"));
        click(w, 2);
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(stored(), (std::vector<std::string>{"/共享/雨天/雨声.mp3", TonePath("rain1")}));
        EXPECT_EQ(shown(w), stored());
    });
}

TEST_F(RainList, ClosingTheWindowSavesWhatIsStillPending) {
    add(TonePath("bell"));
    add(TonePath("class"));
    // A value handed to the grid, and one still in the open cell editor.
    inWindow([&](QDialog& w) {
        grid(w)->model()->setData(grid(w)->model()->index(1, 0),
                                  QString::fromStdString(TonePath("rain1")));
        EXPECT_EQ(stored()[1], TonePath("class"));
    });
    EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("bell"), TonePath("rain1")}));

    inWindow([&](QDialog& w) { typeInto(w, 1, TonePath("rain2")); });
    EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("rain2"), TonePath("rain1")}));
}

TEST_F(RainList, AddsAndDeletesRows) {
    add(TonePath("bell"));
    add(TonePath("class"));
    add(TonePath("break"));
    inWindow([&](QDialog& w) {
        // A typed path is saved before the new row is shown; the new row asks for its file at
        // once, with the cursor on it.
        grid(w)->model()->setData(grid(w)->model()->index(0, 0),
                                  QString::fromStdString(TonePath("long")));
        nextFileDialog().chooseFile(TonePath("rain2"));
        press(w, "按钮_添加一行");
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("long"), TonePath("class"),
                                                      TonePath("break"), TonePath("rain2")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 4);

        // The third row goes at once; the shown list loses it without a reload or a dialog.
        nextFileDialog().cancelFile();
        click(w, 3);
        ASSERT_TRUE(dialogAnswered());
        press(w, "按钮_删除一行");
        drain();
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("long"), TonePath("class"),
                                                      TonePath("rain2")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 3);  // the grid keeps a cursor cell, on the row that took its place
    });
}

// In an empty list the new row is the only one and holds the cursor, so no click could move the
// cursor onto it: its file is asked for right after 添加一行. Cancelled, the row stays empty.
TEST_F(RainList, TheNewRowOfAnEmptyListAsksForItsFile) {
    inWindow([&](QDialog& w) {
        nextFileDialog().chooseFile(TonePath("rain1"));
        press(w, "按钮_添加一行");
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(stored(), std::vector<std::string>{TonePath("rain1")});
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 1);

        nextFileDialog().cancelFile();
        press(w, "按钮_添加一行");
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(stored(), (std::vector<std::string>{TonePath("rain1"), ""}));
        EXPECT_EQ(cursorRow(w), 2);
    });
}

// An account outside the data's group opens the window on a list it may read but not write: it
// sees the stored list, and each change it tries is told that it was not kept, naming the
// database file and how to get access. Choosing a row asks for no file that could not be saved:
// the window says the list cannot be changed instead. Nothing is written.
TEST_F(RainList, AnAccountThatMayOnlyReadIsToldEachChangeIsNotKept) {
    add(TonePath("bell"));
    add(TonePath("class"));
    // No connection of a group member stays open: the folder holds the database file alone.
    sql.close();
    const std::vector<std::string> before = stored();
    const std::string file = std::filesystem::canonical(db).string();
    constexpr const char* kLocked = "雨天音乐列表只能查看，不能修改。\n";
    constexpr const char* kNotSaved = "雨天音乐列表的修改没有保存。\n";
    std::vector<std::string> texts;
    // Waits until the window has told `count` messages in this case.
    auto told = [&texts](std::size_t count) {
        return QTest::qWaitFor([&] { return texts.size() >= count; }, 10000);
    };
    const struct {
        const char* what;
        std::function<void(QDialog&)> act;
        std::vector<const char*> leads;  // the first line of each message, in order
    } cases[] = {
        {"add a row", [](QDialog& w) { press(w, "按钮_添加一行"); }, {"没有添加新行。\n"}},
        {"choose a row",
         [&](QDialog& w) {
             click(w, 2);
             EXPECT_TRUE(told(1));
         },
         {kLocked}},
        {"delete the chosen row",
         [&](QDialog& w) {
             click(w, 2);
             ASSERT_TRUE(told(1));
             EXPECT_EQ(cursorRow(w), 2);
             press(w, "按钮_删除一行");
             EXPECT_TRUE(told(2));
         },
         {kLocked, "没有删除这一行。\n"}},
        {"a typed path at a cursor move",
         [&](QDialog& w) {
             typeInto(w, 1, TonePath("rain1"));
             click(w, 2);
             EXPECT_TRUE(told(1));
         },
         {kNotSaved}},
        {"a typed path at closing",
         [](QDialog& w) { typeInto(w, 1, TonePath("rain1")); },
         {kNotSaved}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        texts.clear();
        {
            plugin_testing::WritesLocked locked(run.path(), {run / "db", db});
            plugin_testing::Outsider outsider;
            for (std::size_t i = 0; i < c.leads.size(); ++i)
                modals.on<QMessageBox>([&texts](QMessageBox* box) {
                    texts.push_back(box->text().toStdString());
                    EXPECT_EQ(box->textFormat(), Qt::PlainText);
                    box->button(QMessageBox::Ok)->click();
                });
            inWindow([&](QDialog& w) {
                EXPECT_EQ(shown(w), before);
                c.act(w);
            });
            EXPECT_TRUE(modals.waitUntilAnswered());
        }
        EXPECT_EQ(texts.size(), c.leads.size());
        for (std::size_t i = 0; i < std::min(texts.size(), c.leads.size()); ++i) {
            EXPECT_EQ(texts[i].rfind(c.leads[i], 0), 0u) << texts[i];
            EXPECT_NE(texts[i].find(file), std::string::npos) << texts[i];
            EXPECT_NE(texts[i].find("adduser"), std::string::npos) << texts[i];
        }
        EXPECT_EQ(stored(), before);
    }
}

TEST_F(RainList, AnEditedListComesBackInIdOrder) {
    // Ids out of the order of insertion; the window shows the table by id, and an edit keeps
    // each row in its place.
    const std::pair<std::int64_t, std::string> rows[] = {
        {7, TonePath("break")}, {3, TonePath("bell")}, {5, TonePath("class")}};
    for (const auto& [id, path] : rows)
        ASSERT_TRUE(sql.execute("insert into 表_雨天音乐 (id,文件路径) values (?,?)", {id, path}));
    inWindow([&](QDialog& w) {
        EXPECT_EQ(shown(w), (std::vector<std::string>{TonePath("bell"), TonePath("class"),
                                                      TonePath("break")}));
        nextFileDialog().chooseFile(TonePath("rain1"));
        click(w, 2);
        ASSERT_TRUE(dialogAnswered());
        EXPECT_EQ(shown(w), (std::vector<std::string>{TonePath("bell"), TonePath("rain1"),
                                                      TonePath("break")}));
        EXPECT_EQ(shown(w), stored());
    });
}

}  // namespace
