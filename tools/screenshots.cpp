// Renders the windows of the system to PNG files on Qt's offscreen platform, over a run
// directory (the demo's, say). Usage: chimeplan-screenshots OUTDIR RUNDIR [TONEDIR]
//
// The plug-in windows are shown the way the program shows them, through their exports, which
// run them modally: a timer inside the modal loop takes the picture and closes the window. The
// temporary player gets eleven clips (the tones of TONEDIR, by default RUNDIR/music, under other
// names) when it has none.

#include "chimeplan/calendar/calendar_window.h"
#include "chimeplan/playlog/play_log_window.h"
#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/scheduler/mp3_event_player.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/timelist/time_list_window.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "platform/run_directory.h"
#include "platform/widgets/qt_translations.h"
#include "quickcue/add_song_window.h"
#include "quickcue/edit_song_window.h"
#include "quickcue/player_database.h"
#include "quickcue/player_program.h"
#include "quickcue/player_window.h"
#include "store/connection_texts.h"
#include "store/play_log.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

void Write(QWidget& window, const QString& folder, const QString& name) {
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

void Save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QTest::qWait(200);
    Write(window, folder, name);
}

// Runs `open`, which shows a modal window and returns once it is closed; meanwhile `shoot` gets
// the window, takes its pictures, and the window is closed.
void SaveModal(const std::function<void()>& open, const std::function<void(QWidget&)>& shoot) {
    bool done = false;
    std::function<void()> poll;
    poll = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(50, poll);
            return;
        }
        QTest::qWait(300);
        shoot(*modal);
        done = true;
        modal->close();
    };
    QTimer::singleShot(0, poll);
    open();
    if (!done) std::fprintf(stderr, "no modal window appeared\n");
}

// Eleven clips in ls/mdb.mdb and ls/music/, made from the demo's tones, when there are none.
void EnsureClips(const std::string& runDirectory, const std::string& toneDirectory) {
    namespace fs = std::filesystem;
    const fs::path ls = fs::path(runDirectory) / "ls";
    const std::string database = (ls / "mdb.mdb").string();
    fs::create_directories(ls / "music");
    quickcue::CreatePlayerDatabase(database);
    quickcue::PlayerDatabase db;
    if (!db.open(database) || !db.clips().empty()) return;
    struct Clip {
        const char* tone;
        const char* file;
        const char* name;
    };
    const Clip clips[] = {
        {"bell", "升旗仪式.mp3", "升旗"},        {"class", "国歌.mp3", "国歌"},
        {"break", "眼保健操.mp3", "眼操"},       {"rain1", "广播体操.mp3", "广播操"},
        {"rain2", "运动员进行曲.mp3", "进行曲"}, {"bell", "颁奖音乐.mp3", "颁奖"},
        {"class", "集合.mp3", "集合"},           {"break", "散场.mp3", "散场"},
        {"rain1", "校歌.mp3", "校歌"},           {"rain2", "fire-drill.mp3", "FireDril"},
        {"bell", "考试开始.mp3", "考试"},
    };
    for (const Clip& clip : clips) {
        std::error_code ec;
        fs::copy_file(fs::path(toneDirectory) / (std::string(clip.tone) + ".mp3"),
                      ls / "music" / clip.file, fs::copy_options::overwrite_existing, ec);
        db.insertClip(clip.file, clip.name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: chimeplan-screenshots OUTDIR RUNDIR [TONEDIR]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    platform::widgets::LoadQtChineseTexts();  // Qt's own texts as the programs show them
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const std::string runDirectory =
        QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString();
    platform::SetRunDirectory(runDirectory);
    platform::EnterRunDirectory();

    chimeplan::DllBinding binding;
    binding.fill();
    chimeplan::EditorState editor;
    auto capture = std::make_shared<platform::audio::Capture>();
    const platform::Clock& clock = platform::DefaultClock();
    chimeplan::Scheduler scheduler(
        binding,
        std::make_unique<chimeplan::Mp3EventPlayer>(platform::audio::CapturingOutput(capture)),
        clock, clock.now());

    chimeplan::MainWindow main(scheduler, clock);
    QTest::qWait(2000);  // two passes: the clock, the countdown and the next event
    Save(main, out, QStringLiteral("main_window"));

    chimeplan::TimeListWindow list(scheduler, editor, binding, clock);
    list.show();
    QTest::qWait(200);
    // The editor's controls, by their object names.
    auto* grid = list.findChild<QTableView*>(QStringLiteral("表格1"));
    auto* timeEditor = list.findChild<QFrame*>(QStringLiteral("外形框_事件时刻"));
    auto* lengthEditor = list.findChild<QFrame*>(QStringLiteral("外形框_播放时长"));
    // The time editor beside the first row, as a click on its time opens it.
    if (grid->model()->rowCount() > 0) {
        // A click, as the operator gives it: the grid takes no other cursor move for one.
        const QModelIndex time = grid->model()->index(0, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(time).center());
        QTest::qWait(200);
        timeEditor->move(220, 60);
        lengthEditor->move(630, 60);
        lengthEditor->show();
    }
    Save(list, out, QStringLiteral("time_list_editors"));
    timeEditor->hide();
    lengthEditor->hide();
    list.findChild<QPushButton*>(QStringLiteral("按钮_复制列表"))->click();
    Save(list, out, QStringLiteral("time_list_copy"));
    list.close();

    // The school calendar (the demo's entries), with its preview of the days ahead.
    chimeplan::CalendarWindow calendar(
        clock, platform::RunDirectory() + std::string(store::kScheduleDatabase));
    Save(calendar, out, QStringLiteral("calendar_window"));
    calendar.close();

    // The play log on yesterday, the day the demo gives made-up rows and a clock step.
    chimeplan::PlayLogWindow playLog(clock, platform::RunDirectory() + "/" + store::kPlayLogFile);
    playLog.showTimetableProblems(scheduler.timetableProblemLines());
    auto* logDate = playLog.findChild<QDateEdit*>(QStringLiteral("日期_播放记录"));
    logDate->setDate(logDate->date().addDays(-1));
    Save(playLog, out, QStringLiteral("play_log_window"));
    playLog.close();

    // The plug-ins, through their exports.
    SaveModal([&] { binding.seasonPick("夏令"); },
              [&](QWidget& w) { Write(w, out, QStringLiteral("plugin_seasonpick")); });
    SaveModal([&] { binding.seasonCross("夏令"); },
              [&](QWidget& w) { Write(w, out, QStringLiteral("plugin_seasoncross")); });
    SaveModal([&] { binding.wetday(); },
              [&](QWidget& w) { Write(w, out, QStringLiteral("plugin_wetday")); });
    SaveModal([&] { binding.about(); },
              [&](QWidget& w) {
                  Write(w, out, QStringLiteral("plugin_about"));
                  if (auto* tabs = w.findChild<QTabWidget*>()) {
                      const struct {
                          const char* page;
                          const char* file;
                      } pages[] = {{"页面_设置", "plugin_about_settings"},
                                   {"页面_声音", "plugin_about_sound"}};
                      for (const auto& page : pages) {
                          if (auto* shown = w.findChild<QWidget*>(QString::fromUtf8(page.page)))
                              tabs->setCurrentWidget(shown);
                          QTest::qWait(200);
                          Write(w, out, QString::fromUtf8(page.file));
                      }
                  }
              });
    main.close();

    // The temporary player in its own folder, playing its third clip.
    EnsureClips(runDirectory, argc > 3 ? std::string(argv[3]) : runDirectory + "/music");
    const std::string ls = runDirectory + "/ls";
    platform::SetRunDirectory(ls);
    platform::EnterRunDirectory();
    quickcue::PlayerProgram program(ls, platform::audio::CapturingOutput(capture, true));
    program.start();
    quickcue::PlayerWindow* window = program.window();
    QTest::qWait(200);
    if (window->clipButtons().size() > 2) window->clipButtons()[2]->click();
    QTest::qWait(1200);
    Write(*window, out, QStringLiteral("quickcue_player"));
    program.player().stop();

    // The song windows over the player's database, as the player window opens them.
    quickcue::PlayerDatabase database;
    database.open(program.files().database());
    quickcue::AddSongWindow add(database, program.files(), window);
    add.findChild<QLineEdit*>(QStringLiteral("编辑框_全称"))
        ->setText(QStringLiteral("/home/operator/Documents/元旦晚会开场.mp3"));
    add.findChild<QLineEdit*>(QStringLiteral("编辑框_简称"))->setText(QStringLiteral("开场"));
    Save(add, out, QStringLiteral("quickcue_add_song"));
    add.close();

    quickcue::EditSongWindow edit(database, program.files(), window);
    auto* clips = edit.findChild<QTreeWidget*>(QStringLiteral("超级列表框1"));
    if (clips->topLevelItemCount() > 0) clips->setCurrentItem(clips->topLevelItem(0));
    Save(edit, out, QStringLiteral("quickcue_edit_song"));
    edit.close();
    return 0;
}
