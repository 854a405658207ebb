/*
 * Implements the calendar window. The constructor builds the controls, opens a separate database
 * connection for the preview, checks write access and then reads everything. reload runs
 * showEntries before showPreview, because the preview resolves days from entries_ as just read.
 * Edits go through editInDialog, whose save callback writes to table_ and, on success, reloads and
 * reselects the written id. Imports read the file, parse it, split off duplicates against a fresh
 * read, show the dry-run dialog and insert only the new entries in one insertAll. Every failed
 * write is reported through tellRefusal.
 */
#include "chimeplan/calendar/calendar_window.h"

#include "chimeplan/calendar/calendar_entry_dialog.h"
#include "chimeplan/calendar/calendar_import_dialog.h"
#include "chimeplan/calendar/calendar_preview.h"
#include "chimeplan/scheduler/day_list.h"
#include "platform/folders.h"
#include "platform/widgets/export_file.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/placed.h"
#include "platform/write_access.h"
#include "store/calendar_csv.h"
#include "store/calendar_ics.h"
#include "store/settings.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace chimeplan {
namespace {

// What the operator must notice: a dark red text on a pale red row.
const QColor kStandOutText(139, 0, 0);
const QColor kStandOutRow(255, 228, 225);

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

using platform::widgets::Place;
using platform::widgets::PlainLabel;
using platform::widgets::QuietButton;

// All buttons share the right-hand column at x 680, 132 wide and 30 high. Callers step y by 36 and
// leave a wider gap, from 80 to 136, before the import and export group.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int y) {
    return QuietButton(parent, name, text, QRect(680, y, 132, 30));
}

// widths may cover fewer columns than there are; the last column stretches to the table's width.
// Editing is off and selection is one whole row, so the first selected item's row names the entry.
QTableWidget* ReadOnlyTable(QWidget* parent, const char* name, const QStringList& columns,
                            const std::vector<int>& widths, int x, int y, int w, int h) {
    auto* table =
        Place(parent, new QTableWidget(0, static_cast<int>(columns.size())), name, x, y, w, h);
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setDefaultSectionSize(22);
    for (std::size_t i = 0; i < widths.size(); ++i)
        table->setColumnWidth(static_cast<int>(i), widths[i]);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Puts a new item in each cell, replacing whatever the cell held. A QTableWidget owns the items
// set into it.
void SetRow(QTableWidget* table, int row, const QStringList& texts) {
    for (int column = 0; column < texts.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(texts[column]));
}

// Cells without an item are skipped, so a row must be filled by SetRow before it is marked.
void MarkRow(QTableWidget* table, int row, const QString& reason) {
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item) continue;
        item->setForeground(kStandOutText);
        item->setBackground(kStandOutRow);
        item->setToolTip(reason);
    }
}

QDate DateOf(const platform::LocalDateTime& time) {
    return QDate(time.year, time.month, time.day);
}

// The entry's dates and note, as a question about it names them.
QString Described(const store::CalendarEntry& entry) {
    // The end date is added only when it is set and differs from the start, so a one-day entry
    // shows just its start date.
    QString dates = Q(entry.startDate);
    if (!entry.endDate.empty() && entry.endDate != entry.startDate)
        dates += QStringLiteral(" 至 ") + Q(entry.endDate);
    QString text = QStringLiteral("日期：") + dates + QStringLiteral("\n安排：") + Q(entry.plan);
    if (!entry.note.empty()) text += QStringLiteral("\n说明：") + Q(entry.note);
    return text;
}

// How far ahead a repeating event of an iCalendar file gives entries.
constexpr int kRepeatDays = 2 * 366;

// A file chooser opening in the operator's documents; the file chosen, empty when cancelled.
QString ChooseFile(QWidget* parent, const QString& title, const QString& filter,
                   QFileDialog::AcceptMode mode, const QString& suggested = {}) {
    // A dialog object rather than a static helper, so that its object name, mode and suggested
    // file can be set.
    QFileDialog dialog(parent, title, Q(platform::DocumentsFolder()), filter);
    dialog.setObjectName(QStringLiteral("校历文件"));
    dialog.setAcceptMode(mode);
    // Opening needs an existing file; saving accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!suggested.isEmpty()) dialog.selectFile(suggested);
    // Cancelling, or accepting with nothing chosen, both give the empty string the callers test
    // for.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

// table_ is built from databasePath_, which the header declares before table_, so the path has
// already been moved in when table_ is initialised.
CalendarWindow::CalendarWindow(const platform::Clock& clock, std::string databasePath,
                               QWidget* parent)
    : QDialog(parent),
      clock_(clock),
      databasePath_(std::move(databasePath)),
      table_(databasePath_) {
    // The controls must exist first: checkWriteAccess enables or disables the buttons, and reload
    // fills the tables and the label.
    createControls();
    previewDatabase_.open(databasePath_);
    checkWriteAccess();
    reload();
}

CalendarWindow::~CalendarWindow() = default;

void CalendarWindow::createControls() {
    setObjectName(QStringLiteral("CalendarWindow"));
    setWindowTitle(QStringLiteral("校历"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Fixed, because every control is placed at absolute coordinates.
    setFixedSize(820, 600);

    // Five widths for six columns; 说明 takes the rest of the width.
    entryTable_ = ReadOnlyTable(
        this, "表格_校历",
        {QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("安排"),
         QStringLiteral("星期"), QStringLiteral("时令"), QStringLiteral("说明")},
        {96, 96, 64, 64, 80}, 8, 8, 664, 232);
    // Its height decides how many problem lines showEntries prints before it counts the rest.
    problemsLabel_ = PlainLabel(this, "标签_校历问题", {}, 8, 244, 664, 44);
    problemsLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = problemsLabel_->palette();
    palette.setColor(QPalette::WindowText, kStandOutText);
    problemsLabel_->setPalette(palette);

    addButton_ = Button(this, "按钮_添加", QStringLiteral("添加"), 8);
    changeButton_ = Button(this, "按钮_修改", QStringLiteral("修改"), 44);
    deleteButton_ = Button(this, "按钮_删除", QStringLiteral("删除"), 80);
    importICalendarButton_ = Button(this, "按钮_导入日历", QStringLiteral("导入日历…"), 136);
    importCsvButton_ = Button(this, "按钮_导入CSV", QStringLiteral("导入CSV…"), 172);
    exportCsvButton_ = Button(this, "按钮_导出CSV", QStringLiteral("导出CSV…"), 208);

    PlainLabel(this, "标签_预览", QStringLiteral("今天起 30 天的播放："), 8, 294, 664, 22);
    previewTable_ =
        ReadOnlyTable(this, "表格_预览",
                      {QStringLiteral("日期"), QStringLiteral("星期"), QStringLiteral("播放"),
                       QStringLiteral("事件数"), QStringLiteral("首个"), QStringLiteral("末个"),
                       QStringLiteral("说明")},
                      {96, 64, 128, 56, 76, 76}, 8, 318, 804, 274);
    // The preview hides its row numbers; the entry table keeps its own, because they show entry
    // ids.
    previewTable_->verticalHeader()->hide();

    connect(addButton_, &QPushButton::clicked, this, [this] { addEntry(); });
    connect(changeButton_, &QPushButton::clicked, this, [this] { changeEntry(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteEntry(); });
    // A double-click on any cell acts as 修改. The signal stays connected when locked, so
    // changeEntry's own check is what stops it then.
    connect(entryTable_, &QTableWidget::cellDoubleClicked, this, [this] { changeEntry(); });
    connect(importICalendarButton_, &QPushButton::clicked, this, &CalendarWindow::importICalendar);
    connect(importCsvButton_, &QPushButton::clicked, this, &CalendarWindow::importCsv);
    connect(exportCsvButton_, &QPushButton::clicked, this, &CalendarWindow::exportCsv);
}

void CalendarWindow::checkWriteAccess() {
    // Export is left enabled, since it only reads the calendar.
    locked_ = !table_.canChange();
    for (QPushButton* button :
         {addButton_, changeButton_, deleteButton_, importICalendarButton_, importCsvButton_})
        button->setEnabled(!locked_);
    if (!locked_) return;
    // Once, when the window is up, before the operator tries a change that could not be kept.
    QMetaObject::invokeMethod(
        this,
        [this] {
            platform::widgets::ShowPlainMessage(this, QStringLiteral("信息："),
                                                QStringLiteral("校历只能查看，不能修改。\n") +
                                                    Q(platform::PermissionAdvice(table_.file())));
        },
        Qt::QueuedConnection);
}

void CalendarWindow::reload() {
    showEntries();
    showPreview();
}

void CalendarWindow::showEntries() {
    // Taken before entries_ is replaced. selectedEntry returns a pointer into entries_, and
    // clearContents drops the selection.
    const std::int64_t selected = selectedEntry() ? selectedEntry()->id : 0;
    const auto read = table_.entries();
    // A failed read shows an empty table, and a 校历无法读取 line among the problems.
    entries_ = read.value_or(std::vector<store::CalendarEntry>{});
    entryTable_->clearContents();
    entryTable_->setRowCount(static_cast<int>(entries_.size()));
    QStringList problems;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const store::CalendarEntry& e = entries_[i];
        const int row = static_cast<int>(i);
        SetRow(entryTable_, row,
               {Q(e.startDate), Q(e.endDate), Q(e.plan), Q(e.weekday), Q(e.season), Q(e.note)});
        // Rows are numbered by the entry's id, as the main window names an unusable entry.
        entryTable_->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(e.id)));
        // A row with a problem stays in the table, marked, and also gets a line in the label.
        if (const std::string problem = store::EntryProblem(e); !problem.empty()) {
            MarkRow(entryTable_, row, Q(problem));
            problems << QStringLiteral("第 %1 条无法使用：%2，播放时不理会")
                            .arg(QString::number(e.id), Q(problem));
        }
    }
    if (!read) problems << QStringLiteral("校历无法读取。");

    // As many lines as the label holds; the rest are counted, the whole list is the tooltip.
    const QFontMetrics metrics = problemsLabel_->fontMetrics();
    // The lines the label can hold, at least one. For example, a height of 44 with a line spacing
    // of 17 gives 2.
    const int room = std::max(1, problemsLabel_->height() / metrics.lineSpacing());
    QStringList shown;
    for (int i = 0; i < problems.size(); ++i) {
        // Only when the problems outnumber the room does the last line become a count. With room 2
        // and 5 problems, the first is shown and the second line says 另有 4 条. With exactly 2
        // problems, both are shown.
        if (problems.size() > room && i == room - 1) {
            shown << QStringLiteral("另有 %1 条无法使用，见表中红色的行").arg(problems.size() - i);
            break;
        }
        // Each line is cut to the label's width, so one long reason cannot wrap and push the next
        // ones out of sight.
        shown << metrics.elidedText(problems[i], Qt::ElideRight, problemsLabel_->width());
    }
    problemsLabel_->setText(shown.join(QLatin1Char('\n')));
    problemsLabel_->setToolTip(problems.join(QLatin1Char('\n')));
    problemsLabel_->setVisible(!problems.isEmpty());
    // Reselected by id, not by row, because after a reload the entry may sit on another row or be
    // gone.
    if (selected != 0) selectEntry(selected);
}

void CalendarWindow::showPreview() {
    // Starts today and reads the active season setting afresh on every call, so a season change
    // shows at the next reload.
    const std::vector<PreviewDay> days =
        PreviewCalendar(previewDatabase_, entries_, DayNumber(clock_.now()), kPreviewDays,
                        store::ReadSetting(store::keys::kActiveSeason));
    previewTable_->clearContents();
    previewTable_->setRowCount(static_cast<int>(days.size()));
    for (std::size_t i = 0; i < days.size(); ++i) {
        const PreviewDay& day = days[i];
        const int row = static_cast<int>(i);
        const QString list = Q(day.listWeekday) + QLatin1Char(' ') + Q(day.listSeason);
        SetRow(previewTable_, row,
               {Q(day.date), Q(day.weekday), day.silent ? QStringLiteral("停铃") : list,
                day.silent ? QString() : QString::number(day.eventCount), Q(day.firstTime),
                Q(day.lastTime), Q(day.note)});
        // Only a school day without bells is marked. The tooltip tells an unreadable list apart
        // from a list with nothing to play.
        if (day.schoolDayWithoutBells)
            MarkRow(previewTable_, row,
                    QStringLiteral("这一天上课，却没有铃声：") +
                        (day.listUnreadable ? QStringLiteral("时刻列表“%1”无法读取")
                                            : QStringLiteral("时刻列表“%1”里没有要播放的事件"))
                            .arg(list));
    }
}

// The pointer stays valid only until showEntries next replaces entries_. The bounds check covers a
// row that entries_ does not hold.
const store::CalendarEntry* CalendarWindow::selectedEntry() const {
    const QList<QTableWidgetItem*> items = entryTable_->selectedItems();
    if (items.isEmpty()) return nullptr;
    const int row = items.front()->row();
    return row >= 0 && row < static_cast<int>(entries_.size())
               ? &entries_[static_cast<std::size_t>(row)]
               : nullptr;
}

// Does nothing when no entry has that id, for example one deleted elsewhere.
void CalendarWindow::selectEntry(std::int64_t id) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id != id) continue;
        entryTable_->selectRow(static_cast<int>(i));
        return;
    }
}

// The setting is split on '#' and empty pieces are dropped, so "a##b#" gives "a" and "b".
std::vector<std::string> CalendarWindow::seasons() const {
    std::vector<std::string> names;
    for (const QString& name : Q(store::ReadSetting(store::keys::kSeasonList))
                                   .split(QLatin1Char('#'), Qt::SkipEmptyParts))
        names.push_back(name.toStdString());
    return names;
}

void CalendarWindow::editInDialog(
    const store::CalendarEntry& entry,
    const std::function<store::CalendarWrite(const store::CalendarEntry&)>& save) {
    // Tomorrow, as the clock gives it now, is handed to the entry dialog.
    const QDate tomorrow = DateOf(clock_.now()).addDays(1);
    CalendarEntryDialog dialog(
        entry, tomorrow, seasons(),
        [&](const store::CalendarEntry& chosen) {
            // The dialog's callback does the write. On refusal it tells why and returns false; on
            // success it reloads and reselects the written id before returning true.
            const store::CalendarWrite write = save(chosen);
            if (!write.written) {
                tellRefusal(QStringLiteral("这一条没有保存。"), write);
                return false;
            }
            reload();
            selectEntry(write.id);
            return true;
        },
        this);
    dialog.exec();
}

void CalendarWindow::addEntry() {
    // Repeats the button's disabled state, for any call that reaches this method while the window
    // is locked.
    if (locked_) return;
    // A new entry starts tomorrow, so a stray 确定 does not silence today.
    store::CalendarEntry entry;
    // Formatted as yyyy-MM-dd, the form in which the table shows start dates.
    entry.startDate =
        DateOf(clock_.now()).addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    entry.endDate = entry.startDate;
    entry.plan = "停铃";
    // The same dialog serves adding and changing; only the save callback differs, insert here and
    // update in changeEntry.
    editInDialog(entry, [this](const store::CalendarEntry& e) { return table_.insert(e); });
}

void CalendarWindow::changeEntry() {
    if (locked_) return;
    const store::CalendarEntry* entry = selectedEntry();
    if (!entry) {
        platform::widgets::ShowPlainMessage(this, QStringLiteral("信息："),
                                            QStringLiteral("请先在表中选择要修改的一条。"));
        return;
    }
    editInDialog(*entry, [this](const store::CalendarEntry& e) { return table_.update(e); });
}

void CalendarWindow::deleteEntry() {
    if (locked_) return;
    const store::CalendarEntry* selected = selectedEntry();
    if (!selected) {
        platform::widgets::ShowPlainMessage(this, QStringLiteral("信息："),
                                            QStringLiteral("请先在表中选择要删除的一条。"));
        return;
    }
    // Copied, because the pointer leads into entries_, which a reload replaces, while the question
    // and the removal still need the entry.
    const store::CalendarEntry entry = *selected;
    QMessageBox question(QMessageBox::Question, QStringLiteral("删除校历条目"),
                         QStringLiteral("删除这一条校历吗？\n\n") + Described(entry),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    // No is the default, so pressing Enter by accident deletes nothing.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
    const store::CalendarWrite write = table_.remove(entry.id);
    if (!write.written) tellRefusal(QStringLiteral("这一条没有删除。"), write);
    // Reloads even after a refusal, so the table shows the calendar as it now stands, for example
    // with an entry already removed elsewhere.
    reload();
}

void CalendarWindow::tellRefusal(const QString& notDone, const store::CalendarWrite& write) {
    QString text = notDone + QLatin1Char('\n');
    // The checks run in order: permission first, then a missing entry, and otherwise the
    // database's own error text.
    if (write.permissionRefused)
        text += Q(platform::PermissionAdvice(table_.file()));
    else if (write.entryMissing)
        text += QStringLiteral("它已不在校历中，可能刚在别处删除了。");
    else
        text += QStringLiteral("数据库没有接受：") + Q(write.error);
    platform::widgets::ShowPlainMessage(this, QStringLiteral("信息："), text);
}

void CalendarWindow::importICalendar() {
    const QString path =
        ChooseFile(this, QStringLiteral("导入日历"),
                   QStringLiteral("iCalendar 日历 (*.ics);;所有文件 (*)"), QFileDialog::AcceptOpen);
    if (path.isEmpty()) return;
    // readImportFile has already told the operator why the file could not be read, so the caller
    // just stops.
    const std::optional<std::string> bytes = readImportFile(path);
    if (!bytes) return;
    const int today = DayNumber(clock_.now());
    // Repeating events are expanded from today up to today plus kRepeatDays (732 days), both given
    // as ISO dates.
    importEntries(path, store::ParseICalendar(*bytes, IsoDateOfDay(today),
                                              IsoDateOfDay(today + kRepeatDays)));
}

void CalendarWindow::importCsv() {
    const QString path =
        ChooseFile(this, QStringLiteral("导入CSV"),
                   QStringLiteral("CSV 表格 (*.csv);;所有文件 (*)"), QFileDialog::AcceptOpen);
    if (path.isEmpty()) return;
    const std::optional<std::string> bytes = readImportFile(path);
    if (!bytes) return;
    importEntries(path, store::ParseCalendarCsv(*bytes));
}

std::optional<std::string> CalendarWindow::readImportFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // The error is checked after readAll too, so a read that fails partway counts as
        // unreadable. An open failure reaches the same message, with the file's errorString.
        if (file.error() == QFileDevice::NoError) return bytes.toStdString();
    }
    platform::widgets::ShowPlainMessage(
        this, QStringLiteral("导入校历"),
        QStringLiteral("文件“%1”不能读取，校历没有导入。\n%2")
            .arg(QDir::toNativeSeparators(path), file.errorString()),
        QMessageBox::Warning);
    return std::nullopt;
}

void CalendarWindow::importEntries(const QString& path, const store::CalendarImport& read) {
    const QString name = QFileInfo(path).fileName();
    // A problem with the file as a whole stops the import before the calendar is read or the
    // dialog shown.
    if (!read.fileProblem.empty()) {
        platform::widgets::ShowPlainMessage(
            this, QStringLiteral("导入校历"),
            QStringLiteral("“%1”没有导入：\n").arg(name) + Q(read.fileProblem),
            QMessageBox::Warning);
        return;
    }
    // Duplicates are told against the calendar as it is now, not as the window last showed it.
    const auto existing = table_.entries();
    if (!existing) {
        platform::widgets::ShowPlainMessage(this, QStringLiteral("导入校历"),
                                            QStringLiteral("校历无法读取，没有导入。"),
                                            QMessageBox::Warning);
        return;
    }
    // Splits the parsed entries into fresh ones and those already in the calendar; only
    // split.fresh is ever written.
    const store::SplitEntries split = store::SplitDuplicates(*existing, read.entries);
    CalendarImportDialog dryRun(name, split, read.refused, this);
    // The dialog is shown even when nothing is fresh, so the operator still sees the duplicates
    // and the refused lines. Nothing is written on cancel or when there is nothing to add.
    if (dryRun.exec() != QDialog::Accepted || split.fresh.empty()) return;
    const store::CalendarWrite write = table_.insertAll(split.fresh);
    // The message treats a failed insertAll as having added none of the entries.
    if (!write.written) tellRefusal(QStringLiteral("校历没有导入，一条也没有添加。"), write);
    reload();
}

void CalendarWindow::exportCsv() {
    // Reads the table afresh rather than using entries_, so the export matches the database at
    // this moment.
    const auto entries = table_.entries();
    if (!entries) {
        platform::widgets::ShowPlainMessage(this, QStringLiteral("导出CSV"),
                                            QStringLiteral("校历无法读取，没有导出。"),
                                            QMessageBox::Warning);
        return;
    }
    const QString path =
        ChooseFile(this, QStringLiteral("导出CSV"), QStringLiteral("CSV 表格 (*.csv)"),
                   QFileDialog::AcceptSave, QStringLiteral("校历.csv"));
    if (path.isEmpty()) return;
    // Returns without the success message when WriteExportFile reports false.
    if (!platform::widgets::WriteExportFile(this, QStringLiteral("导出CSV"), QStringLiteral("校历"),
                                            path, store::CalendarCsv(*entries)))
        return;
    // The count is that of the entries read, which is what CalendarCsv was given.
    platform::widgets::ShowPlainMessage(this, QStringLiteral("导出CSV"),
                                        QStringLiteral("已导出 %1 条到“%2”。")
                                            .arg(entries->size())
                                            .arg(QDir::toNativeSeparators(path)));
}

}  // namespace chimeplan
