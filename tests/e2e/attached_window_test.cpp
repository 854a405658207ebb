// The main window and the editor attached to the scheduler the built program runs as a service
// (chimeplan --service, its own process, sound to the dummy output) on a run directory of the
// test's: the window shows the service's passes as they come, its buttons act on the service, the
// editor's weekday and its check go to the service, a service that goes away is shown as such and
// one that comes back is followed again. The window's process never runs a pass.

#include "chimeplan/control/control_client.h"
#include "chimeplan/control/service_link.h"
#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/main_window.h"
#include "chimeplan/timelist/editor_state.h"
#include "chimeplan/timelist/time_list_window.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "tests/support/qt_wait_for.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using chimeplan::control::ServiceLink;
using testing_support::events::WaitFor;

// The weekday `ahead` days from today.
const char* Weekday(int ahead = 0) {
    static const char* const names[] = {"星期日", "星期一", "星期二", "星期三",
                                        "星期四", "星期五", "星期六"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return names[(local.tm_wday + ahead) % 7];
}

class AttachedWindow : public ::testing::Test {
protected:
    AttachedWindow() {
        fs::copy_file(CHIMEPLAN_PROGRAM, run / "chimeplan");
        run.linkPlugin("tickdown");
        run.writeFile("setup/pz.ini", platform::Utf8ToGbk("[当前时令]\r\n时令名=夏令\r\n").value());
        // Today's list has one event at the day's last second, so there is always a next one;
        // tomorrow's has another, for the editor's choice of weekday.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(run.createScheduleDatabase().c_str(), &db), SQLITE_OK);
        const std::string insert =
            "insert into 夏令 (事件名,时刻,文件路径,音乐时长,播放次数,晴0雨1,是否播放,星期,时令) "
            "values ('放学', 235959, '', '1秒', '1', '', '', '" +
            std::string(Weekday()) + "', '夏令'), ('明天', 235958, '', '1秒', '1', '', '', '" +
            std::string(Weekday(1)) + "', '夏令')";
        EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        startService();
    }
    ~AttachedWindow() override { stopService(); }

    void startService() {
        service = std::make_unique<QProcess>();
        // What a user unit's process has: no display.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("CHIMEPLAN_AUDIO_DRIVER"), QStringLiteral("dummy"));
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                environment.insert(QString::fromLatin1(name), QString::fromLocal8Bit(value));
        service->setProcessEnvironment(environment);
        service->setProcessChannelMode(QProcess::ForwardedChannels);
        service->start(QString::fromStdString((run / "chimeplan").string()),
                       {QStringLiteral("--service")});
        ASSERT_TRUE(service->waitForStarted());
        // Ready once it answers on its socket.
        ASSERT_TRUE(WaitFor([&] { return status().has_value(); }));
    }

    void stopService() {
        if (!service) return;
        service->terminate();
        service->waitForFinished();
        service.reset();
    }

    // The service's status as `chimeplan --status` reads it; none when it does not answer.
    std::optional<QJsonObject> status() const {
        chimeplan::control::ControlClient client(run.path().string());
        if (!client.connectToScheduler()) return std::nullopt;
        chimeplan::control::ControlRequest request;
        const auto answer = client.ask(request);
        if (!answer) return std::nullopt;
        return answer->value(QStringLiteral("status")).toObject();
    }
    bool statusSays(const char* key, const QJsonValue& value) const {
        const auto now = status();
        return now && now->value(QLatin1String(key)) == value;
    }

    template <typename T>
    static T* control(const QWidget& window, const char* name) {
        T* found = window.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString text(const QWidget& window, const char* name) {
        return control<QLabel>(window, name)->text();
    }

    testing_support::TempRunDirectory run;
    std::unique_ptr<QProcess> service;
    const platform::Clock& clock = platform::DefaultClock();
    // The window's own clock mark, not this machine's.
    chimeplan::ClockWatch::SyncReader synced = [] { return platform::ClockSyncState{true, 0, 0}; };
};

TEST_F(AttachedWindow, ShowsTheServicesPassesAsTheyCome) {
    ServiceLink link(run.path().string());
    ASSERT_TRUE(link.connectToService());
    chimeplan::MainWindow window(link, clock, synced);

    EXPECT_TRUE(
        WaitFor([&] { return text(window, "透明标签_下一事件名") == QStringLiteral("放学"); }));
    EXPECT_EQ(text(window, "透明标签_运行状态"), QStringLiteral("状态：正在运行"));
    EXPECT_EQ(text(window, "透明标签_当前时令"), QStringLiteral("时令：夏令"));
    EXPECT_EQ(text(window, "透明标签_当前设置星期"), QString::fromUtf8(Weekday()));
    // The clock goes on with the service's passes.
    const QString first = text(window, "透明标签_现行时间");
    EXPECT_TRUE(WaitFor([&] { return text(window, "透明标签_现行时间") != first; }));
}

TEST_F(AttachedWindow, ItsButtonsActOnTheService) {
    {
        ServiceLink link(run.path().string());
        ASSERT_TRUE(link.connectToService());
        chimeplan::MainWindow window(link, clock, synced);
        auto* pauseButton = control<QPushButton>(window, "超级按钮2");

        pauseButton->click();
        EXPECT_TRUE(statusSays("paused", true));
        EXPECT_EQ(pauseButton->text(), QStringLiteral("继续"));
        EXPECT_EQ(text(window, "透明标签_运行状态"), QStringLiteral("状态：暂停运行"));

        pauseButton->click();
        EXPECT_TRUE(statusSays("paused", false));
        EXPECT_EQ(pauseButton->text(), QStringLiteral("暂停"));

        control<QRadioButton>(window, "单选框_雨天")->click();
        EXPECT_TRUE(statusSays("rain", true));
        EXPECT_TRUE(WaitFor(
            [&] { return text(window, "透明标签_运行模式") == QStringLiteral("模式：雨天模式"); }));
        control<QRadioButton>(window, "单选框_晴天")->click();
        EXPECT_TRUE(statusSays("rain", false));

        // The temporary player takes over: the schedule pauses (a missing player is not told).
        control<QPushButton>(window, "超级按钮3")->click();
        EXPECT_TRUE(statusSays("paused", true));
        EXPECT_EQ(pauseButton->text(), QStringLiteral("继续"));

        // A command from elsewhere shows with the service's next pass.
        chimeplan::control::ControlClient shell(run.path().string());
        ASSERT_TRUE(shell.connectToScheduler());
        chimeplan::control::ControlRequest resume;
        resume.kind = chimeplan::control::RequestKind::kContinue;
        ASSERT_TRUE(shell.ask(resume));
        EXPECT_TRUE(WaitFor([&] { return pauseButton->text() == QStringLiteral("暂停"); }));
    }
    // Closing the window leaves the service ringing.
    EXPECT_TRUE(WaitFor([&] { return statusSays("running", true); }));
    EXPECT_EQ(service->state(), QProcess::Running);
}

TEST_F(AttachedWindow, TheEditorsChoiceAndCheckGoToTheService) {
    ServiceLink link(run.path().string());
    ASSERT_TRUE(link.connectToService());
    chimeplan::MainWindow window(link, clock, synced);
    chimeplan::DllBinding binding;
    binding.fill();
    chimeplan::EditorState editor;
    {
        chimeplan::TimeListWindow list(link, editor, binding, clock);
        auto* weekdays = control<QComboBox>(list, "组合框_星期几");
        // Opening the editor changes nothing.
        EXPECT_EQ(weekdays->currentText(), QString::fromUtf8(Weekday()));
        EXPECT_TRUE(statusSays("weekday", QString::fromUtf8(Weekday())));

        const QString tomorrow = QString::fromUtf8(Weekday(1));
        const int index = weekdays->findText(tomorrow);
        weekdays->setCurrentIndex(index);
        emit weekdays->activated(index);
        EXPECT_TRUE(statusSays("weekday", tomorrow));
        EXPECT_TRUE(WaitFor([&] {
            return text(window, "透明标签_当前设置星期") == tomorrow &&
                   text(window, "透明标签_下一事件名") == QStringLiteral("明天");
        }));
        // The service checked the rows the editor shows: 明天 names no file.
        EXPECT_TRUE(WaitFor([&] {
            return text(window, "透明标签_时刻表问题") == QStringLiteral("今日时刻表有 1 个问题");
        }));
        EXPECT_EQ(link.timetableProblemLines(),
                  std::vector<std::string>{"23:59:58 明天：没有选择音乐文件"});
    }
}

TEST_F(AttachedWindow, AServiceThatGoesAwayIsShownAndFollowedAgainWhenItIsBack) {
    ServiceLink link(run.path().string());
    ASSERT_TRUE(link.connectToService());
    chimeplan::MainWindow window(link, clock, synced);
    ASSERT_TRUE(
        WaitFor([&] { return text(window, "透明标签_下一事件名") == QStringLiteral("放学"); }));

    stopService();
    EXPECT_TRUE(WaitFor(
        [&] { return text(window, "透明标签_运行状态") == QStringLiteral("状态：无应答"); }));
    EXPECT_EQ(text(window, "透明标签_下一事件名"), QString());
    // A click meanwhile goes nowhere, and the window goes on saying so.
    control<QPushButton>(window, "超级按钮2")->click();
    EXPECT_EQ(text(window, "透明标签_运行状态"), QStringLiteral("状态：无应答"));

    startService();
    EXPECT_TRUE(WaitFor([&] {
        return text(window, "透明标签_运行状态") == QStringLiteral("状态：正在运行") &&
               text(window, "透明标签_下一事件名") == QStringLiteral("放学");
    }));
    EXPECT_TRUE(statusSays("paused", false));
}

}  // namespace
