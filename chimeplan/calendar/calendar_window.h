#pragma once
// "校历": the school calendar's window. The entries in date order, those the scheduler cannot use
// marked with their reasons; adding, changing and deleting entries through the entry dialog;
// the next 30 days as they will play. It only writes the table: the scheduler reads the calendar
// afresh at every pass, so a saved entry applies within a second.
//
// The window holds no entry between reads: every change is written at once and the table and the
// preview are read again. An account that may only read the database is told so once and offered
// no change.

#include "platform/clock.h"
#include "store/calendar_import.h"
#include "store/calendar_table.h"
#include "store/schedule_db.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace chimeplan {

class CalendarWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPreviewDays = 30;

    // `clock` gives today; `databasePath` is the schedule database (run directory +
    // store::kScheduleDatabase), opened by the window itself.
    CalendarWindow(const platform::Clock& clock, std::string databasePath,
                   QWidget* parent = nullptr);
    ~CalendarWindow() override;

    // Reads the entries and the preview again (after an import, say).
    void reload();

private slots:
    void importICalendar();
    void importCsv();
    void exportCsv();

private:
    void createControls();
    void checkWriteAccess();
    void showEntries();
    void showPreview();
    // The entry of the selected row; none when no row is selected.
    const store::CalendarEntry* selectedEntry() const;
    void selectEntry(std::int64_t id);
    void addEntry();
    void changeEntry();
    void deleteEntry();
    // Opens the entry dialog; `save` writes what it gives.
    void editInDialog(const store::CalendarEntry& entry,
                      const std::function<store::CalendarWrite(const store::CalendarEntry&)>& save);
    // Tells a write that did not happen; `notDone` says what was not done.
    void tellRefusal(const QString& notDone, const store::CalendarWrite& write);
    std::vector<std::string> seasons() const;
    // The bytes of a file to import; none (and the operator told why) when it cannot be read.
    std::optional<std::string> readImportFile(const QString& path);
    // Shows what the import would add and adds it when the operator agrees.
    void importEntries(const QString& path, const store::CalendarImport& read);

    const platform::Clock& clock_;
    std::string databasePath_;
    store::CalendarTable table_;
    store::ScheduleDb previewDatabase_;          // the lists the preview counts
    std::vector<store::CalendarEntry> entries_;  // as last read, in the table's order
    bool locked_ = false;                        // this account may not change the database

    QTableWidget* entryTable_ = nullptr;            // 表格_校历
    QLabel* problemsLabel_ = nullptr;               // 标签_校历问题
    QPushButton* addButton_ = nullptr;              // 按钮_添加
    QPushButton* changeButton_ = nullptr;           // 按钮_修改
    QPushButton* deleteButton_ = nullptr;           // 按钮_删除
    QPushButton* importICalendarButton_ = nullptr;  // 按钮_导入日历
    QPushButton* importCsvButton_ = nullptr;        // 按钮_导入CSV
    QPushButton* exportCsvButton_ = nullptr;        // 按钮_导出CSV
    QTableWidget* previewTable_ = nullptr;          // 表格_预览
};

}  // namespace chimeplan
