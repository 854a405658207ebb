#pragma once
// "播放记录": what became of every event, one day at a time (today first), read from the play log
// the scheduler writes; each row coloured by its result, the clock's steps of that day, and the
// problems the timetable check found in today's list. A range of days can be exported as CSV.
//
// The window only reads the log, on its own connection, each time the day changes, the window is
// opened or raised again, or 刷新 is pressed; it holds nothing between reads.

#include "chimeplan/playlog/play_log_view.h"
#include "platform/clock.h"

#include <QColor>
#include <QDate>
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace chimeplan {

class PlayLogWindow : public QDialog {
    Q_OBJECT

public:
    // `clock` gives today; `logPath` is the play log file (run directory + store::kPlayLogFile).
    PlayLogWindow(const platform::Clock& clock, std::string logPath, QWidget* parent = nullptr);
    ~PlayLogWindow() override;

    // Reads the day shown again.
    void reload();
    // The timetable check's findings for today's list, one line each.
    void showTimetableProblems(const std::vector<std::string>& lines);

    // The pale background of a row of that class.
    static QColor rowBackground(ResultClass resultClass);

private slots:
    void exportLog();

private:
    void createControls();
    QDate today() const;
    void showDay();
    void showClockSteps(const std::vector<std::string>& steps);

    const platform::Clock& clock_;
    std::string logPath_;

    QPushButton* previousDayButton_ = nullptr;               // 按钮_前一天
    QDateEdit* dateBox_ = nullptr;                           // 日期_播放记录
    QPushButton* nextDayButton_ = nullptr;                   // 按钮_后一天
    QPushButton* exportButton_ = nullptr;                    // 按钮_导出记录
    QLabel* statusLabel_ = nullptr;                          // 标签_记录状态
    QTableWidget* logTable_ = nullptr;                       // 表格_播放记录
    QLabel* clockStepsLabel_ = nullptr;                      // 标签_时钟跳变
    QListWidget* problemList_ = nullptr;                     // 列表_时刻表问题
    std::optional<std::vector<std::string>> problemsShown_;  // the lines the list shows
};

}  // namespace chimeplan
