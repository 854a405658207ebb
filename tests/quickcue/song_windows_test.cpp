// AddSongWindow and EditSongWindow on a real player database and real files: the file dialog,
// the missing-input test, the short name's limit, adding, changing, and the names that cannot
// be stored.

#include "platform/write_access.h"
#include "quickcue/add_song_window.h"
#include "quickcue/edit_song_window.h"
#include "quickcue/message_box.h"
#include "quickcue/player_program.h"
#include "quickcue/player_window.h"
#include "tests/quickcue/quickcue_testing.h"
#include "tests/support/modal.h"
#include "tests/support/reader_account.h"
#include "tests/support/window_checks.h"

#include <sqlite3.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using platform::audio::CapturingOutput;
using quickcue::AddSongWindow;
using quickcue::ClipRow;
using quickcue::EditSongWindow;
using quickcue::PlayerProgram;
using quickcue::PlayerWindow;
using quickcue_testing::Control;
using quickcue_testing::CutTexts;
using quickcue_testing::FileBytes;
using quickcue_testing::ModeOf;
using quickcue_testing::TonePath;
using testing_support::ModalAnswers;

// Types the text key by key, as the operator (or an input method) does.
void Type(QLineEdit* box, const QString& text) {
    // Each UTF-16 unit goes in as its own key event carrying that text, so the box's editing rules
    // run after every character instead of once for a whole string, as they would with setText.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Chooses the clip of that row (from 0) in EditSongWindow's list, as a click on it does.
void ChooseClip(const QWidget& window, int row) {
    // Making the item current is what the window reacts to here; when the window's list already
    // has that item current nothing changes, which is why one test clears the current item before
    // choosing row 0 again.
    auto* list = Control<QTreeWidget>(window, "超级列表框1");
    list->setCurrentItem(list->topLevelItem(row));
}

// Every file and folder below the given folder, as paths relative to it, so folders such as
// "music" appear too; an empty folder gives an empty list.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    // Sorted so that comparisons do not depend on the order the directory iterator happens to
    // return.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps one connection, db, open on the program folder's database; the windows under test are
// built on it, and library() replaces the whole library around it.
class SongWindowTest : public quickcue_testing::PlayerFolder {
protected:
    // A fresh library: the rows, and the tone files of the music folder.
    void library(const std::vector<Row>& rows,
                 const std::vector<std::pair<std::string, std::string>>& music) {
        // The connection is closed before the database file is removed and reopened only once the
        // new rows are written, so the windows always see the library of the current case.
        db.close();
        fs::remove(files.database());
        // The music folder is emptied and made again, so files left by an earlier case never count
        // in the next one.
        fs::remove_all(folder() / "music");
        fs::create_directories(folder() / "music");
        createDatabase(rows);
        for (const auto& [tone, name] : music)
            putInMusic(tone, name);
        // Reopened last, after createDatabase has written the rows through its own connection.
        ASSERT_TRUE(db.open(files.database()));
    }

    // The connection handed to the windows; library() closes and reopens it, so a window must be
    // built after library() is called.
    quickcue::PlayerDatabase db;
};

// Both windows as the operator sees them: a fixed size, every control inside the window, every
// text in full and as it should read.
TEST_F(SongWindowTest, BothWindowsShowEveryControlAndText) {
    library({}, {});
    // Checks one window: its title, a fixed size, every control inside it, no text cut, and each
    // named control reading as expected.
    const auto check = [](QDialog& w, const char* title,
                          const std::vector<std::pair<const char*, const char*>>& texts) {
        SCOPED_TRACE(title);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(title));
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        // Shown before the geometry and text checks, so that they run on the window as the
        // operator sees it.
        w.show();
        testing_support::ExpectControlsInsideWindow(&w);
        testing_support::ExpectTextsShowInFull(&w);
        EXPECT_EQ(CutTexts(w), std::vector<std::string>());
        for (const auto& [name, text] : texts) {
            SCOPED_TRACE(name);
            auto* widget = Control<QWidget>(w, name);
            ASSERT_NE(widget, nullptr);
            // Read from whichever of the three kinds the control is; a control of any other kind
            // leaves the text empty, which only an expected empty text matches.
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
            if (auto* button = qobject_cast<QPushButton*>(widget)) shown = button->text();
            if (auto* box = qobject_cast<QLineEdit*>(widget)) shown = box->text();
            EXPECT_EQ(shown, QString::fromUtf8(text));
        }
    };
    // The controls both windows share; only the confirm button differs between adding and
    // changing.
    const std::vector<std::pair<const char*, const char*>> shared = {
        {"标签1", "简称："},
        {"编辑框_简称", ""},
        {"标签3", "说明：简称 最多四个汉字或是8个字符"},
        {"标签2", "全称："},
        {"编辑框_全称", ""},
        {"标签4", "调用名称："},
        {"标签_调用时的名称", ""},
        {"按钮_重新选择音乐", "重新选择音乐"},
        {"按钮_销毁", "关闭"},
    };
    // Built without a file choice, so the name boxes and the name label start empty.
    AddSongWindow add(db, files);
    auto texts = shared;
    texts.push_back({"按钮_确定添加", "确定添加"});
    check(add, "添加歌曲", texts);

    EditSongWindow edit(db, files);
    texts = shared;
    texts.push_back({"按钮_确定修改", "确定修改"});
    check(edit, "修改歌曲", texts);
    EXPECT_NE(Control<QTreeWidget>(edit, "超级列表框1"), nullptr);
}

TEST_F(SongWindowTest, NamesThatLookLikeMarkupShowAsWritten) {
    // Both the file name and the short name look like HTML markup and entities; no music file is
    // needed to show them.
    library({{"<b>粗</b>&amp;.mp3", "<i>&lt;"}}, {});
    EditSongWindow w(db, files);
    w.show();
    ChooseClip(w, 0);
    EXPECT_EQ(Control<QLabel>(w, "标签_调用时的名称")->text(),
              QStringLiteral("<b>粗</b>&amp;.mp3"));
    // Every label in plain text, so a name such as "<b>粗</b>" is never drawn bold or its entity
    // turned into '&'.
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    // A message naming a file shows the name as written too.
    ModalAnswers answers;
    // Starts at RichText so that the check fails when no message box appears at all.
    Qt::TextFormat format = Qt::RichText;
    answers.on<QMessageBox>([&](QMessageBox* box) {
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    // With no current item, the confirm button raises a message; the handler records its text
    // format and presses Ok.
    Control<QTreeWidget>(w, "超级列表框1")->setCurrentItem(nullptr);
    Control<QPushButton>(w, "按钮_确定修改")->click();
    EXPECT_EQ(format, Qt::PlainText);
}

// Files the song windows put into the music folder: the operators share the folder through their
// group, so every clip may be replaced by the next operator, whatever mode its source had.
TEST_F(SongWindowTest, CopiedClipsAreGroupWritable) {
    // One stored clip whose file lies in the music folder; the source copied in below lies outside
    // it.
    library({{"bell.mp3", "铃"}}, {{"bell", "bell.mp3"}});
    const std::string own = ownFile("class", "class.mp3");
    // The source is rw------- (0600), so the mode of the copy cannot come from the source.
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write);  // rw-------
    // The existing music file is rw-r--r-- (0644), which the change below must not keep either.
    fs::permissions(music("bell.mp3"), fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);

    AddSongWindow add(db, files);
    add.show();
    Control<QLineEdit>(add, "编辑框_全称")->setText(QString::fromStdString(own));
    Control<QLineEdit>(add, "编辑框_简称")->setText(QStringLiteral("上课"));
    ModalAnswers answers;
    answers.press();
    Control<QPushButton>(add, "按钮_确定添加")->click();
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("添加成功!")});
    // 0664 is rw-rw-r--: group-writable although the source was 0600.
    EXPECT_EQ(ModeOf(music("class.mp3")), 0664u);

    // A change that replaces a file of the folder (rw-r--r--) by the operator's own.
    const std::string rain = ownFile("rain1", "bell.mp3");
    fs::permissions(rain, fs::perms::owner_read | fs::perms::owner_write);
    EditSongWindow edit(db, files);
    edit.show();
    ChooseClip(edit, 0);
    // Queued before the click, so the file dialog the button opens is answered with this path.
    answers.chooseFile(rain);
    Control<QPushButton>(edit, "按钮_重新选择音乐")->click();
    answers.press();
    Control<QPushButton>(edit, "按钮_确定修改")->click();
    EXPECT_EQ(answers.messages().last(), QStringLiteral("修改成功!"));
    EXPECT_EQ(FileBytes(music("bell.mp3")), FileBytes(TonePath("rain1")));
    // The replaced file has the copy's mode 0664, not the 0644 the old file had.
    EXPECT_EQ(ModeOf(music("bell.mp3")), 0664u);
}

// An operator outside the data's group may play the clips but not change them. In the
// installation the program folder holds links to the shared data; the message names the real
// file or folder and how to get the right to write it, and nothing is stored.
TEST_F(SongWindowTest, AWriteRefusedForLackOfPermissionSaysWhyAndHowToFixIt) {
    enum class Refusing { kDatabase, kMusicFolder };
    enum class Window { kAdd, kEdit };
    struct Case {
        const char* label;
        Refusing refusing;
        Window window;
    };
    const Case cases[] = {
        {"add, database", Refusing::kDatabase, Window::kAdd},
        {"add, music folder", Refusing::kMusicFolder, Window::kAdd},
        {"change, database", Refusing::kDatabase, Window::kEdit},
        {"change to a new file, music folder", Refusing::kMusicFolder, Window::kEdit},
    };
    // Each case builds the shared data afresh, so one case's permissions and links never carry
    // over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Closed first because the database path below is removed and turned into a link.
        db.close();
        // The shared data, and links to it in the program folder.
        const fs::path data = run / "data";
        fs::remove_all(data);
        fs::remove(folder() / "mdb.mdb");
        fs::remove_all(folder() / "music");
        fs::create_directories(data / "music");
        ASSERT_TRUE(quickcue::CreatePlayerDatabase((data / "mdb.mdb").string()));
        {
            quickcue::PlayerDatabase shared;
            ASSERT_TRUE(shared.open((data / "mdb.mdb").string()));
            ASSERT_TRUE(shared.insertClip("bell.mp3", "铃"));
        }
        fs::copy_file(TonePath("bell"), data / "music" / "bell.mp3");
        // The program folder reaches the data only through these links, so the window writes
        // through them while the message has to name the real target.
        fs::create_symlink(data / "mdb.mdb", folder() / "mdb.mdb");
        fs::create_symlink(data / "music", folder() / "music");
        const std::string own = ownFile("class", "class.mp3");

        // Everyone may read; only the refusing part is closed to writes by others.
        constexpr fs::perms kOpenFolder = fs::perms::all;
        // Closed to the owner too, for a run that is not root's (root writes anyway).
        constexpr fs::perms kClosedFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec;
        constexpr fs::perms kOpenFile = fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::group_write |
                                        fs::perms::others_read | fs::perms::others_write;
        constexpr fs::perms kClosedFile =
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        // All four folders are opened to everyone (0777) so the outsider can reach the files; only
        // the part chosen by the case is closed below.
        for (const fs::path& open : {run.path(), folder(), run / "own", data})
            fs::permissions(open, kOpenFolder);
        const bool databaseRefuses = c.refusing == Refusing::kDatabase;
        // Exactly one part refuses: for kDatabase the database file is r--r--r-- and the music
        // folder open; otherwise the database is rw for all and the music folder r-x for all.
        fs::permissions(data / "mdb.mdb", databaseRefuses ? kClosedFile : kOpenFile);
        fs::permissions(data / "music", databaseRefuses ? kOpenFolder : kClosedFolder);
        // Resolved through any links in the run path, since the expected advice names the real
        // file or folder.
        const fs::path refused = fs::canonical(databaseRefuses ? data / "mdb.mdb" : data / "music");

        // The lambda's string is read back through result(): empty when the outsider got the
        // expected message, otherwise what went differently.
        testing_support::ReaderAccount outsider([&](testing_support::ReaderAccount&) {
            quickcue::PlayerDatabase outsiders;
            outsiders.open(files.database());
            ModalAnswers answers;
            std::unique_ptr<quickcue::SongWindow> w;
            if (c.window == Window::kAdd) {
                auto add = std::make_unique<AddSongWindow>(outsiders, files);
                Control<QLineEdit>(*add, "编辑框_全称")->setText(QString::fromStdString(own));
                Control<QLineEdit>(*add, "编辑框_简称")->setText(QStringLiteral("上课"));
                w = std::move(add);
            } else {
                auto edit = std::make_unique<EditSongWindow>(outsiders, files);
                // An empty list means the outsider could not even read the clips, and the case
                // reports that instead of clicking on nothing.
                if (Control<QTreeWidget>(*edit, "超级列表框1")->topLevelItemCount() == 0)
                    return std::string("no list");
                ChooseClip(*edit, 0);
                Control<QLineEdit>(*edit, "编辑框_简称")->setText(QStringLiteral("上课"));
                // For the database case only the short name changes; for the music folder case a
                // new file is chosen, so the change has to copy into the closed folder.
                if (!databaseRefuses)
                    Control<QLineEdit>(*edit, "编辑框_全称")->setText(QString::fromStdString(own));
                w = std::move(edit);
            }
            w->show();
            // Queued before the click, so the single message the click raises is answered and
            // recorded.
            answers.press();
            // The window is held as the common SongWindow; the cast picks the confirm button of
            // whichever kind it is.
            if (auto* add = qobject_cast<AddSongWindow*>(w.get()))
                Control<QPushButton>(*add, "按钮_确定添加")->click();
            if (auto* edit = qobject_cast<EditSongWindow*>(w.get()))
                Control<QPushButton>(*edit, "按钮_确定修改")->click();
            // The expected text is the failure message, a newline, then the advice for the refused
            // path.
            const QString expected =
                QString::fromUtf8(c.window == Window::kAdd ? quickcue::messages::kAddFailed
                                                           : quickcue::messages::kChangeFailed) +
                QLatin1Char('\n') +
                QString::fromStdString(platform::PermissionAdvice(refused.string()));
            // value(0) gives an empty string when no message came, so that case also shows up as
            // told otherwise.
            const QString message = answers.messages().value(0);
            return message == expected ? std::string() : "told otherwise: " + message.toStdString();
        });
        const std::string outcome = outsider.result();

        // Both parts are opened again before the checks, so the fixture can read the database and
        // the next case can remove the data.
        for (const fs::path& open : {data / "music", data / "mdb.mdb"})
            fs::permissions(open, kOpenFolder);
        EXPECT_EQ(outcome, "") << "the outsider was not told why";
        // Only the first row remains, with its original short name: nothing was stored.
        EXPECT_EQ(storedClips(), (std::vector<ClipRow>{{1, "bell.mp3", "铃"}}));
        // No file was copied into the music folder.
        EXPECT_EQ(FilesIn(data / "music"), std::vector<std::string>{"bell.mp3"});
    }
}

TEST_F(SongWindowTest, CancellingTheFirstChoiceClosesTheAddWindow) {
    // A home folder of the test's own: the dialog opens in its documents folder, and in the home
    // folder itself when the documents folder the desktop names does not exist (never in the
    // program folder, the player's working directory).
    const fs::path home = run / "home";
    // Set as XDG_CONFIG_HOME, where the desktop's user-dirs.dirs is looked up.
    const fs::path config = run / "config";
    // The environment and working directory are saved here and put back after the cases.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const fs::path oldWorkingDirectory = fs::current_path();
    // The working directory is the program folder, so a dialog opening there would be told apart
    // from the expected folders.
    fs::current_path(folder());
    struct Case {
        const char* label;
        const char* userDirs;  // the desktop's user-dirs.dirs, if any
        fs::path documents;    // made before the window opens, if not empty
        fs::path opensIn;
    };
    const Case cases[] = {
        {"the usual documents folder", nullptr, home / "Documents", home / "Documents"},
        {"a documents folder of the desktop's", "XDG_DOCUMENTS_DIR=\"$HOME/学校/文档\"\n",
         home / "学校" / "文档", home / "学校" / "文档"},
        {"the desktop's documents folder is missing",
         "XDG_DOCUMENTS_DIR=\"$HOME/学校/文档\"\n",
         {},
         home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh home for each case; the documents folder is made only when the case names one.
        fs::remove_all(home);
        fs::remove_all(config);
        fs::create_directories(home);
        if (!c.documents.empty()) fs::create_directories(c.documents);
        // Only the desktop cases write user-dirs.dirs; the first case has none and falls back to
        // the usual Documents folder.
        if (c.userDirs) {
            fs::create_directories(config);
            std::ofstream(config / "user-dirs.dirs") << c.userDirs;
        }
        // Set before the program starts, so the dialog takes these folders.
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));

        library({}, {});
        PlayerProgram program(folder().string(), CapturingOutput(capture));
        program.start();
        QString objectName;
        QStringList filters;
        QString directory;
        ModalAnswers answers;
        // The handler records the dialog's name, filters and folder, then cancels it, as the
        // operator does.
        answers.on<QFileDialog>([&](QFileDialog* dialog) {
            objectName = dialog->objectName();
            filters = dialog->nameFilters();
            directory = dialog->directory().absolutePath();
            dialog->reject();
        });
        // Returns once the dialog is cancelled: the add window never stays open.
        Control<QPushButton>(*program.window(), "按钮_添加歌曲")->click();
        // Blocks until the handler has run, so the checks below see what it recorded.
        answers.waitUntilAnswered();

        EXPECT_EQ(objectName, QStringLiteral("通用对话框1"));
        EXPECT_EQ(filters, QStringList{QStringLiteral("mp3（*.mp3） (*.mp3)")});
        EXPECT_EQ(directory, QString::fromStdString(c.opensIn.string()));
        // Opening and cancelling the dialog leaves the working directory where it was.
        EXPECT_EQ(fs::current_path(), folder());
        EXPECT_TRUE(storedClips().empty());
        EXPECT_TRUE(FilesIn(folder() / "music").empty());
    }
    fs::current_path(oldWorkingDirectory);
    qputenv("HOME", oldHome);
    // An unset variable is removed again rather than set to an empty value, which isNull tells
    // apart from an empty one.
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

TEST_F(SongWindowTest, AddKeepsTheFirstFileWhenTheSecondChoiceIsCancelled) {
    // The music folder already has a bell.mp3, which the added one replaces.
    library({}, {{"class", "bell.mp3"}});
    // The chosen file has the same name as the music folder's bell.mp3 but the other tone, so the
    // check at the end shows the replacement.
    const std::string bell = ownFile("bell", "bell.mp3");
    AddSongWindow w(db, files);
    ModalAnswers answers;
    answers.chooseFile(bell);
    // Called directly with the file choice queued; true means a file was chosen and the window can
    // be shown.
    ASSERT_TRUE(w.chooseMusic());
    w.show();
    EXPECT_EQ(Control<QLineEdit>(w, "编辑框_全称")->text().toStdString(), bell);
    EXPECT_EQ(Control<QLabel>(w, "标签_调用时的名称")->text(), QStringLiteral("bell.mp3"));
    EXPECT_EQ(w.focusWidget(), Control<QLineEdit>(w, "编辑框_简称"));

    QStringList offered;
    // The second dialog records which file it preselects, then is cancelled.
    answers.on<QFileDialog>([&](QFileDialog* dialog) {
        offered = dialog->selectedFiles();
        dialog->reject();
    });
    Control<QPushButton>(w, "按钮_重新选择音乐")->click();
    // The second dialog did open and was answered.
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(offered, QStringList{QString::fromStdString(bell)});  // opened at the first file
    EXPECT_EQ(Control<QLineEdit>(w, "编辑框_全称")->text().toStdString(), bell);
    EXPECT_EQ(Control<QLabel>(w, "标签_调用时的名称")->text(), QStringLiteral("bell.mp3"));
    EXPECT_TRUE(w.isVisible());

    Control<QLineEdit>(w, "编辑框_简称")->setText(QStringLiteral("上课"));
    answers.press();
    Control<QPushButton>(w, "按钮_确定添加")->click();
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("添加成功!")});
    EXPECT_EQ(answers.titles(), QStringList{QStringLiteral("信息：")});
    EXPECT_EQ(storedClips(), (std::vector<ClipRow>{{1, "bell.mp3", "上课"}}));
    EXPECT_EQ(FileBytes(music("bell.mp3")), FileBytes(bell));
    // After a successful add the boxes and the name label are cleared for the next clip.
    EXPECT_TRUE(Control<QLineEdit>(w, "编辑框_全称")->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>(w, "编辑框_简称")->text().isEmpty());
    EXPECT_TRUE(Control<QLabel>(w, "标签_调用时的名称")->text().isEmpty());
    EXPECT_TRUE(w.isVisible());  // open for the next clip
}

TEST_F(SongWindowTest, BlankShortNamesAreRefusedAndBlanksAroundANameKept) {
    library({}, {});
    const std::string bell = ownFile("bell", "bell.mp3");
    AddSongWindow w(db, files);
    w.show();
    struct Case {
        const char* fullName;
        const char* shortName;
    };
    // The first case has no full name; the others have a full name and a short name of ASCII
    // spaces, ideographic spaces (U+3000) or both, all counted as blank.
    for (const Case& c : {Case{"", "上课"}, Case{"x", ""}, Case{"x", "   "}, Case{"x", "　　"},
                          Case{"x", " 　 "}}) {
        SCOPED_TRACE(std::string(c.fullName) + "|" + c.shortName);
        // "x" only marks that the case has a full name; the real path of the own file is put in
        // its place.
        Control<QLineEdit>(w, "编辑框_全称")
            ->setText(*c.fullName ? QString::fromStdString(bell) : QString());
        Control<QLineEdit>(w, "编辑框_简称")->setText(QString::fromUtf8(c.shortName));
        // Focus is moved away first, so the check at 1150 shows the window returns it to the short
        // name box.
        Control<QPushButton>(w, "按钮_销毁")->setFocus();
        ModalAnswers messages;
        messages.press();
        Control<QPushButton>(w, "按钮_确定添加")->click();
        EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("还有内容没填写!")});
        // The short name box is cleared on refusal, even in the first case where it held "上课".
        EXPECT_TRUE(Control<QLineEdit>(w, "编辑框_简称")->text().isEmpty());
        EXPECT_EQ(w.focusWidget(), Control<QLineEdit>(w, "编辑框_简称"));
        EXPECT_TRUE(storedClips().empty());
    }

    Control<QLineEdit>(w, "编辑框_全称")->setText(QString::fromStdString(bell));
    // A leading ASCII space and a trailing ideographic space around a name: not blank, and stored
    // exactly as typed.
    Control<QLineEdit>(w, "编辑框_简称")->setText(QStringLiteral(" 上课　"));
    ModalAnswers messages;
    messages.press();
    Control<QPushButton>(w, "按钮_确定添加")->click();
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("添加成功!")});
    EXPECT_EQ(storedClips(), (std::vector<ClipRow>{{1, "bell.mp3", " 上课　"}}));
}

TEST_F(SongWindowTest, ShortNameBoxTakesAtMostEightBytes) {
    library({}, {});
    AddSongWindow w(db, files);
    w.show();
    QLineEdit* box = Control<QLineEdit>(w, "编辑框_简称");
    struct Case {
        const char* typed;
        const char* kept;
    };
    // In GBK a Chinese character takes two bytes and an ASCII letter one: 上课铃声 is 8 bytes, 上课铃ab
    // is 6 + 2 = 8, and in 上课铃a声 the last character would bring 7 to 9, so it is refused.
    for (const Case& c : {Case{"上课铃声", "上课铃声"}, Case{"上课铃声响", "上课铃声"},
                          Case{"上课铃声x", "上课铃声"}, Case{"abcdefgh", "abcdefgh"},
                          Case{"abcdefghi", "abcdefgh"}, Case{"上课铃ab", "上课铃ab"},
                          Case{"上课铃abc", "上课铃ab"}, Case{"上课铃a声", "上课铃a"}}) {
        SCOPED_TRACE(c.typed);
        box->clear();
        Type(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(c.kept));
    }

    // A paste keeps what fits.
    box->clear();
    // Six characters are 12 bytes; the paste keeps the first four, 8 bytes.
    box->insert(QStringLiteral("上课铃声响了"));
    EXPECT_EQ(box->text(), QStringLiteral("上课铃声"));
    // A stored name that is longer can still be shortened.
    box->setText(QStringLiteral("abcdefghij"));
    // The cursor goes to the end without selecting, so the backspace removes only the last letter.
    box->end(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("abcdefghi"));
    // Nine bytes is still over the limit, so even one more letter is refused.
    Type(box, QStringLiteral("z"));
    EXPECT_EQ(box->text(), QStringLiteral("abcdefghi"));
}

TEST_F(SongWindowTest, NamesThatWouldLeaveTheMusicFolderAreNotStored) {
    library({{"bell.mp3", "上课"}}, {{"bell", "bell.mp3"}});
    const std::string own = ownFile("class", "class.mp3");
    // Snapshot of the whole program folder, compared at the end to show that nothing was added or
    // removed.
    const std::vector<std::string> before = FilesIn(folder());
    // The file-name part of each of these is "..", "." or empty: for example "own/" ends in a
    // separator and leaves "", and "D:/音乐/.." leaves "..", and none of them can be stored in the
    // music folder.
    const char* const typed[] = {"D:/音乐/..", "..", "own/.", "own/", "C:\\音乐\\.."};

    AddSongWindow add(db, files);
    add.show();
    for (const char* fullName : typed) {
        SCOPED_TRACE(std::string("add ") + fullName);
        Control<QLineEdit>(add, "编辑框_全称")->setText(QString::fromUtf8(fullName));
        Control<QLineEdit>(add, "编辑框_简称")->setText(QStringLiteral("外"));
        ModalAnswers messages;
        messages.press();
        Control<QPushButton>(add, "按钮_确定添加")->click();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].contains(QStringLiteral("不能放进音乐文件夹")));
        // A refused name is left in the box for the operator to correct.
        EXPECT_EQ(Control<QLineEdit>(add, "编辑框_全称")->text(),
                  QString::fromUtf8(fullName));  // the texts stay
    }

    EditSongWindow edit(db, files);
    edit.show();
    for (const char* fullName : typed) {
        SCOPED_TRACE(std::string("edit ") + fullName);
        // Clearing first makes choosing row 0 a change each round, so the window fills its fields
        // again.
        Control<QTreeWidget>(edit, "超级列表框1")->setCurrentItem(nullptr);
        ChooseClip(edit, 0);
        Control<QLineEdit>(edit, "编辑框_全称")->setText(QString::fromUtf8(fullName));
        ModalAnswers messages;
        messages.press();
        Control<QPushButton>(edit, "按钮_确定修改")->click();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages()[0].contains(QStringLiteral("不能放进音乐文件夹")));
        EXPECT_TRUE(edit.isVisible());
    }
    EXPECT_EQ(storedClips(), (std::vector<ClipRow>{{1, "bell.mp3", "上课"}}));
    EXPECT_EQ(FilesIn(folder()), before);
    // The operator's own file is left as it was.
    EXPECT_EQ(FileBytes(own), FileBytes(TonePath("class")));
}

TEST_F(SongWindowTest, EditWithoutAChosenRowSaysSo) {
    library({{"bell.mp3", "上课"}, {"class.mp3", "下课"}}, {});
    {
        // A row chosen in an earlier opening counts for nothing in the next.
        EditSongWindow earlier(db, files);
        // Row 1 of the list is record 2.
        ChooseClip(earlier, 1);
        EXPECT_EQ(earlier.selectedRecord(), 2);
    }
    EditSongWindow w(db, files);
    w.show();
    // Focusing the list chooses nothing by itself.
    Control<QTreeWidget>(w, "超级列表框1")->setFocus(Qt::TabFocusReason);
    // Lets any queued reaction to the focus change run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(Control<QTreeWidget>(w, "超级列表框1")->currentItem(), nullptr);
    // 0 stands for no chosen record.
    EXPECT_EQ(w.selectedRecord(), 0);

    ModalAnswers messages;
    messages.press();
    Control<QPushButton>(w, "按钮_确定修改")->click();
    EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("你还没有选择要修改的记录.")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(storedClips(),
              (std::vector<ClipRow>{{1, "bell.mp3", "上课"}, {2, "class.mp3", "下课"}}));
}

TEST_F(SongWindowTest, ChangingOnlyTheShortNameKeepsTheFileAndRebuildsThePlayer) {
    library({{"bell.mp3", "上课"}, {"class.mp3", "下课"}},
            {{"bell", "bell.mp3"}, {"class", "class.mp3"}});
    PlayerProgram program(folder().string(), CapturingOutput(capture));
    program.start();
    // A guarded pointer, which becomes null once the old window is deleted.
    QPointer<PlayerWindow> old = program.window();

    ModalAnswers answers;
    // The edit window opens modally from the player window's button, so it is driven from inside
    // this handler.
    answers.on<EditSongWindow>([&](EditSongWindow* w) {
        QTreeWidget* list = Control<QTreeWidget>(*w, "超级列表框1");
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("歌曲文件名"));
        EXPECT_EQ(list->columnWidth(0), 30);
        EXPECT_EQ(list->columnWidth(1), 210);
        EXPECT_EQ(list->columnWidth(2), 60);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("2"));
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("class.mp3"));
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("下课"));

        // The first row is record 1, and choosing it fills the boxes and the name label from that
        // row.
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_EQ(w->selectedRecord(), 1);
        EXPECT_EQ(Control<QLineEdit>(*w, "编辑框_全称")->text(), QStringLiteral("bell.mp3"));
        EXPECT_EQ(Control<QLineEdit>(*w, "编辑框_简称")->text(), QStringLiteral("上课"));
        EXPECT_EQ(Control<QLabel>(*w, "标签_调用时的名称")->text(), QStringLiteral("bell.mp3"));
        Control<QLineEdit>(*w, "编辑框_简称")->setText(QStringLiteral("铃声"));
        Control<QPushButton>(*w, "按钮_确定修改")->click();
    });
    // Answers the message that follows the change, after the edit window's handler has run.
    answers.press();
    Control<QPushButton>(*program.window(), "按钮_修改歌曲")->click();

    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("只修改了按钮名称,没修改音乐文件！")});
    EXPECT_EQ(storedClips(),
              (std::vector<ClipRow>{{1, "bell.mp3", "铃声"}, {2, "class.mp3", "下课"}}));
    // The music file is untouched, since only the button caption changed.
    EXPECT_EQ(FileBytes(music("bell.mp3")), FileBytes(TonePath("bell")));

    // The player window was opened afresh with the new caption; the old one goes.
    ASSERT_NE(program.window(), old.data());
    EXPECT_TRUE(program.window()->isVisible());
    EXPECT_EQ(program.window()->clipButtons().at(0)->text(), QStringLiteral("铃声"));
    // The old window is deleted later by the event loop, so deferred deletions are run before
    // checking the guarded pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(SongWindowTest, ChoosingANewFileReplacesTheOldOneInTheMusicFolder) {
    using Files = std::vector<std::pair<std::string, std::string>>;  // tone, name
    struct Case {
        const char* label;
        std::vector<Row> rows;
        Files music;          // the music folder before
        // Empty means a file of the operator's own, named as the expected row's file and holding
        // ownTone.
        std::string chosen;   // below the program folder, or the operator's own file
        std::string ownTone;  // for the operator's own file
        Files expectedMusic;  // the music folder after
        ClipRow expectedRow;
    };
    const Case cases[] = {
        {"another name",
         {{"bell.mp3", "铃"}},
         {{"bell", "bell.mp3"}},
         "",
         "class",
         {{"class", "class.mp3"}},
         {1, "class.mp3", "铃"}},
        {"the same name",
         {{"bell.mp3", "铃"}},
         {{"bell", "bell.mp3"}},
         "",
         "class",
         {{"class", "bell.mp3"}},
         {1, "bell.mp3", "铃"}},
        // Another clip still plays the old file: it stays.
        {"old file shared",
         {{"bell.mp3", "铃"}, {"bell.mp3", "也是铃"}},
         {{"bell", "bell.mp3"}},
         "",
         "class",
         {{"bell", "bell.mp3"}, {"class", "class.mp3"}},
         {1, "class.mp3", "铃"}},
        // The old file itself, chosen in the music folder: never lost.
        {"the old file itself",
         {{"bell.mp3", "铃"}},
         {{"bell", "bell.mp3"}},
         "music/bell.mp3",
         "",
         {{"bell", "bell.mp3"}},
         {1, "bell.mp3", "铃"}},
        // Another clip's file from the music folder: the old one goes, the other stays.
        {"another clip's file",
         {{"bell.mp3", "铃"}, {"rain2.mp3", "雨"}},
         {{"bell", "bell.mp3"}, {"rain2", "rain2.mp3"}},
         "music/rain2.mp3",
         "",
         {{"rain2", "rain2.mp3"}},
         {1, "rain2.mp3", "铃"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        library(c.rows, c.music);
        // An own file takes the expected row's file name, so in "the same name" it arrives as
        // bell.mp3 holding the class tone.
        const std::string chosen = c.chosen.empty() ? ownFile(c.ownTone, c.expectedRow.fileName)
                                                    : (folder() / c.chosen).string();

        EditSongWindow w(db, files);
        w.show();
        ChooseClip(w, 0);
        ModalAnswers answers;
        answers.chooseFile(chosen);
        Control<QPushButton>(w, "按钮_重新选择音乐")->click();
        EXPECT_EQ(Control<QLineEdit>(w, "编辑框_全称")->text().toStdString(), chosen);
        answers.press();
        Control<QPushButton>(w, "按钮_确定修改")->click();

        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("修改成功!")});
        EXPECT_TRUE(w.changed());
        // A successful change closes the window and clears the chosen record.
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.selectedRecord(), 0);
        EXPECT_EQ(storedClips().at(0), c.expectedRow);
        std::vector<std::string> expectedNames;
        // Listed in sorted order, to match the sorted FilesIn result.
        for (const auto& [tone, name] : c.expectedMusic) {
            expectedNames.push_back(name);
            EXPECT_EQ(FileBytes(music(name)), FileBytes(TonePath(tone))) << name;
        }
        EXPECT_EQ(FilesIn(folder() / "music"), expectedNames);
    }
}

TEST_F(SongWindowTest, AFailedChangeSaysSoAndKeepsTheWindow) {
    library({{"bell.mp3", "铃"}}, {{"bell", "bell.mp3"}});
    EditSongWindow w(db, files);
    w.show();
    ChooseClip(w, 0);
    ModalAnswers answers;
    // Queued so that the file dialog opened at 1392 picks the operator's own class.mp3.
    answers.chooseFile(ownFile("class", "class.mp3"));
    Control<QPushButton>(w, "按钮_重新选择音乐")->click();
    // Another program removed the row meanwhile.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(files.database().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "delete from 表1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    answers.press();
    Control<QPushButton>(w, "按钮_确定修改")->click();
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("修改失败!")});
    EXPECT_TRUE(w.isVisible());
    // A failed change leaves changed() false and the window open with the chosen name still
    // showing.
    EXPECT_FALSE(w.changed());
    EXPECT_EQ(Control<QLabel>(w, "标签_调用时的名称")->text(), QStringLiteral("class.mp3"));
    // The new file was not copied and the old one stays.
    EXPECT_EQ(FilesIn(folder() / "music"), std::vector<std::string>{"bell.mp3"});
}

}  // namespace
