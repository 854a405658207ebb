#pragma once
// The editor of the event lists, "修改时刻列表": one weekday's list of one season in a grid,
// dedicated editors for the time of day and the play length, adding and deleting rows, copying
// the list to other weekdays, and listening to a row (its context menu, 试听). Whatever it shows
// becomes the list the schedule plays.
//
// The controls keep their names as object names (tests and the season plug-ins find them by
// them); the list it shows is the scheduler's active list; its own state lives in EditorState and
// the copy's steps, not in the widgets.

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/schedule_link.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/timelist/editor_state.h"
#include "chimeplan/timelist/weekday_copy.h"
#include "platform/clock.h"
#include "store/qt/grid_model.h"
#include "store/settings.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QModelIndex>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;

namespace platform::widgets {
class OperatorCursor;
}

namespace chimeplan {

class TimeSpinBox;

class TimeListWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int kReconnectDelayMs = 50;

    TimeListWindow(Scheduler& scheduler, EditorState& editor, DllBinding& binding,
                   const platform::Clock& clock, QWidget* parent = nullptr);
    // The same over a link to the scheduler (one a service runs), which outlives the window.
    TimeListWindow(ScheduleLink& link, EditorState& editor, DllBinding& binding,
                   const platform::Clock& clock, QWidget* parent = nullptr);
    ~TimeListWindow() override;

    // The window closes only through its close box; what was typed into the grid and not yet
    // saved by a cursor move is saved first, as a cursor move would.
    void done(int result) override;

private:
    // Over `link`, or over `ownLink` when `link` is none.
    TimeListWindow(std::unique_ptr<ScheduleLink> ownLink, ScheduleLink* link, EditorState& editor,
                   DllBinding& binding, const platform::Clock& clock, QWidget* parent);
    void createControls();
    void initialise();
    // The steps every change ends with, and the reconnect after a season change.
    void refreshList();
    void connectList();
    // Checks the list that plays (the one shown) and marks the cells that have a problem.
    void markProblems();
    std::string takeWeekdayItem(int index);
    void clearWeekdayChecks();
    void weekdaySelected(int index);
    void cursorMoved(const QModelIndex& cell);
    void placeEditor(QFrame* frame, int left, int column);
    void writeTime();
    void writePlayLength();
    void addRow();
    void deleteRow();
    void copyListToWeekdays();
    void showCopyStep();
    void pickSeason();
    void pickCrossSeason();
    void saveAndReport();
    std::string databasePath() const;
    std::string databaseFile() const;  // the native file the grid reads
    void checkWriteAccess();
    // `notDone` says what was not done; the advice names the file and the fix.
    void tellPermission(const QString& notDone, const std::string& file);
    void writeSetting(store::SettingKey key, const std::string& value);
    void sizeColumns();
    void keyPressEvent(QKeyEvent* event) override;
    // The grid's context menu: audition of the row under the pointer, and its stop.
    void showRowMenu(const QPoint& at);
    void auditionMenuRow();

    std::unique_ptr<ScheduleLink> ownLink_;  // the link to a scheduler given to the window
    ScheduleLink& link_;
    EditorState& editor_;
    DllBinding& binding_;
    const platform::Clock& clock_;
    CopySteps copySteps_;      // the copy button's two presses; a new window starts closed
    bool listLocked_ = false;  // this account may read the list but not change it
    bool lockTold_ = false;    // ... and has been told so in this window
    bool settingsRefusalTold_ = false;
    QAbstractItemView::EditTriggers typingTriggers_;  // how the grid's cells are typed into
    // The row the context menu was opened on, as the grid showed it then; none off the rows.
    struct MenuRow {
        std::string path, length, count;
    };
    std::optional<MenuRow> menuRow_;

    // Controls (their object names in brackets).
    QLineEdit* seasonAnnouncementBox_ = nullptr;  // 编辑框_数据变动, hidden
    QTableView* grid_ = nullptr;                  // 表格1
    store::GridModel* model_ = nullptr;           // 数据源1: connect text and query
    QComboBox* weekdayBox_ = nullptr;             // 组合框_星期几
    QPushButton* addRowButton_ = nullptr;         // 按钮_添加行
    QPushButton* deleteRowButton_ = nullptr;      // 按钮_删除行
    QLabel* seasonNote_ = nullptr;                // 标签8
    QFrame* copyPanel_ = nullptr;                 // 外形框_复制
    std::array<QCheckBox*, 7> weekdayChecks_{};   // 选择框_星期日 ... 选择框_星期六
    QPushButton* copyButton_ = nullptr;           // 按钮_复制列表
    QFrame* timeEditor_ = nullptr;                // 外形框_事件时刻
    TimeSpinBox* timeBox_ = nullptr;              // 编辑框_事件时刻
    QPushButton* timeOkButton_ = nullptr;         // 按钮_修改事件时刻
    QFrame* lengthEditor_ = nullptr;              // 外形框_播放时长
    QLineEdit* lengthBox_ = nullptr;              // 编辑框_事件播放时长
    QPushButton* lengthOkButton_ = nullptr;       // 按钮_修改播放时间
    QTimer* reconnectTimer_ = nullptr;            // 时钟1
    QFileDialog* fileChooser_ = nullptr;          // 通用对话框1
    QMenu* rowMenu_ = nullptr;                    // 菜单_表格行, the grid's context menu
    QAction* auditionAction_ = nullptr;           // 菜单_试听
    QAction* stopAuditionAction_ = nullptr;       // 菜单_停止试听
    // The operator's moves of the grid cursor.
    platform::widgets::OperatorCursor* cursor_ = nullptr;
};

}  // namespace chimeplan
