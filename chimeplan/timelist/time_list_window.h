#pragma once
// The editor of the event lists, "修改时刻列表": one weekday's list of one season in a grid,
// dedicated editors for the time of day and the play length, adding and deleting rows, copying
// the list to other weekdays. Whatever it shows becomes the list the schedule plays.

#include "chimeplan/scheduler/dll_binding.h"
#include "chimeplan/scheduler/scheduler.h"
#include "chimeplan/timelist/editor_state.h"
#include "platform/clock.h"
#include "store/qt/grid_model.h"
#include "store/settings.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QModelIndex>

#include <array>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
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
    ~TimeListWindow() override;

    // The window closes only through its close box; what was typed into the grid and not yet
    // saved by a cursor move is saved first, as a cursor move would.
    void done(int result) override;

    // The steps every change ends with, and the reconnect after a season announcement.
    void RefreshList();
    void ConnectList();
    std::string TakeWeekdayItem(int index);
    void ClearWeekdayChecks();

    // Controls, named as they are known everywhere (also their objectName).
    QLineEdit* 编辑框_数据变动 = nullptr;
    QTableView* 表格1 = nullptr;
    QLabel* 标签1 = nullptr;
    QLabel* 标签2 = nullptr;
    QLabel* 标签3 = nullptr;
    QLabel* 标签5 = nullptr;
    QLabel* 标签6 = nullptr;
    QComboBox* 组合框_星期几 = nullptr;
    QPushButton* 按钮_添加行 = nullptr;
    QPushButton* 按钮_删除行 = nullptr;
    QPushButton* 按钮_雨天音乐 = nullptr;
    QPushButton* 按钮_时令选择 = nullptr;
    QPushButton* 按钮_seasoncross = nullptr;
    QPushButton* 按钮_关于 = nullptr;
    QLabel* 标签9 = nullptr;
    QLabel* 标签8 = nullptr;
    QFrame* 外形框_复制 = nullptr;
    std::array<QCheckBox*, 7> 选择框{};  // 选择框_星期日 ... 选择框_星期六
    QPushButton* 按钮_复制列表 = nullptr;
    QLabel* 图片框1 = nullptr;
    QFrame* 外形框_事件时刻 = nullptr;
    TimeSpinBox* 编辑框_事件时刻 = nullptr;
    QPushButton* 按钮_修改事件时刻 = nullptr;
    QFrame* 外形框_播放时长 = nullptr;
    QLineEdit* 编辑框_事件播放时长 = nullptr;
    QLabel* 标签4 = nullptr;
    QPushButton* 按钮_修改播放时间 = nullptr;
    QTimer* 时钟1 = nullptr;
    QFileDialog* 通用对话框1 = nullptr;
    store::GridModel* 数据源1 = nullptr;  // with its provider: connect text and query

private:
    void createControls();
    void initialise();
    void weekdaySelected(int index);
    void cursorMoved(const QModelIndex& cell);
    void placeEditor(QFrame* frame, int left, int column);
    void writeTime();
    void writePlayLength();
    void addRow();
    void deleteRow();
    void copyListToWeekdays();
    void saveAndReport();
    std::string databasePath() const;
    std::string databaseFile() const;  // the native file the grid reads
    void checkWriteAccess();
    // `notDone` says what was not done; the advice names the file and the fix.
    void tellPermission(const QString& notDone, const std::string& file);
    void writeSetting(store::SettingKey key, const std::string& value);
    void sizeColumns();
    void keyPressEvent(QKeyEvent* event) override;

    Scheduler& scheduler_;
    EditorState& editor_;
    DllBinding& binding_;
    const platform::Clock& clock_;
    bool listLocked_ = false;  // this account may read the list but not change it
    bool lockTold_ = false;    // ... and has been told so in this window
    bool settingsRefusalTold_ = false;
    QAbstractItemView::EditTriggers typingTriggers_;  // how the grid's cells are typed into
    // The operator's moves of the grid cursor.
    platform::widgets::OperatorCursor* cursor_ = nullptr;
};

}  // namespace chimeplan
