#include "chimeplan/timelist/time_list_window.h"

#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/time_text.h"
#include "chimeplan/scheduler/weekday.h"
#include "chimeplan/timelist/event_editing.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "chimeplan/timelist/weekday_copy.h"
#include "platform/audio/mp3_player.h"
#include "platform/run_directory.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/operator_cursor.h"
#include "platform/widgets/placed.h"
#include "platform/write_access.h"
#include "store/connection_texts.h"
#include "store/leading_number.h"
#include "store/save_report.h"
#include "store/settings.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "store/write_refusal.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace chimeplan {
namespace {

constexpr int kTimeColumn = 2;
constexpr int kPathColumn = 3;
constexpr int kLengthColumn = 4;
constexpr int kCountColumn = 5;
constexpr int kSkipColumn = 7;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

using platform::widgets::Place;

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    return Place(parent, new QPushButton(text), name, x, y, w, h);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return Place(parent, new QLabel(text), name, x, y, w, h);
}

// The number a cell holds as a whole; none for an empty cell or one with anything else in it.
std::optional<std::int32_t> NumberOfCell(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

void Inform(QWidget* parent, const QString& title, const QString& text) {
    platform::widgets::ShowPlainMessage(parent, title, text);
}

// The season note, paragraph by paragraph (a blank line between them).
const char* const kSeasonNote[] = {"夏考、冬考说明：",
                                   "时令：夏考1",
                                   "时令：夏考2(另一种)",
                                   "时令：冬考1",
                                   "时令：冬考2(另一种)",
                                   "全部考试时令星期\n选择：星期六或星期日",
                                   "时刻列表再不够用，\n可以使用“临时”。"};

// The note's blank lines as narrower gaps, so that its fifteen lines fit the box with a
// CJK font, whose lines are taller than the box was drawn for.
QString SeasonNoteHtml() {
    QString html;
    for (const char* paragraph : kSeasonNote)
        html += QStringLiteral("<p style=\"margin-top:0; margin-bottom:5px\">%1</p>")
                    .arg(QString::fromUtf8(paragraph).toHtmlEscaped().replace('\n', "<br>"));
    return html;
}

// Where each column of the grid starts, in window coordinates, from 时刻 on: under the hint
// labels above the grid (文件路径 under 标签1, 音乐时长 ... 是否播放 under the fields of 标签3,
// 标签5 and 标签6), then 星期 and 时令 beyond the hints.
constexpr int kColumnStarts[] = {164, 234, 555, 615, 681, 735, 801, 861, 921};
constexpr int kRowHeaderWidth = 30;  // row numbers up to three digits
constexpr int kHintPixelSize = 11;   // the hints' texts fit their labels

QFont PixelSized(QFont font, int pixels) {
    font.setPixelSize(pixels);
    return font;
}

// The hint over the narrow columns marks their borders with "|" and fills the fields with
// blanks, counting a blank half as wide as a Chinese character. In a CJK monospaced font of 12
// pixels its bars stand on the column borders of kColumnStarts.
QFont HintBarsFont(QFont font) {
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("WenQuanYi Zen Hei Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

// A failure told in Chinese, with the database's own words, when there are any, on one line
// below.
QString Failure(const QString& what, const std::string& detail) {
    QString line = Q(detail).simplified();
    return line.isEmpty() ? what : what + QLatin1Char('\n') + line;
}

void NoDefaultButtons(QWidget* window) {
    // Enter in a cell, the weekday list or an editor box must press nothing.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->window() != window) continue;  // the file chooser's own
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

}  // namespace

TimeListWindow::TimeListWindow(Scheduler& scheduler, EditorState& editor, DllBinding& binding,
                               const platform::Clock& clock, QWidget* parent)
    : TimeListWindow(std::make_unique<LocalScheduleLink>(scheduler), nullptr, editor, binding,
                     clock, parent) {}

TimeListWindow::TimeListWindow(ScheduleLink& link, EditorState& editor, DllBinding& binding,
                               const platform::Clock& clock, QWidget* parent)
    : TimeListWindow(nullptr, &link, editor, binding, clock, parent) {}

TimeListWindow::TimeListWindow(std::unique_ptr<ScheduleLink> ownLink, ScheduleLink* link,
                               EditorState& editor, DllBinding& binding,
                               const platform::Clock& clock, QWidget* parent)
    : QDialog(parent),
      ownLink_(std::move(ownLink)),
      link_(link ? *link : *ownLink_),
      editor_(editor),
      binding_(binding),
      clock_(clock) {
    createControls();
    initialise();
}

TimeListWindow::~TimeListWindow() = default;

void TimeListWindow::createControls() {
    setObjectName(QStringLiteral("TimeListWindow"));
    setWindowTitle(QStringLiteral("修改时刻列表"));
    setWindowIcon(QIcon(BellIcon(48)));
    setFixedSize(976, 583);
    move(50, 50);

    // First of the direct edit children: a season announcement is sent to it.
    seasonAnnouncementBox_ = Place(this, new QLineEdit, "编辑框_数据变动", 56, 0, 128, 20);
    seasonAnnouncementBox_->hide();

    grid_ = Place(this, new QTableView, "表格1", 8, 24, 808, 528);
    model_ = new store::GridModel(this);
    model_->setObjectName(QStringLiteral("数据源1"));
    grid_->setModel(model_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    typingTriggers_ = grid_->editTriggers();
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->verticalHeader()->setFixedWidth(kRowHeaderWidth);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A reload makes the header forget its widths.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { sizeColumns(); });

    QLabel* pathHint =
        Label(this, "标签1", QStringLiteral("|        文件路径名不能超过46个字符或是23个汉字"), 234,
              5, 321, 16);
    QLabel* barsHint =
        Label(this, "标签3", QStringLiteral("|    秒   |空或1为1次|        |          |"), 555, 5,
              289, 16);
    QLabel* rainHint = Label(this, "标签5", QStringLiteral("雨(次数)"), 688, 5, 48, 16);
    QLabel* playHint = Label(this, "标签6", QStringLiteral("播放0或空"), 745, 5, 54, 16);
    for (QLabel* hint : {pathHint, barsHint, rainHint, playHint})
        hint->setFont(PixelSized(hint->font(), kHintPixelSize));
    barsHint->setFont(HintBarsFont(barsHint->font()));
    // Its place is kept; the box grows to the monospaced font's line.
    barsHint->resize(barsHint->width(),
                     std::max(barsHint->height(), barsHint->sizeHint().height()));
    QLabel* weekdayLabel = Label(this, "标签2", QStringLiteral("星期选择"), 846, 24, 46, 24);
    weekdayLabel->setFont(PixelSized(weekdayLabel->font(), kHintPixelSize));
    weekdayBox_ = Place(this, new QComboBox, "组合框_星期几", 895, 24, 71, 20);

    addRowButton_ = Button(this, "按钮_添加行", QStringLiteral("添加行"), 866, 56, 80, 32);
    deleteRowButton_ = Button(this, "按钮_删除行", QStringLiteral("删除行"), 866, 92, 80, 32);
    QPushButton* rainMusicButton =
        Button(this, "按钮_雨天音乐", QStringLiteral("雨天音乐"), 856, 129, 100, 32);
    QPushButton* seasonPickButton =
        Button(this, "按钮_时令选择", QStringLiteral("时令选择"), 856, 166, 100, 32);
    QPushButton* seasonCrossButton =
        Button(this, "按钮_seasoncross", QStringLiteral("seasoncross"), 856, 203, 100, 32);
    QPushButton* aboutButton =
        Button(this, "按钮_关于", QStringLiteral("关于及设置"), 856, 240, 100, 32);

    QLabel* seasonNoteFrame = Label(this, "标签9", {}, 844, 276, 125, 187);
    seasonNoteFrame->setFrameShape(QFrame::Box);
    seasonNote_ = Label(this, "标签8", SeasonNoteHtml(), 847, 279, 120, 182);
    seasonNote_->setTextFormat(Qt::RichText);
    seasonNote_->setFont(PixelSized(seasonNote_->font(), kHintPixelSize));
    seasonNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    copyPanel_ = Place(this, new QFrame, "外形框_复制", 866, 301, 80, 168);
    copyPanel_->setFrameShape(QFrame::Box);
    copyPanel_->setAutoFillBackground(true);
    const int checkTops[] = {7, 29, 51, 73, 95, 117, 138};
    for (std::size_t i = 0; i < weekdayChecks_.size(); ++i) {
        const std::string name = "选择框_" + std::string(kWeekdayNames[i]);
        weekdayChecks_[i] = Place(copyPanel_, new QCheckBox(Q(std::string(kWeekdayNames[i]))),
                                  name.c_str(), 10, checkTops[i], 56, 24);
    }
    copyButton_ = Button(this, "按钮_复制列表", QStringLiteral("复制列表"), 866, 469, 80, 32);
    QLabel* bell = Label(this, "图片框1", {}, 882, 503, 48, 56);
    bell->setPixmap(BellIcon(48));

    timeEditor_ = Place(this, new QFrame, "外形框_事件时刻", 344, 104, 152, 80);
    timeEditor_->setFrameShape(QFrame::Panel);
    timeEditor_->setAutoFillBackground(true);
    timeBox_ = Place(timeEditor_, new TimeSpinBox, "编辑框_事件时刻", 8, 8, 120, 32);
    timeBox_->edit()->setText(QStringLiteral("*"));
    timeOkButton_ =
        Button(timeEditor_, "按钮_修改事件时刻", QStringLiteral("确定"), 72, 45, 64, 30);

    lengthEditor_ = Place(this, new QFrame, "外形框_播放时长", 640, 104, 152, 80);
    lengthEditor_->setFrameShape(QFrame::Panel);
    lengthEditor_->setAutoFillBackground(true);
    lengthBox_ = Place(lengthEditor_, new QLineEdit, "编辑框_事件播放时长", 8, 8, 112, 32);
    Label(lengthEditor_, "标签4", QStringLiteral("秒"), 122, 10, 21, 24);
    lengthOkButton_ =
        Button(lengthEditor_, "按钮_修改播放时间", QStringLiteral("确定"), 72, 45, 64, 30);

    reconnectTimer_ = new QTimer(this);
    reconnectTimer_->setObjectName(QStringLiteral("时钟1"));
    fileChooser_ = new QFileDialog(this);
    fileChooser_->setObjectName(QStringLiteral("通用对话框1"));
    fileChooser_->setFileMode(QFileDialog::ExistingFile);
    fileChooser_->setAcceptMode(QFileDialog::AcceptOpen);

    // A right click on a row offers to listen to it; it moves no cursor (see OperatorCursor).
    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName(QStringLiteral("菜单_表格行"));
    auditionAction_ = rowMenu_->addAction(QStringLiteral("试听"));
    auditionAction_->setObjectName(QStringLiteral("菜单_试听"));
    stopAuditionAction_ = rowMenu_->addAction(QStringLiteral("停止试听"));
    stopAuditionAction_->setObjectName(QStringLiteral("菜单_停止试听"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);

    // A season announcement: reconnect once the announcing call has returned.
    connect(seasonAnnouncementBox_, &QLineEdit::textChanged, this,
            [this] { reconnectTimer_->start(kReconnectDelayMs); });
    connect(reconnectTimer_, &QTimer::timeout, this, [this] {
        connectList();
        reconnectTimer_->stop();
    });
    connect(weekdayBox_, &QComboBox::activated, this,
            [this](int index) { weekdaySelected(index); });
    cursor_ = new platform::widgets::OperatorCursor(
        grid_, [this](const QModelIndex& cell) { cursorMoved(cell); });
    timeBox_->onStepped = [this](const QString& text) {
        writeSetting(store::keys::kEventTime, text.toStdString());
    };
    timeBox_->onEnter = [this] { writeTime(); };
    connect(timeOkButton_, &QPushButton::clicked, this, [this] { writeTime(); });
    connect(lengthBox_, &QLineEdit::returnPressed, this, [this] { writePlayLength(); });
    connect(lengthOkButton_, &QPushButton::clicked, this, [this] { writePlayLength(); });
    connect(addRowButton_, &QPushButton::clicked, this, [this] { addRow(); });
    connect(deleteRowButton_, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(copyButton_, &QPushButton::clicked, this, [this] { copyListToWeekdays(); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showRowMenu(at); });
    connect(auditionAction_, &QAction::triggered, this, [this] { auditionMenuRow(); });
    connect(stopAuditionAction_, &QAction::triggered, this, [this] { link_.stopAudition(); });

    // The plug-ins' dialogs run inside these calls.
    connect(rainMusicButton, &QPushButton::clicked, this, [this] { binding_.wetday(); });
    connect(aboutButton, &QPushButton::clicked, this, [this] { binding_.about(); });
    connect(seasonPickButton, &QPushButton::clicked, this, [this] { pickSeason(); });
    connect(seasonCrossButton, &QPushButton::clicked, this, [this] { pickCrossSeason(); });
    NoDefaultButtons(this);
}

// A season plug-in also announces a season it stores as current through 编辑框_数据变动, while
// its dialog is open; that reconnect follows after the call has returned. The editor does not
// wait for it: it reconnects from what the call returned (or, for seasoncross, from the current
// season it may have stored) as soon as the call returns, and the announced one repeats that.
void TimeListWindow::pickSeason() {
    const std::string season = binding_.seasonPick(link_.activeList().season);
    link_.showList(link_.activeList().weekday, season);
    editor_.CrossSeasonMode = false;
    connectList();
}

void TimeListWindow::pickCrossSeason() {
    const std::string currentBefore = store::ReadSetting(store::keys::kActiveSeason);
    editor_.OtherSeason = binding_.seasonCross(editor_.OtherSeason);
    editor_.CrossSeasonMode = true;
    // It returns the copy's target; the current season changes only through its selection
    // group, which stores the choice in the settings.
    const std::string current = store::ReadSetting(store::keys::kActiveSeason);
    if (current == currentBefore) return;
    link_.showList(link_.activeList().weekday, current);
    connectList();
}

void TimeListWindow::sizeColumns() {
    QHeaderView* header = grid_->horizontalHeader();
    const int firstStart = grid_->x() + grid_->frameWidth() + kRowHeaderWidth;
    header->resizeSection(0, kColumnStarts[0] - firstStart);
    for (int i = 1; i < header->count() && i < static_cast<int>(std::size(kColumnStarts)); ++i)
        header->resizeSection(i, kColumnStarts[i] - kColumnStarts[i - 1]);
}

void TimeListWindow::initialise() {
    fileChooser_->setNameFilter(QStringLiteral("*.mp3 (*.mp3)"));
    timeEditor_->hide();
    lengthEditor_->hide();
    showCopyStep();
    // A new window starts with no cell chosen: a cursor left in an earlier window, maybe on
    // another list, is no choice in this one.
    editor_.Cursor = {};
    seasonAnnouncementBox_->setText(Q(link_.activeList().season));
    // setText raises no change for an equal text; the reconnect runs once all the same.
    reconnectTimer_->start(kReconnectDelayMs);
    editor_.InitialDirectory = store::ReadSetting(store::keys::kInitialDirectory);
    clearWeekdayChecks();
    for (std::string_view day : kWeekdayNames)
        weekdayBox_->addItem(Q(std::string(day)));
    // The editor opens on the list that plays: the date's weekday, the one the school calendar
    // names for a make-up day, or the one picked earlier today. Opening it changes nothing.
    int shown = weekdayBox_->findText(Q(link_.activeList().weekday));
    if (shown < 0) shown = clock_.now().dayOfWeek - 1;
    weekdayBox_->setCurrentIndex(shown);
    connectList();
}

std::string TimeListWindow::databasePath() const {
    return platform::RunDirectory() + std::string(store::kScheduleDatabase);
}

std::string TimeListWindow::databaseFile() const {
    return store::DatabaseFileOf(store::GridConnectionText(platform::RunDirectory()));
}

void TimeListWindow::tellPermission(const QString& notDone, const std::string& file) {
    Inform(this, QStringLiteral("信息："),
           notDone + QLatin1Char('\n') + Q(platform::PermissionAdvice(file)));
}

void TimeListWindow::writeSetting(store::SettingKey key, const std::string& value) {
    if (store::WriteSetting(key, value) || settingsRefusalTold_) return;
    const std::string file = platform::RunPath(store::kSettingsFile);
    if (platform::RefusedFileOrFolder(file).empty()) return;
    // Told once per window: the time box writes at every step of its spin button.
    settingsRefusalTold_ = true;
    tellPermission(QStringLiteral("设置没有保存。"), file);
}

void TimeListWindow::checkWriteAccess() {
    listLocked_ = !model_->source().canChange();
    grid_->setEditTriggers(listLocked_ ? QAbstractItemView::NoEditTriggers : typingTriggers_);
    for (QPushButton* button :
         {addRowButton_, deleteRowButton_, copyButton_, timeOkButton_, lengthOkButton_})
        button->setEnabled(!listLocked_);
    if (!listLocked_ || lockTold_) return;
    lockTold_ = true;
    // Once the window is up, before the operator tries a change that could not be kept.
    QMetaObject::invokeMethod(
        this,
        [this] {
            tellPermission(QStringLiteral("这个时刻列表只能查看，不能修改。"), databaseFile());
        },
        Qt::QueuedConnection);
}

std::string TimeListWindow::takeWeekdayItem(int index) {
    link_.showList(weekdayBox_->itemText(index).toStdString(), link_.activeList().season);
    return link_.activeList().weekday;
}

void TimeListWindow::clearWeekdayChecks() {
    for (QCheckBox* box : weekdayChecks_)
        box->setChecked(false);
}

void TimeListWindow::saveAndReport() {
    static const store::SaveReportWording wording{
        .notSaved = "修改没有保存。",
        .refusedLead = "以下修改没有保存，数据库不接受这些值：",
        .refusedLine = "第{row}行“{column}”：“{value}”",
        .hintColumn = kTimeColumn,
        .hint = "时刻只能是数字，例如 73000 表示 07:30:00，请用时刻编辑框设置。",
    };
    const auto errors = model_->source().saveChanges();
    for (const std::string& message : store::SaveReport(errors, wording, databaseFile()))
        Inform(this, QStringLiteral("信息："), Q(message));
}

void TimeListWindow::refreshList() {
    saveAndReport();
    model_->setQuery(link_.activeList().query);
    markProblems();
    // Back to the cell the operator was on; this is no move of the cursor.
    cursor_->place(model_->indexOf(editor_.Cursor));
}

void TimeListWindow::connectList() {
    // Edits typed before a season announcement are saved, not lost with the old list.
    saveAndReport();
    model_->source().setConnectText(store::GridConnectionText(platform::RunDirectory()));
    takeWeekdayItem(weekdayBox_->currentIndex());
    model_->setQuery(link_.activeList().query);
    markProblems();
    checkWriteAccess();
}

void TimeListWindow::markProblems() {
    // The grid shows the list that plays: its rows are what the scheduler will play.
    const store::GridDataSource& source = model_->source();
    std::vector<TimetableRow> rows;
    for (int row = 1; row <= source.rowCount(); ++row) {
        rows.push_back({source.text(row, 1), NumberOfCell(source.text(row, kTimeColumn)),
                        source.text(row, kPathColumn), source.text(row, kLengthColumn),
                        source.text(row, kCountColumn), source.text(row, kSkipColumn)});
    }
    std::map<store::GridCell, QString> marks;
    for (const TimetableProblem& problem : link_.checkTimetable(rows)) {
        QString& reason = marks[{problem.row + 1, static_cast<int>(problem.column) + 1}];
        if (!reason.isEmpty()) reason += QLatin1Char('\n');
        reason += Q(problem.reason);
    }
    model_->setMarks(std::move(marks), QColor(255, 205, 205));  // a light red
}

void TimeListWindow::weekdaySelected(int index) {
    takeWeekdayItem(index);
    refreshList();
    copySteps_.closePanel();
    showCopyStep();
    clearWeekdayChecks();
}

void TimeListWindow::showCopyStep() {
    copyPanel_->setVisible(copySteps_.panelOpen());
    copyButton_->setText(Q(copySteps_.buttonCaption()));
}

void TimeListWindow::keyPressEvent(QKeyEvent* event) {
    // Esc does not close the window (its close box does), and no button is the default one, so
    // Enter presses nothing either.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void TimeListWindow::done(int result) {
    // An audition belongs to this window: nothing would be left to stop it with.
    link_.stopAudition();
    cursor_->commitOpenEditor();
    saveAndReport();
    QDialog::done(result);
}

void TimeListWindow::showRowMenu(const QPoint& at) {
    // `at` is in the grid's viewport, as for every scroll area.
    const QModelIndex cell = grid_->indexAt(at);
    menuRow_.reset();
    if (cell.isValid()) {
        const int row = store::GridModel::cellOf(cell).row;
        const store::GridDataSource& source = model_->source();
        menuRow_ = MenuRow{source.text(row, kPathColumn), source.text(row, kLengthColumn),
                           source.text(row, kCountColumn)};
    }
    auditionAction_->setEnabled(menuRow_.has_value());
    stopAuditionAction_->setEnabled(link_.isAuditioning());
    rowMenu_->popup(grid_->viewport()->mapToGlobal(at));
}

void TimeListWindow::auditionMenuRow() {
    if (!menuRow_) return;
    const AuditionStart start = link_.audition(menuRow_->path, menuRow_->length, menuRow_->count);
    if (start != AuditionStart::kPlaying)
        Inform(this, QStringLiteral("信息："), Q(AuditionRefusalText(start, menuRow_->path)));
}

void TimeListWindow::placeEditor(QFrame* frame, int left, int column) {
    platform::Point32 pointer;
    binding_.getCursorPos(&pointer);
    // Beside the pointer, kept inside the window so that the editor can always be reached.
    const int top =
        std::clamp(pointer.y - frameGeometry().top() - 35, 0, height() - frame->height());
    frame->move(left, top);
    frame->setVisible(editor_.Cursor.column == column);
}

void TimeListWindow::cursorMoved(const QModelIndex& cell) {
    editor_.Cursor = store::GridModel::cellOf(cell);
    const int row = editor_.Cursor.row;
    store::GridDataSource& source = model_->source();

    placeEditor(timeEditor_, 220, kTimeColumn);
    placeEditor(lengthEditor_, 630, kLengthColumn);
    fileChooser_->setDirectory(Q(editor_.InitialDirectory));

    // A list this account cannot change gets no new file either.
    if (editor_.Cursor.column == kPathColumn && !listLocked_) {
        if (fileChooser_->exec() != QDialog::Accepted || fileChooser_->selectedFiles().isEmpty())
            return;
        const std::string path = fileChooser_->selectedFiles().front().toStdString();
        source.setText(row, kPathColumn, path);
        editor_.InitialDirectory = FolderPart(path);
        writeSetting(store::keys::kInitialDirectory, editor_.InitialDirectory);
        source.setText(row, kLengthColumn,
                       std::to_string(platform::audio::AudioLengthSeconds(path)) + "秒");
    }
    if (editor_.Cursor.column == kTimeColumn)
        timeBox_->edit()->setText(
            Q(HhmmssToText(store::LeadingInteger(source.text(row, kTimeColumn)))));
    if (editor_.Cursor.column == kLengthColumn)
        lengthBox_->setText(
            QString::number(store::LeadingInteger(source.text(row, kLengthColumn))));
    refreshList();
}

void TimeListWindow::writeTime() {
    model_->source().setText(editor_.Cursor.row, editor_.Cursor.column,
                             TimeCellText(timeBox_->edit()->text().toStdString()));
    refreshList();
    timeEditor_->hide();
}

void TimeListWindow::writePlayLength() {
    const int real =
        platform::audio::AudioLengthSeconds(model_->source().text(editor_.Cursor.row, kPathColumn));
    const PlayLengthCheck check = CheckPlayLength(lengthBox_->text().toStdString(), real);
    if (!check.accepted) {
        Inform(this, QStringLiteral("信息："), QStringLiteral("超过实际总时长!"));
        lengthBox_->setText(Q(check.offeredText));
        return;
    }
    model_->source().setText(editor_.Cursor.row, editor_.Cursor.column, check.cellText);
    refreshList();
    lengthEditor_->hide();
}

void TimeListWindow::addRow() {
    store::SqlStatement db;
    if (!db.open(databasePath()) || !db.execute(store::AddRowStatement(
                                        link_.activeList().weekday, link_.activeList().season))) {
        if (db.permissionRefused())
            tellPermission(QStringLiteral("没有添加新行。"), databaseFile());
        else
            Inform(this, QStringLiteral("信息："),
                   Failure(QStringLiteral("没有添加新行：数据库没有接受。"), db.lastError()));
    }
    db.close();
    refreshList();
}

void TimeListWindow::deleteRow() {
    // No cell chosen, or a row no longer shown: nothing to delete.
    if (model_->indexOf(editor_.Cursor).isValid() && !model_->deleteRow(editor_.Cursor.row)) {
        if (model_->source().deleteRefusedForPermission())
            tellPermission(QStringLiteral("没有删除这一行。"), databaseFile());
        else
            Inform(this, QStringLiteral("信息："),
                   QStringLiteral("没有删除这一行：数据库没有接受。"));
    }
    refreshList();
}

void TimeListWindow::copyListToWeekdays() {
    for (QCheckBox* box : weekdayChecks_)
        box->setEnabled(true);
    if (!editor_.CrossSeasonMode) {
        const auto shown =
            std::find(kWeekdayNames.begin(), kWeekdayNames.end(), link_.activeList().weekday);
        if (shown != kWeekdayNames.end())
            weekdayChecks_[static_cast<std::size_t>(shown - kWeekdayNames.begin())]->setEnabled(
                false);
    }
    editor_.CopyTargets.clear();
    const CopySteps::Press press = copySteps_.press();
    showCopyStep();
    if (press == CopySteps::Press::OpenPanel) {
        editor_.CopyTargetChosen = false;
        return;
    }
    std::array<bool, 7> checked{};
    for (std::size_t i = 0; i < weekdayChecks_.size(); ++i)
        checked[i] = weekdayChecks_[i]->isChecked();
    editor_.CopyTargets = CheckedWeekdays(checked);
    editor_.CopyTargetChosen = !editor_.CopyTargets.empty();
    if (!editor_.CopyTargetChosen) return;

    QMessageBox question(
        QMessageBox::Question, QStringLiteral("复制前删除数据提示！"),
        QStringLiteral("复制前,相应时令及被选择星期的数据将被删除。\n\n确定复制列表吗？"),
        QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes) {
        clearWeekdayChecks();
        return;
    }
    // The values as the grid shows them, typed edits included, before anything is deleted.
    const std::string season =
        editor_.CrossSeasonMode ? editor_.OtherSeason : link_.activeList().season;
    CollectInsertValues(editor_, model_->source(), season);
    const CopyOutcome outcome = CopyToWeekdays(editor_, databasePath(), season, [&] {
        Inform(this, Q(CopyReportTitle(editor_.CrossSeasonMode)),
               Q(CopyReportText(editor_.CrossSeasonMode, link_.activeList().weekday,
                                editor_.CopyTargets)));
    });
    if (outcome.nothingToCopy)
        Inform(this, QStringLiteral("信息："),
               QStringLiteral("当前列表没有事件，没有复制任何数据。"));
    else if (!outcome.copied && outcome.permissionRefused)
        tellPermission(QStringLiteral("复制没有完成，被选择星期的数据保持原样。"), databaseFile());
    else if (!outcome.copied)
        Inform(this, QStringLiteral("信息："),
               Failure(QStringLiteral("复制没有完成，被选择星期的数据保持原样。"), outcome.error));
    clearWeekdayChecks();
    editor_.CopyTargetChosen = false;
}

}  // namespace chimeplan
