#pragma once
// "校历条目": one entry of the school calendar, for adding or changing it. The fields the chosen
// 安排 does not use are disabled. 确定 checks the entry as the scheduler will judge it and hands
// it to the window's save; a refused entry or a refused save keeps the dialog open with the
// reason told, and nothing is written before 确定.

#include "store/school_calendar.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace chimeplan {

class CalendarEntryDialog : public QDialog {
    Q_OBJECT

public:
    // Writes the entry; true when it was kept (a refusal has been told by then).
    using Save = std::function<bool(const store::CalendarEntry&)>;

    // `entry` fills the fields (its id is kept for the save); a date of it that is no date
    // (written by hand elsewhere) shows as `fallbackDate`, to be corrected. `seasons` are the
    // settings' season list, offered for 时令.
    CalendarEntryDialog(const store::CalendarEntry& entry, const QDate& fallbackDate,
                        const std::vector<std::string>& seasons, Save save,
                        QWidget* parent = nullptr);
    ~CalendarEntryDialog() override;

    // The entry as the fields give it.
    store::CalendarEntry entry() const;

private:
    void createControls();
    void fill(const store::CalendarEntry& entry, const QDate& fallbackDate);
    // Offers the seasons the plan may choose (按星期 also none: the current season) and enables
    // the fields the plan uses.
    void planChanged();
    void startChanged();
    void tryAccept();

    std::int64_t id_ = 0;
    std::vector<std::string> seasons_;
    Save save_;
    QDate previousStart_;

    QDateEdit* startBox_ = nullptr;    // 日期框_开始
    QDateEdit* endBox_ = nullptr;      // 日期框_结束
    QComboBox* planBox_ = nullptr;     // 组合框_安排
    QComboBox* weekdayBox_ = nullptr;  // 组合框_星期
    QComboBox* seasonBox_ = nullptr;   // 组合框_时令
    QLineEdit* noteBox_ = nullptr;     // 编辑框_说明
};

}  // namespace chimeplan
