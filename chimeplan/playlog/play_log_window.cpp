/*
 * Shows the play log one day at a time in a dialog. It has a date picker with previous, next,
 * today and refresh buttons, a status line, a seven-column table coloured by result class, the
 * day's clock steps, and today's timetable problems, which the main window pushes in through
 * showTimetableProblems. Every date change goes through dateChanged to showDay, which rereads the
 * log file with ReadPlayLogDay and rebuilds the table, the status and the clock steps. Export asks
 * for a range in PlayLogExportDialog, reads it with the store reader, and writes PlayLogCsv output
 * to a file chosen in a save dialog.
 */
#include "chimeplan/playlog/play_log_window.h"

#include "chimeplan/playlog/play_log_csv.h"
#include "chimeplan/playlog/play_log_export_dialog.h"
#include "platform/folders.h"
#include "platform/widgets/export_file.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/placed.h"
#include "store/play_log_reader.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace chimeplan {
namespace {

// One date form serves the picker, the day lookups and the export file name, the YYYY-MM-DD that
// ReadPlayLogDay takes.
constexpr const char* kDateFormat = "yyyy-MM-dd";
// Older rows are removed by the scheduler; the picker still reaches back to any date.
const QDate kEarliestDate(2000, 1, 1);

// What the operator must notice: dark red, as the other windows write a problem.
const QColor kStandOutText(139, 0, 0);
// Grey for rows left out on purpose, so they read quieter than the rest.
const QColor kQuietText(96, 96, 96);

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Iso(const QDate& date) {
    return date.toString(QString::fromLatin1(kDateFormat)).toStdString();
}

using platform::widgets::Place;
using platform::widgets::PlainLabel;
using platform::widgets::QuietButton;

// Every toolbar button sits in one row at y 8, 30 high; only x and width vary.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int w) {
    return QuietButton(parent, name, text, QRect(x, 8, w, 30));
}

// The table's column order. The header labels, the widths and the texts in showDay follow this
// order, and kColumns is the count.
enum Column { kPlanned, kName, kResult, kStart, kDelay, kEnd, kNote, kColumns };

// "共 12 条：已播放 10，跳过 1，文件缺失 1", the results in the order they first came.
QString Summary(const std::vector<PlayLogLine>& lines) {
    // A vector in first-seen order rather than a map, so the summary follows the log. Example:
    // 已播放, 跳过, 已播放 gives "共 3 条：已播放 2，跳过 1".
    std::vector<std::pair<std::string, int>> counts;
    for (const PlayLogLine& line : lines) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&line](const auto& c) { return c.first == line.result; });
        if (it == counts.end())
            counts.emplace_back(line.result, 1);
        else
            ++it->second;
    }
    QStringList parts;
    // An empty result is counted under 无结果.
    for (const auto& [result, count] : counts)
        parts << (result.empty() ? QStringLiteral("无结果") : Q(result)) + QLatin1Char(' ') +
                     QString::number(count);
    return QStringLiteral("共 %1 条：").arg(lines.size()) + parts.join(QStringLiteral("，"));
}

// A file chooser opening in the operator's documents; the file chosen, empty when cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& suggested) {
    QFileDialog dialog(parent, QStringLiteral("导出播放记录"), Q(platform::DocumentsFolder()),
                       QStringLiteral("CSV 表格 (*.csv)"));
    dialog.setObjectName(QStringLiteral("播放记录文件"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggested);
    // Cancelling, or accepting with nothing selected, gives an empty path, which exportLog takes
    // as no export.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

PlayLogWindow::PlayLogWindow(const platform::Clock& clock, std::string logPath, QWidget* parent)
    : QDialog(parent), clock_(clock), logPath_(std::move(logPath)) {
    createControls();
    // The maximum is today by the platform clock, so later days cannot be picked.
    dateBox_->setMaximumDate(today());
    dateBox_->setDate(today());
    showDay();
    // Changing the date reads that day; connected once the first day is shown.
    connect(dateBox_, &QDateEdit::dateChanged, this, [this] { showDay(); });
}

PlayLogWindow::~PlayLogWindow() = default;

void PlayLogWindow::createControls() {
    setObjectName(QStringLiteral("PlayLogWindow"));
    setWindowTitle(QStringLiteral("播放记录"));
    // A dialog frame with only a title, a system menu, and minimise and close buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Fixed size: every control below is placed at absolute coordinates within 820 by 560.
    setFixedSize(820, 560);

    previousDayButton_ = Button(this, "按钮_前一天", QStringLiteral("◀"), 8, 32);
    previousDayButton_->setToolTip(QStringLiteral("前一天"));
    dateBox_ = Place(this, new QDateEdit, "日期_播放记录", 44, 8, 130, 30);
    dateBox_->setCalendarPopup(true);
    dateBox_->setDisplayFormat(QString::fromLatin1(kDateFormat));
    // The earliest day the picker, and so the previous-day button, can reach.
    dateBox_->setMinimumDate(kEarliestDate);
    nextDayButton_ = Button(this, "按钮_后一天", QStringLiteral("▶"), 178, 32);
    nextDayButton_->setToolTip(QStringLiteral("后一天"));
    auto* todayButton = Button(this, "按钮_今天", QStringLiteral("今天"), 218, 64);
    auto* refreshButton = Button(this, "按钮_刷新", QStringLiteral("刷新"), 290, 64);
    exportButton_ = Button(this, "按钮_导出记录", QStringLiteral("导出…"), 700, 112);

    statusLabel_ = PlainLabel(this, "标签_记录状态", {}, 8, 44, 804, 24);

    logTable_ = Place(this, new QTableWidget(0, kColumns), "表格_播放记录", 8, 72, 804, 300);
    logTable_->setHorizontalHeaderLabels({QStringLiteral("计划时刻"), QStringLiteral("事件名"),
                                          QStringLiteral("结果"), QStringLiteral("开始"),
                                          QStringLiteral("延迟"), QStringLiteral("结束"),
                                          QStringLiteral("说明")});
    logTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    logTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    logTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    logTable_->verticalHeader()->hide();
    logTable_->verticalHeader()->setDefaultSectionSize(22);
    // Widths are given for the six columns before kNote; the note column takes the rest through
    // the stretched last section.
    const int widths[] = {76, 150, 84, 76, 60, 76};
    for (int column = 0; column < kNote; ++column)
        logTable_->setColumnWidth(column, widths[column]);
    logTable_->horizontalHeader()->setStretchLastSection(true);

    PlainLabel(this, "标签_时钟跳变标题", QStringLiteral("当天的时钟跳变："), 8, 380, 128, 24)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    clockStepsLabel_ = PlainLabel(this, "标签_时钟跳变", {}, 140, 380, 672, 48);
    clockStepsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PlainLabel(this, "标签_时刻表问题标题", QStringLiteral("今日时刻表问题"), 8, 432, 804, 24);
    problemList_ = Place(this, new QListWidget, "列表_时刻表问题", 8, 458, 804, 94);
    // Starts the list at 无 and records an empty set, so a later empty hand-over does not rebuild
    // it.
    showTimetableProblems({});

    // The day buttons only move the date; dateChanged then reads the day, and the picker's range
    // holds the date inside it.
    connect(previousDayButton_, &QPushButton::clicked, this,
            [this] { dateBox_->setDate(dateBox_->date().addDays(-1)); });
    connect(nextDayButton_, &QPushButton::clicked, this,
            [this] { dateBox_->setDate(dateBox_->date().addDays(1)); });
    connect(todayButton, &QPushButton::clicked, this, [this] { dateBox_->setDate(today()); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { reload(); });
    connect(exportButton_, &QPushButton::clicked, this, &PlayLogWindow::exportLog);
}

// Today by the injected clock, which both the maximum date and the today button go by.
QDate PlayLogWindow::today() const {
    const platform::LocalDateTime now = clock_.now();
    return QDate(now.year, now.month, now.day);
}

void PlayLogWindow::reload() {
    // A window left open over midnight reaches the new day; the date shown stays.
    const QSignalBlocker blocker(dateBox_);
    dateBox_->setMaximumDate(today());
    showDay();
}

QColor PlayLogWindow::rowBackground(ResultClass resultClass) {
    switch (resultClass) {
        case ResultClass::Played:
            return QColor(226, 243, 226);  // pale green
        case ResultClass::LeftOut:
            return QColor(236, 236, 236);  // pale grey
        case ResultClass::Missed:
            return QColor(255, 238, 196);  // pale amber
        case ResultClass::Failed:
            return QColor(255, 224, 220);  // pale red
    }
    // Reached only by a value outside the four classes, which then takes the Missed colour.
    return QColor(255, 238, 196);
}

void PlayLogWindow::showDay() {
    const QDate date = dateBox_->date();
    // Disabled at the ends of the picker's range, where a further day would be held back anyway.
    previousDayButton_->setEnabled(date > dateBox_->minimumDate());
    nextDayButton_->setEnabled(date < dateBox_->maximumDate());

    const PlayLogDay day = ReadPlayLogDay(logPath_, Iso(date));
    // clearContents deletes the old items, and each cell of every new row gets a fresh item below.
    logTable_->clearContents();
    logTable_->setRowCount(static_cast<int>(day.lines.size()));
    for (std::size_t i = 0; i < day.lines.size(); ++i) {
        const PlayLogLine& line = day.lines[i];
        const int row = static_cast<int>(i);
        const QString texts[kColumns] = {Q(line.planned), Q(line.name),  Q(line.result),
                                         Q(line.start),   Q(line.delay), Q(line.end),
                                         Q(line.note)};
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            item->setBackground(rowBackground(line.resultClass));
            // Failed rows are written dark red and left-out rows grey over their background;
            // played and missed rows keep the table's text colour.
            if (line.resultClass == ResultClass::Failed) item->setForeground(kStandOutText);
            if (line.resultClass == ResultClass::LeftOut) item->setForeground(kQuietText);
            logTable_->setItem(row, column, item);
        }
        // Texts longer than their column, and the file the row is about, in full.
        QString fileTip = Q(line.name);
        // The path is added only when the row has one, and the same tip goes on both the name cell
        // and the result cell.
        if (!line.path.empty()) fileTip += QStringLiteral("\n文件：") + Q(line.path);
        logTable_->item(row, kName)->setToolTip(fileTip);
        logTable_->item(row, kResult)->setToolTip(fileTip);
        if (!line.note.empty()) logTable_->item(row, kNote)->setToolTip(Q(line.note));
    }

    QPalette palette = statusLabel_->palette();
    // Set both ways, because a palette set for an earlier error would otherwise stay: dark red
    // only while the log cannot be read, the window's own text colour otherwise.
    palette.setColor(QPalette::WindowText, day.error.empty()
                                               ? this->palette().color(QPalette::WindowText)
                                               : kStandOutText);
    statusLabel_->setPalette(palette);
    QString status;
    if (!day.error.empty())
        status = QStringLiteral("播放记录无法读取：") + Q(day.error);
    else if (day.lines.empty())
        status = QStringLiteral("这一天没有播放记录");
    else
        status = Summary(day.lines);
    statusLabel_->setToolTip(status);
    // Cut with an ellipsis to the label's width; the tooltip keeps the whole text.
    statusLabel_->setText(
        statusLabel_->fontMetrics().elidedText(status, Qt::ElideRight, statusLabel_->width()));
    showClockSteps(day.clockSteps);
}

void PlayLogWindow::showClockSteps(const std::vector<std::string>& steps) {
    if (steps.empty()) {
        clockStepsLabel_->setText(QStringLiteral("无"));
        clockStepsLabel_->setToolTip({});
        return;
    }
    QStringList lines;
    for (const std::string& step : steps)
        lines << Q(step);
    // As many lines as the label holds; the rest are counted, the whole list is the tooltip.
    const QFontMetrics metrics = clockStepsLabel_->fontMetrics();
    // The lines that fit the label's height, at least one. Example: five steps and room for two
    // show the first step and then "另有 4 次，见提示", with the replaced line counted among the rest.
    const int room = std::max(1, clockStepsLabel_->height() / metrics.lineSpacing());
    QStringList shown = lines.mid(0, room);
    if (lines.size() > room)
        shown.back() = QStringLiteral("另有 %1 次，见提示").arg(lines.size() - room + 1);
    clockStepsLabel_->setText(shown.join(QLatin1Char('\n')));
    clockStepsLabel_->setToolTip(lines.join(QLatin1Char('\n')));
}

void PlayLogWindow::showTimetableProblems(const std::vector<std::string>& lines) {
    // The main window hands the lines over on every pass: the list is only rebuilt when they
    // change, so that a line the operator points at stays where it is.
    if (problemsShown_ && lines == *problemsShown_) return;
    problemsShown_ = lines;
    problemList_->clear();
    for (const std::string& line : lines) {
        auto* item = new QListWidgetItem(Q(line), problemList_);
        item->setToolTip(Q(line));
        item->setForeground(kStandOutText);
    }
    // The 无 placeholder lives only in the widget, while problemsShown_ keeps the empty list.
    if (lines.empty()) new QListWidgetItem(QStringLiteral("无"), problemList_);
}

void PlayLogWindow::exportLog() {
    // The dialog starts on the day the window shows.
    PlayLogExportDialog dates(dateBox_->date(), today(), this);
    if (dates.exec() != QDialog::Accepted) return;
    const QDate from = dates.from();
    // The end is never taken before the start, whatever the dialog returns.
    const QDate to = std::max(from, dates.to());
    const QString range =
        from == to ? Q(Iso(from)) : Q(Iso(from)) + QStringLiteral(" 至 ") + Q(Iso(to));
    const store::PlayLogRead read = store::ReadPlayLog(logPath_, Iso(from), Iso(to));
    // An unreadable log and a range without rows each end with a message before any file is
    // chosen.
    if (!read.error.empty()) {
        platform::widgets::ShowPlainMessage(
            this, QStringLiteral("导出播放记录"),
            QStringLiteral("播放记录无法读取，没有导出。\n") + Q(read.error), QMessageBox::Warning);
        return;
    }
    if (read.rows.empty()) {
        platform::widgets::ShowPlainMessage(
            this, QStringLiteral("导出播放记录"),
            QStringLiteral("%1 没有播放记录，没有导出。").arg(range));
        return;
    }
    // The suggested name is 播放记录_ and the start date, then the end date only when the range is
    // longer than one day, then .csv.
    const QString suggested = QStringLiteral("播放记录_") + Q(Iso(from)) +
                              (from == to ? QString() : QStringLiteral("_") + Q(Iso(to))) +
                              QStringLiteral(".csv");
    const QString path = ChooseSaveFile(this, suggested);
    if (path.isEmpty()) return;
    // When writing fails, the method returns without the success message.
    if (!platform::widgets::WriteExportFile(this, QStringLiteral("导出播放记录"),
                                            QStringLiteral("播放记录"), path,
                                            PlayLogCsv(read.rows)))
        return;
    // Reports the range, the row count and the path in the system's own separators.
    platform::widgets::ShowPlainMessage(this, QStringLiteral("导出播放记录"),
                                        QStringLiteral("已导出 %1 的 %2 条到“%3”。")
                                            .arg(range)
                                            .arg(read.rows.size())
                                            .arg(QDir::toNativeSeparators(path)));
}

}  // namespace chimeplan
