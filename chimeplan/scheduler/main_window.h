#pragma once
// The scheduler's status panel: the clock, the weekday, the season, the mode, the running state,
// the next event and its countdown, the three command buttons, and the 900 ms timer whose pass
// plays the schedule.

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/event_player.h"
#include "chimeplan/scheduler/program_state.h"
#include "chimeplan/scheduler/schedule_tick.h"
#include "platform/clock.h"
#include "store/schedule_db.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace chimeplan {

class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTimerPeriodMs = 900;

    MainWindow(ProgramState& state, DllBinding& binding, EventPlayer& player,
               const platform::Clock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    ProgramState& state() { return state_; }

    // The commands of the three buttons.
    void pauseOrContinue();
    void temporaryPlay();
    // What 配置 does: open the editor (the program sets it; the window does not know the editor).
    void setConfigureAction(std::function<void()> action) { configure_ = std::move(action); }

    // Controls, named as they are known everywhere (also their objectName).
    QLabel* 透明标签_版权 = nullptr;
    QLabel* 图片框1 = nullptr;
    QLabel* 透明标签2 = nullptr;
    QLabel* 透明标签_现行时间 = nullptr;
    QLabel* 透明标签_当前时令 = nullptr;
    QLabel* 透明标签4 = nullptr;
    QLabel* 透明标签_系统星期 = nullptr;
    QLabel* 透明标签_运行状态 = nullptr;
    QLabel* 透明标签1 = nullptr;
    QLabel* 透明标签_当前设置星期 = nullptr;
    QLabel* 透明标签_运行模式 = nullptr;
    QRadioButton* 单选框_晴天 = nullptr;
    QRadioButton* 单选框_雨天 = nullptr;
    QLabel* 透明标签3 = nullptr;
    QLabel* 透明标签_倒计时 = nullptr;
    QLabel* 透明标签_下一事件名 = nullptr;
    QPushButton* 超级按钮3 = nullptr;
    QPushButton* 超级按钮2 = nullptr;
    QPushButton* 超级按钮1 = nullptr;
    QTimer* 时钟1 = nullptr;

    // The invisible parts: the connection to the schedule database and its two record sets.
    store::ScheduleDb 数据库连接1;
    store::RecordSet 记录集1;
    store::RecordSet 记录集_雨天;

private:
    void createControls();
    void initialise();
    void timerFired();
    void pause(bool stopPlayback);

    ProgramState& state_;
    EventPlayer& player_;
    const platform::Clock& clock_;
    ScheduleTick tick_;
    QButtonGroup* modeGroup_ = nullptr;
    std::function<void()> configure_;
};

}  // namespace chimeplan
