/*
 * Edits one school calendar entry in a fixed-size dialog whose controls sit at set pixel
 * positions. The constructor builds the controls and connects their signals before filling them
 * from the entry, so the fill's own date and plan changes already pass through startChanged and
 * planChanged. planChanged rebuilds the season choices and enables only the fields the plan uses,
 * and entry() reads back only enabled fields. tryAccept checks that result with
 * store::EntryProblem, then hands it to the save callback, and closes the dialog only when both
 * let it.
 */
#include "chimeplan/calendar/calendar_entry_dialog.h"

#include "platform/widgets/message_box.h"
#include "platform/widgets/placed.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace chimeplan {
namespace {

constexpr const char* kDateFormat = "yyyy-MM-dd";
constexpr const char* kPlans[] = {"停铃", "按星期", "按时令"};
// Monday first, as a school week is read.
constexpr const char* kWeekdays[] = {"星期一", "星期二", "星期三", "星期四",
                                     "星期五", "星期六", "星期日"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

using platform::widgets::Place;

QLabel* Caption(QWidget* parent, const char* name, const QString& text, int y) {
    auto* label = Place(parent, new QLabel(text), name, 16, y, 72, 26);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QDateEdit* DateBox(QWidget* parent, const char* name, int y) {
    auto* box = Place(parent, new QDateEdit, name, 96, y, 140, 26);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QString::fromLatin1(kDateFormat));
    return box;
}

}  // namespace

// seasons_ is held as a copy because fill may add the entry's own season to it.
CalendarEntryDialog::CalendarEntryDialog(const store::CalendarEntry& entry,
                                         const QDate& fallbackDate,
                                         const std::vector<std::string>& seasons, Save save,
                                         QWidget* parent)
    : QDialog(parent), id_(entry.id), seasons_(seasons), save_(std::move(save)) {
    createControls();
    fill(entry, fallbackDate);
}

CalendarEntryDialog::~CalendarEntryDialog() = default;

void CalendarEntryDialog::createControls() {
    setObjectName(QStringLiteral("CalendarEntryDialog"));
    setWindowTitle(QStringLiteral("校历条目"));
    setFixedSize(360, 266);

    Caption(this, "标签_开始日期", QStringLiteral("开始日期"), 16);
    startBox_ = DateBox(this, "日期框_开始", 16);
    Caption(this, "标签_结束日期", QStringLiteral("结束日期"), 50);
    endBox_ = DateBox(this, "日期框_结束", 50);
    Caption(this, "标签_安排", QStringLiteral("安排"), 84);
    planBox_ = Place(this, new QComboBox, "组合框_安排", 96, 84, 140, 26);
    for (const char* plan : kPlans)
        planBox_->addItem(QString::fromUtf8(plan));
    Caption(this, "标签_星期", QStringLiteral("星期"), 118);
    weekdayBox_ = Place(this, new QComboBox, "组合框_星期", 96, 118, 140, 26);
    for (const char* weekday : kWeekdays)
        weekdayBox_->addItem(QString::fromUtf8(weekday));
    Caption(this, "标签_时令", QStringLiteral("时令"), 152);
    seasonBox_ = Place(this, new QComboBox, "组合框_时令", 96, 152, 140, 26);
    Caption(this, "标签_说明", QStringLiteral("说明"), 186);
    noteBox_ = Place(this, new QLineEdit, "编辑框_说明", 96, 186, 248, 26);

    auto* okButton =
        Place(this, new QPushButton(QStringLiteral("确定")), "按钮_确定", 180, 226, 78, 30);
    auto* cancelButton =
        Place(this, new QPushButton(QStringLiteral("取消")), "按钮_取消", 266, 226, 78, 30);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(planBox_, &QComboBox::currentIndexChanged, this, [this] { planChanged(); });
    connect(startBox_, &QDateEdit::dateChanged, this, [this] { startChanged(); });
}

void CalendarEntryDialog::fill(const store::CalendarEntry& entry, const QDate& fallbackDate) {
    const QString format = QString::fromLatin1(kDateFormat);
    const QDate start = QDate::fromString(Q(entry.startDate), format);
    const QDate end = QDate::fromString(Q(entry.endDate), format);
    const QDate shownStart = start.isValid() ? start : fallbackDate;
    // previousStart_ is set before the start box, so the startChanged that this setDate triggers
    // leaves the end alone; the end is set right after in any case, so the entry's own end wins.
    previousStart_ = shownStart;
    startBox_->setDate(shownStart);
    endBox_->setDate(end.isValid() ? end : shownStart);

    // A season no longer in the settings' list stays choosable for the entry that names it.
    if (!entry.season.empty() &&
        std::find(seasons_.begin(), seasons_.end(), entry.season) == seasons_.end())
        seasons_.push_back(entry.season);
    const int plan = planBox_->findText(Q(entry.plan));
    planBox_->setCurrentIndex(plan >= 0 ? plan : 0);
    // Called directly because setCurrentIndex emits no change signal when the index stays the
    // same, as it does for the first plan; seasons_ already holds the entry's season at this
    // point, so it is listed.
    planChanged();
    const int weekday = weekdayBox_->findText(Q(entry.weekday));
    weekdayBox_->setCurrentIndex(weekday >= 0 ? weekday : 0);
    const int season = seasonBox_->findData(Q(entry.season));
    // An unmatched season leaves the box at whatever planChanged chose.
    if (season >= 0) seasonBox_->setCurrentIndex(season);
    noteBox_->setText(Q(entry.note));
}

void CalendarEntryDialog::planChanged() {
    const QString plan = planBox_->currentText();
    // The chosen season is read before clearing, so switching plans keeps it: from 按时令 with 冬令
    // chosen to 按星期, 冬令 moves one place down behind the placeholder and stays chosen. On the first
    // call the box is empty and the data invalid, so index 0 is taken.
    const QVariant chosen = seasonBox_->currentData();
    seasonBox_->clear();
    if (plan == QStringLiteral("按星期"))
        seasonBox_->addItem(QStringLiteral("（当前时令）"), QString());
    for (const std::string& season : seasons_)
        seasonBox_->addItem(Q(season), Q(season));
    const int keep = chosen.isValid() ? seasonBox_->findData(chosen) : -1;
    seasonBox_->setCurrentIndex(keep >= 0 ? keep : 0);
    weekdayBox_->setEnabled(plan == QStringLiteral("按星期"));
    seasonBox_->setEnabled(plan != QStringLiteral("停铃"));
}

void CalendarEntryDialog::startChanged() {
    // The end follows a start moved past it, and a one-day entry stays one day.
    const QDate start = startBox_->date();
    // Example: start and end both 03-01, start moved to 03-05, so the end equals the old start and
    // follows to 03-05; with the end at 03-10 and the start moved to 03-04 the end stays; moved to
    // 03-12, the end lies before it and becomes 03-12.
    if (endBox_->date() < start || endBox_->date() == previousStart_) endBox_->setDate(start);
    previousStart_ = start;
}

store::CalendarEntry CalendarEntryDialog::entry() const {
    const QString format = QString::fromLatin1(kDateFormat);
    store::CalendarEntry entry;
    entry.id = id_;
    entry.startDate = startBox_->date().toString(format).toStdString();
    entry.endDate = endBox_->date().toString(format).toStdString();
    entry.plan = planBox_->currentText().toStdString();
    // Disabled fields stay empty in the result, so a weekday is kept only for 按星期 and a season
    // never for 停铃; the season comes from item data, so the placeholder gives an empty string.
    if (weekdayBox_->isEnabled()) entry.weekday = weekdayBox_->currentText().toStdString();
    if (seasonBox_->isEnabled()) entry.season = seasonBox_->currentData().toString().toStdString();
    entry.note = noteBox_->text().toStdString();
    return entry;
}

void CalendarEntryDialog::tryAccept() {
    const store::CalendarEntry chosen = entry();
    const std::string problem = store::EntryProblem(chosen);
    if (!problem.empty()) {
        platform::widgets::ShowPlainMessage(
            this, QStringLiteral("信息："),
            QStringLiteral("这一条不能保存：") + Q(problem) + QStringLiteral("。"));
        return;
    }
    // Without a save callback the dialog simply accepts; a false from the callback keeps it open.
    if (save_ && !save_(chosen)) return;
    accept();
}

}  // namespace chimeplan
