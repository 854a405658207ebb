// Renders the windows of the system to PNG files on Qt's offscreen platform, over a run
// directory (the demo's, say). Usage: chimeplan-screenshots OUTDIR RUNDIR

#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/scheduler/mp3_event_player.h"
#include "chimeplan/timelist/time_list_window.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "platform/run_directory.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

void Save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    QTest::qWait(200);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(file)) std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else std::printf("%s\n", qPrintable(file));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chimeplan-screenshots OUTDIR RUNDIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    platform::SetRunDirectory(QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString());
    platform::EnterRunDirectory();

    chimeplan::DllBinding binding;
    binding.fill();
    chimeplan::ProgramState state;
    chimeplan::EditorState editor;
    auto capture = std::make_shared<platform::audio::Capture>();
    chimeplan::Mp3EventPlayer player(platform::audio::CapturingOutput(capture));

    chimeplan::MainWindow main(state, binding, player, platform::DefaultClock());
    QTest::qWait(2000);  // two passes: the clock, the countdown and the next event
    Save(main, out, QStringLiteral("main_window"));

    chimeplan::TimeListWindow list(state, editor, binding, platform::DefaultClock());
    list.show();
    QTest::qWait(200);
    // The time editor beside the first row, as a click on its time opens it.
    if (list.数据源1->rowCount() > 0) {
        list.表格1->setCurrentIndex(list.数据源1->index(0, 1));
        QTest::qWait(200);
        list.外形框_事件时刻->move(220, 60);
        list.外形框_播放时长->move(630, 60);
        list.外形框_播放时长->show();
    }
    Save(list, out, QStringLiteral("time_list_editors"));
    list.外形框_事件时刻->hide();
    list.外形框_播放时长->hide();
    list.按钮_复制列表->click();
    Save(list, out, QStringLiteral("time_list_copy"));
    return 0;
}
