// The rainy-day music list, shown by the real wetday library through the program's binding, on
// a real database; the grid driven by clicks and keys, the file dialog answered as an operator
// would answer it.

#include "chimeplan/scheduler/dll_binding.h"
#include "store/schedule_db.h"
#include "store/sql_statement.h"
#include "tests/support/modal.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Tone(const std::string& name) {
    return std::string(CHIMEPLAN_TONE_DIR) + "/" + name + ".mp3";
}

const QString kToneFolder = QDir(QString::fromUtf8(CHIMEPLAN_TONE_DIR)).absolutePath();

// The operator at the file dialog: each dialog that opens gets the next planned answer, a path
// typed into the name box and opened, or Cancel. A dialog nobody planned for is cancelled and
// counted.
class FileDialogOperator {
public:
    FileDialogOperator() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    void choose(const std::string& path) { plans_.push_back(path); }
    void cancel() { plans_.push_back(std::nullopt); }

    // Waits until `count` dialogs in all have been answered and the window has finished with the
    // last one.
    bool waitForAnswers(int count) {
        return QTest::qWaitFor([&] { return answered >= count; }, 10000);
    }

    int answered = 0;
    int unplanned = 0;
    std::vector<QString> folders;  // where each dialog opened

private:
    void answer() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        folders.push_back(dialog->directory().absolutePath());
        ++answered;
        if (plans_.empty()) {
            ++unplanned;
            dialog->reject();
            return;
        }
        const std::optional<std::string> plan = plans_.front();
        plans_.pop_front();
        if (!plan) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(*plan));
        QMetaObject::invokeMethod(dialog, "accept");
    }

    QTimer timer_;
    std::deque<std::optional<std::string>> plans_;
};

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
        bool ran = false;
        testing_support::AnswerModalWhere(
            [](QWidget* m) { return m->objectName() == QStringLiteral("RainMusicWindow"); },
            [&](QWidget* m) {
                ran = true;
                steps(*qobject_cast<QDialog*>(m));
                m->close();
            });
        binding.wetday();
        EXPECT_TRUE(ran) << "the window did not open";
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

    static void click(QDialog& w, int row) {
        QTableView* view = grid(w);
        const QModelIndex index = view->model()->index(row - 1, 0);
        ASSERT_TRUE(index.isValid()) << row;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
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

    // Lets everything already posted run (a cursor move that is due opens its dialog here).
    static void drain() { QCoreApplication::processEvents(); }

    testing_support::TempRunDirectory run;
    std::string db;
    store::SqlStatement sql;
    chimeplan::DllBinding binding;
    FileDialogOperator fileDialog;
};

TEST_F(RainList, OpensCentredWithItsControlsAndTheStoredList) {
    add(Tone("rain1"));
    add(Tone("rain2"));
    inWindow([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QString());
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
        EXPECT_EQ(fileDialog.answered, 0);
    });
}

TEST_F(RainList, MovingTheCursorOntoARowChoosesItsFile) {
    add(Tone("bell"));
    add(Tone("class"));
    add(Tone("break"));
    inWindow([&](QDialog& w) {
        fileDialog.choose(Tone("rain1"));
        click(w, 2);
        ASSERT_TRUE(fileDialog.waitForAnswers(1));
        EXPECT_EQ(stored(), (std::vector<std::string>{Tone("bell"), Tone("rain1"), Tone("break")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 2);

        // The cell that holds the cursor already: no dialog. Then a key moves on, and that
        // dialog opens in the folder of the file chosen before.
        click(w, 2);
        fileDialog.choose(Tone("rain2"));
        QTest::keyClick(grid(w), Qt::Key_Down);
        ASSERT_TRUE(fileDialog.waitForAnswers(2));
        EXPECT_EQ(fileDialog.unplanned, 0);
        EXPECT_EQ(fileDialog.folders[1], kToneFolder);
        EXPECT_EQ(stored(), (std::vector<std::string>{Tone("bell"), Tone("rain1"), Tone("rain2")}));
        EXPECT_EQ(cursorRow(w), 3);
    });

    // A fresh window forgets that folder: its dialog opens in the current one.
    inWindow([&](QDialog& w) {
        fileDialog.cancel();
        click(w, 3);
        ASSERT_TRUE(fileDialog.waitForAnswers(3));
        EXPECT_EQ(fileDialog.folders[2], QDir::currentPath());
        EXPECT_NE(fileDialog.folders[2], kToneFolder);
    });
}

TEST_F(RainList, CancellingTheDialogChangesNothing) {
    add(Tone("bell"));
    add(Tone("class"));
    inWindow([&](QDialog& w) {
        fileDialog.cancel();
        click(w, 2);
        ASSERT_TRUE(fileDialog.waitForAnswers(1));
        EXPECT_EQ(stored(), (std::vector<std::string>{Tone("bell"), Tone("class")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 2);
    });
    EXPECT_EQ(stored(), (std::vector<std::string>{Tone("bell"), Tone("class")}));
}

TEST_F(RainList, TypedPathIsSavedAtTheNextCursorMove) {
    add(Tone("bell"));
    add(Tone("class"));
    inWindow([&](QDialog& w) {
        typeInto(w, 1, "/共享/雨天/雨声.mp3");
        fileDialog.choose(Tone("rain1"));
        click(w, 2);
        ASSERT_TRUE(fileDialog.waitForAnswers(1));
        EXPECT_EQ(stored(), (std::vector<std::string>{"/共享/雨天/雨声.mp3", Tone("rain1")}));
        EXPECT_EQ(shown(w), stored());
    });
}

TEST_F(RainList, ClosingTheWindowSavesWhatIsStillPending) {
    add(Tone("bell"));
    add(Tone("class"));
    // A value handed to the grid, and one still in the open cell editor.
    inWindow([&](QDialog& w) {
        grid(w)->model()->setData(grid(w)->model()->index(1, 0),
                                  QString::fromStdString(Tone("rain1")));
        EXPECT_EQ(stored()[1], Tone("class"));
    });
    EXPECT_EQ(stored(), (std::vector<std::string>{Tone("bell"), Tone("rain1")}));

    inWindow([&](QDialog& w) { typeInto(w, 1, Tone("rain2")); });
    EXPECT_EQ(stored(), (std::vector<std::string>{Tone("rain2"), Tone("rain1")}));
    EXPECT_EQ(fileDialog.answered, 0);
}

TEST_F(RainList, AddsAndDeletesRows) {
    add(Tone("bell"));
    add(Tone("class"));
    add(Tone("break"));
    inWindow([&](QDialog& w) {
        // A typed path is saved before the new row is shown.
        grid(w)->model()->setData(grid(w)->model()->index(0, 0),
                                  QString::fromStdString(Tone("long")));
        press(w, "按钮_添加一行");
        EXPECT_EQ(stored(),
                  (std::vector<std::string>{Tone("long"), Tone("class"), Tone("break"), ""}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(cursorRow(w), 1);

        fileDialog.choose(Tone("rain2"));
        click(w, 4);
        ASSERT_TRUE(fileDialog.waitForAnswers(1));
        EXPECT_EQ(stored().back(), Tone("rain2"));
        EXPECT_EQ(shown(w).back(), Tone("rain2"));

        // The third row goes at once; the shown list loses it without a reload or a dialog.
        fileDialog.cancel();
        click(w, 3);
        ASSERT_TRUE(fileDialog.waitForAnswers(2));
        press(w, "按钮_删除一行");
        drain();
        EXPECT_EQ(stored(), (std::vector<std::string>{Tone("long"), Tone("class"), Tone("rain2")}));
        EXPECT_EQ(shown(w), stored());
        EXPECT_EQ(fileDialog.answered, 2);
    });
}

TEST_F(RainList, AnEditedListComesBackInIdOrder) {
    // Ids out of the order of insertion; the window shows the table by id, and an edit keeps
    // each row in its place.
    const std::pair<std::int64_t, std::string> rows[] = {
        {7, Tone("break")}, {3, Tone("bell")}, {5, Tone("class")}};
    for (const auto& [id, path] : rows)
        ASSERT_TRUE(sql.execute("insert into 表_雨天音乐 (id,文件路径) values (?,?)", {id, path}));
    inWindow([&](QDialog& w) {
        EXPECT_EQ(shown(w), (std::vector<std::string>{Tone("bell"), Tone("class"), Tone("break")}));
        fileDialog.choose(Tone("rain1"));
        click(w, 2);
        ASSERT_TRUE(fileDialog.waitForAnswers(1));
        EXPECT_EQ(shown(w), (std::vector<std::string>{Tone("bell"), Tone("rain1"), Tone("break")}));
        EXPECT_EQ(shown(w), stored());
    });
}

}  // namespace
