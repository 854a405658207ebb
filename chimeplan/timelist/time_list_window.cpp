#include "chimeplan/timelist/time_list_window.h"

#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/time_text.h"
#include "chimeplan/scheduler/weekday.h"
#include "chimeplan/timelist/event_editing.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "chimeplan/timelist/weekday_copy.h"
#include "platform/audio/mp3_player.h"
#include "platform/run_directory.h"
#include "platform/widgets/operator_cursor.h"
#include "platform/widgets/placed.h"
#include "platform/write_access.h"
#include "store/connection_texts.h"
#include "store/leading_number.h"
#include "store/settings.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "store/write_refusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace chimeplan {
namespace {

constexpr int kTimeColumn = 2;
constexpr int kPathColumn = 3;
constexpr int kLengthColumn = 4;

QString Q(const std::string& text) { return QString::fromStdString(text); }

using platform::widgets::Place;

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    return Place(parent, new QPushButton(text), name, x, y, w, h);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    return Place(parent, new QLabel(text), name, x, y, w, h);
}

// Messages quote the operator's values: never read as markup.
void Inform(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
    : QDialog(parent), scheduler_(scheduler), editor_(editor), binding_(binding), clock_(clock) {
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
    编辑框_数据变动 = Place(this, new QLineEdit, "编辑框_数据变动", 56, 0, 128, 20);
    编辑框_数据变动->hide();

    表格1 = Place(this, new QTableView, "表格1", 8, 24, 808, 528);
    数据源1 = new store::GridModel(this);
    数据源1->setObjectName(QStringLiteral("数据源1"));
    表格1->setModel(数据源1);
    表格1->setSelectionMode(QAbstractItemView::SingleSelection);
    typingTriggers_ = 表格1->editTriggers();
    表格1->verticalHeader()->setDefaultSectionSize(22);
    表格1->verticalHeader()->setFixedWidth(kRowHeaderWidth);
    表格1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A reload makes the header forget its widths.
    connect(数据源1, &QAbstractItemModel::modelReset, this, [this] { sizeColumns(); });

    标签1 = Label(this, "标签1", QStringLiteral("|        文件路径名不能超过46个字符或是23个汉字"),
                  234, 5, 321, 16);
    标签3 = Label(this, "标签3", QStringLiteral("|    秒   |空或1为1次|        |          |"), 555,
                  5, 289, 16);
    标签5 = Label(this, "标签5", QStringLiteral("雨(次数)"), 688, 5, 48, 16);
    标签6 = Label(this, "标签6", QStringLiteral("播放0或空"), 745, 5, 54, 16);
    for (QLabel* hint : {标签1, 标签3, 标签5, 标签6})
        hint->setFont(PixelSized(hint->font(), kHintPixelSize));
    标签3->setFont(HintBarsFont(标签3->font()));
    // Its place is kept; the box grows to the monospaced font's line.
    标签3->resize(标签3->width(), std::max(标签3->height(), 标签3->sizeHint().height()));
    标签2 = Label(this, "标签2", QStringLiteral("星期选择"), 846, 24, 46, 24);
    标签2->setFont(PixelSized(标签2->font(), kHintPixelSize));
    组合框_星期几 = Place(this, new QComboBox, "组合框_星期几", 895, 24, 71, 20);

    按钮_添加行 = Button(this, "按钮_添加行", QStringLiteral("添加行"), 866, 56, 80, 32);
    按钮_删除行 = Button(this, "按钮_删除行", QStringLiteral("删除行"), 866, 92, 80, 32);
    按钮_雨天音乐 = Button(this, "按钮_雨天音乐", QStringLiteral("雨天音乐"), 856, 129, 100, 32);
    按钮_时令选择 = Button(this, "按钮_时令选择", QStringLiteral("时令选择"), 856, 166, 100, 32);
    按钮_seasoncross =
        Button(this, "按钮_seasoncross", QStringLiteral("seasoncross"), 856, 203, 100, 32);
    按钮_关于 = Button(this, "按钮_关于", QStringLiteral("关于及设置"), 856, 240, 100, 32);

    标签9 = Label(this, "标签9", {}, 844, 276, 125, 187);
    标签9->setFrameShape(QFrame::Box);
    标签8 = Label(this, "标签8", SeasonNoteHtml(), 847, 279, 120, 182);
    标签8->setTextFormat(Qt::RichText);
    标签8->setFont(PixelSized(标签8->font(), kHintPixelSize));
    标签8->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    外形框_复制 = Place(this, new QFrame, "外形框_复制", 866, 301, 80, 168);
    外形框_复制->setFrameShape(QFrame::Box);
    外形框_复制->setAutoFillBackground(true);
    const int checkTops[] = {7, 29, 51, 73, 95, 117, 138};
    for (std::size_t i = 0; i < 选择框.size(); ++i) {
        const std::string name = "选择框_" + std::string(kWeekdayNames[i]);
        选择框[i] = Place(外形框_复制, new QCheckBox(Q(std::string(kWeekdayNames[i]))),
                           name.c_str(), 10, checkTops[i], 56, 24);
    }
    按钮_复制列表 = Button(this, "按钮_复制列表", QStringLiteral("复制列表"), 866, 469, 80, 32);
    图片框1 = Label(this, "图片框1", {}, 882, 503, 48, 56);
    图片框1->setPixmap(BellIcon(48));

    外形框_事件时刻 = Place(this, new QFrame, "外形框_事件时刻", 344, 104, 152, 80);
    外形框_事件时刻->setFrameShape(QFrame::Panel);
    外形框_事件时刻->setAutoFillBackground(true);
    编辑框_事件时刻 = Place(外形框_事件时刻, new TimeSpinBox, "编辑框_事件时刻", 8, 8, 120, 32);
    编辑框_事件时刻->edit()->setText(QStringLiteral("*"));
    按钮_修改事件时刻 =
        Button(外形框_事件时刻, "按钮_修改事件时刻", QStringLiteral("确定"), 72, 45, 64, 30);

    外形框_播放时长 = Place(this, new QFrame, "外形框_播放时长", 640, 104, 152, 80);
    外形框_播放时长->setFrameShape(QFrame::Panel);
    外形框_播放时长->setAutoFillBackground(true);
    编辑框_事件播放时长 =
        Place(外形框_播放时长, new QLineEdit, "编辑框_事件播放时长", 8, 8, 112, 32);
    标签4 = Label(外形框_播放时长, "标签4", QStringLiteral("秒"), 122, 10, 21, 24);
    按钮_修改播放时间 =
        Button(外形框_播放时长, "按钮_修改播放时间", QStringLiteral("确定"), 72, 45, 64, 30);

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    通用对话框1 = new QFileDialog(this);
    通用对话框1->setObjectName(QStringLiteral("通用对话框1"));
    通用对话框1->setFileMode(QFileDialog::ExistingFile);
    通用对话框1->setAcceptMode(QFileDialog::AcceptOpen);

    // A season announcement: reconnect once the announcing call has returned.
    connect(编辑框_数据变动, &QLineEdit::textChanged, this,
            [this] { 时钟1->start(kReconnectDelayMs); });
    connect(时钟1, &QTimer::timeout, this, [this] {
        ConnectList();
        时钟1->stop();
    });
    connect(组合框_星期几, &QComboBox::activated, this, [this](int index) { weekdaySelected(index); });
    cursor_ = new platform::widgets::OperatorCursor(
        表格1, [this](const QModelIndex& cell) { cursorMoved(cell); });
    编辑框_事件时刻->onStepped = [this](const QString& text) {
        writeSetting(store::keys::kEventTime, text.toStdString());
    };
    编辑框_事件时刻->onEnter = [this] { writeTime(); };
    connect(按钮_修改事件时刻, &QPushButton::clicked, this, [this] { writeTime(); });
    connect(编辑框_事件播放时长, &QLineEdit::returnPressed, this, [this] { writePlayLength(); });
    connect(按钮_修改播放时间, &QPushButton::clicked, this, [this] { writePlayLength(); });
    connect(按钮_添加行, &QPushButton::clicked, this, [this] { addRow(); });
    connect(按钮_删除行, &QPushButton::clicked, this, [this] { deleteRow(); });
    connect(按钮_复制列表, &QPushButton::clicked, this, [this] { copyListToWeekdays(); });

    // The plug-ins' dialogs run inside these calls; a season plug-in announces its choice through
    // 编辑框_数据变动 while its dialog is open, and the reconnect follows after the call returns.
    connect(按钮_雨天音乐, &QPushButton::clicked, this, [this] { binding_.wetday(); });
    connect(按钮_关于, &QPushButton::clicked, this, [this] { binding_.about(); });
    connect(按钮_时令选择, &QPushButton::clicked, this, [this] {
        const std::string season = binding_.seasonPick(scheduler_.activeList().season);
        scheduler_.showList(scheduler_.activeList().weekday, season);
        editor_.CrossSeasonMode = false;
    });
    connect(按钮_seasoncross, &QPushButton::clicked, this, [this] {
        editor_.OtherSeason = binding_.seasonCross(editor_.OtherSeason);
        editor_.CrossSeasonMode = true;
    });
    NoDefaultButtons(this);
}

void TimeListWindow::sizeColumns() {
    QHeaderView* header = 表格1->horizontalHeader();
    const int firstStart = 表格1->x() + 表格1->frameWidth() + kRowHeaderWidth;
    header->resizeSection(0, kColumnStarts[0] - firstStart);
    for (int i = 1; i < header->count() && i < static_cast<int>(std::size(kColumnStarts)); ++i)
        header->resizeSection(i, kColumnStarts[i] - kColumnStarts[i - 1]);
}

void TimeListWindow::initialise() {
    通用对话框1->setNameFilter(QStringLiteral("*.mp3 (*.mp3)"));
    外形框_事件时刻->hide();
    外形框_播放时长->hide();
    外形框_复制->hide();
    // A new window starts with no cell chosen: a cursor left in an earlier window, maybe on
    // another list, is no choice in this one.
    editor_.CursorRow = 0;
    editor_.CursorColumn = 0;
    编辑框_数据变动->setText(Q(scheduler_.activeList().season));
    // setText raises no change for an equal text; the reconnect runs once all the same.
    时钟1->start(kReconnectDelayMs);
    editor_.InitialDirectory = store::ReadSetting(store::keys::kInitialDirectory);
    ClearWeekdayChecks();
    for (std::string_view day : kWeekdayNames) 组合框_星期几->addItem(Q(std::string(day)));
    if (editor_.WeekdayChosen) {
        组合框_星期几->setCurrentIndex(组合框_星期几->findText(Q(scheduler_.activeList().weekday)));
    } else {
        组合框_星期几->setCurrentIndex(clock_.now().dayOfWeek - 1);
        TakeWeekdayItem(组合框_星期几->currentIndex());
    }
    ConnectList();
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
    listLocked_ = !数据源1->source().canChange();
    表格1->setEditTriggers(listLocked_ ? QAbstractItemView::NoEditTriggers : typingTriggers_);
    for (QPushButton* button :
         {按钮_添加行, 按钮_删除行, 按钮_复制列表, 按钮_修改事件时刻, 按钮_修改播放时间})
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

std::string TimeListWindow::TakeWeekdayItem(int index) {
    scheduler_.showList(组合框_星期几->itemText(index).toStdString(),
                        scheduler_.activeList().season);
    return scheduler_.activeList().weekday;
}

void TimeListWindow::ClearWeekdayChecks() {
    for (QCheckBox* box : 选择框) box->setChecked(false);
}

void TimeListWindow::saveAndReport() {
    auto errors = 数据源1->source().saveChanges();
    if (errors.empty()) return;
    const auto permission = std::stable_partition(errors.begin(), errors.end(),
                                                  [](const auto& e) { return !e.permission; });
    if (permission != errors.end())
        tellPermission(QStringLiteral("修改没有保存。"), databaseFile());
    errors.erase(permission, errors.end());
    if (errors.empty()) return;
    QString text = QStringLiteral("以下修改没有保存，数据库不接受这些值：\n");
    for (const auto& e : errors)
        text += QStringLiteral("\n第%1行“%2”：“%3”").arg(e.row).arg(Q(e.columnName), Q(e.value));
    if (std::any_of(errors.begin(), errors.end(), [](const auto& e) { return e.column == kTimeColumn; }))
        text += QStringLiteral("\n\n时刻只能是数字，例如 73000 表示 07:30:00，请用时刻编辑框设置。");
    Inform(this, QStringLiteral("信息："), text);
}

void TimeListWindow::RefreshList() {
    saveAndReport();
    数据源1->setQuery(scheduler_.activeList().query);
    // Back to the cell the operator was on; this is no move of the cursor.
    cursor_->place(数据源1->index(editor_.CursorRow - 1, editor_.CursorColumn - 1));
}

void TimeListWindow::ConnectList() {
    // Edits typed before a season announcement are saved, not lost with the old list.
    saveAndReport();
    数据源1->source().setConnectText(store::GridConnectionText(platform::RunDirectory()));
    TakeWeekdayItem(组合框_星期几->currentIndex());
    数据源1->setQuery(scheduler_.activeList().query);
    checkWriteAccess();
}

void TimeListWindow::weekdaySelected(int index) {
    TakeWeekdayItem(index);
    RefreshList();
    editor_.WeekdayChosen = true;
    外形框_复制->hide();
    按钮_复制列表->setText(QStringLiteral("复制列表"));
    ClearWeekdayChecks();
}

void TimeListWindow::keyPressEvent(QKeyEvent* event) {
    // Esc does not close the window (its close box does), and no button is the default one, so
    // Enter presses nothing either.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void TimeListWindow::done(int result) {
    cursor_->commitOpenEditor();
    saveAndReport();
    QDialog::done(result);
}

void TimeListWindow::placeEditor(QFrame* frame, int left, int column) {
    platform::Point32 pointer;
    binding_.getCursorPos(&pointer);
    // Beside the pointer, kept inside the window so that the editor can always be reached.
    const int top = std::clamp(pointer.y - frameGeometry().top() - 35, 0, height() - frame->height());
    frame->move(left, top);
    frame->setVisible(editor_.CursorColumn == column);
}

void TimeListWindow::cursorMoved(const QModelIndex& cell) {
    editor_.CursorRow = cell.row() + 1;
    editor_.CursorColumn = cell.column() + 1;
    const int row = editor_.CursorRow;
    store::GridDataSource& source = 数据源1->source();

    placeEditor(外形框_事件时刻, 220, kTimeColumn);
    placeEditor(外形框_播放时长, 630, kLengthColumn);
    通用对话框1->setDirectory(Q(editor_.InitialDirectory));

    // A list this account cannot change gets no new file either.
    if (editor_.CursorColumn == kPathColumn && !listLocked_) {
        if (通用对话框1->exec() != QDialog::Accepted || 通用对话框1->selectedFiles().isEmpty())
            return;
        const std::string path = 通用对话框1->selectedFiles().front().toStdString();
        source.setText(row, kPathColumn, path);
        editor_.InitialDirectory = FolderPart(path);
        writeSetting(store::keys::kInitialDirectory, editor_.InitialDirectory);
        source.setText(row, kLengthColumn,
                       std::to_string(platform::audio::AudioLengthSeconds(path)) + "秒");
    }
    if (editor_.CursorColumn == kTimeColumn)
        编辑框_事件时刻->edit()->setText(
            Q(HhmmssToText(store::LeadingInteger(source.text(row, kTimeColumn)))));
    if (editor_.CursorColumn == kLengthColumn)
        编辑框_事件播放时长->setText(
            QString::number(store::LeadingInteger(source.text(row, kLengthColumn))));
    RefreshList();
}

void TimeListWindow::writeTime() {
    数据源1->source().setText(editor_.CursorRow, editor_.CursorColumn,
                              TimeCellText(编辑框_事件时刻->edit()->text().toStdString()));
    RefreshList();
    外形框_事件时刻->hide();
}

void TimeListWindow::writePlayLength() {
    const int real =
        platform::audio::AudioLengthSeconds(数据源1->source().text(editor_.CursorRow, kPathColumn));
    const PlayLengthCheck check = CheckPlayLength(编辑框_事件播放时长->text().toStdString(), real);
    if (!check.accepted) {
        Inform(this, QStringLiteral("信息："), QStringLiteral("超过实际总时长!"));
        编辑框_事件播放时长->setText(Q(check.offeredText));
        return;
    }
    数据源1->source().setText(editor_.CursorRow, editor_.CursorColumn, check.cellText);
    RefreshList();
    外形框_播放时长->hide();
}

void TimeListWindow::addRow() {
    store::SqlStatement db;
    if (!db.open(databasePath()) ||
        !db.execute(store::AddRowStatement(scheduler_.activeList().weekday,
                                           scheduler_.activeList().season))) {
        if (db.permissionRefused())
            tellPermission(QStringLiteral("没有添加新行。"), databaseFile());
        else
            Inform(this, QStringLiteral("信息："),
                   Failure(QStringLiteral("没有添加新行：数据库没有接受。"), db.lastError()));
    }
    db.close();
    RefreshList();
}

void TimeListWindow::deleteRow() {
    const int row = editor_.CursorRow;
    // No cell chosen (row 0), or a row no longer shown: nothing to delete.
    if (row >= 1 && row <= 数据源1->source().rowCount() && !数据源1->deleteRow(row)) {
        if (数据源1->source().deleteRefusedForPermission())
            tellPermission(QStringLiteral("没有删除这一行。"), databaseFile());
        else
            Inform(this, QStringLiteral("信息："),
                   QStringLiteral("没有删除这一行：数据库没有接受。"));
    }
    RefreshList();
}

void TimeListWindow::copyListToWeekdays() {
    for (QCheckBox* box : 选择框) box->setEnabled(true);
    if (!editor_.CrossSeasonMode) {
        const auto shown = std::find(kWeekdayNames.begin(), kWeekdayNames.end(),
                                     scheduler_.activeList().weekday);
        if (shown != kWeekdayNames.end()) 选择框[static_cast<std::size_t>(shown - kWeekdayNames.begin())]->setEnabled(false);
    }
    editor_.CopyTargets.clear();
    if (按钮_复制列表->text() == QStringLiteral("复制列表")) {
        外形框_复制->show();
        按钮_复制列表->setText(QStringLiteral("确定复制"));
        editor_.CopyTargetChosen = false;
        return;
    }
    外形框_复制->hide();
    按钮_复制列表->setText(QStringLiteral("复制列表"));
    std::array<bool, 7> checked{};
    for (std::size_t i = 0; i < 选择框.size(); ++i) checked[i] = 选择框[i]->isChecked();
    editor_.CopyTargets = CheckedWeekdays(checked);
    editor_.CopyTargetChosen = !editor_.CopyTargets.empty();
    if (!editor_.CopyTargetChosen) return;

    QMessageBox question(QMessageBox::Question, QStringLiteral("复制前删除数据提示！"),
                         QStringLiteral("复制前,相应时令及被选择星期的数据将被删除。\n\n确定复制列表吗？"),
                         QMessageBox::Yes | QMessageBox::No, this);
    if (question.exec() != QMessageBox::Yes) {
        ClearWeekdayChecks();
        return;
    }
    // The values as the grid shows them, typed edits included, before anything is deleted.
    const std::string season =
        editor_.CrossSeasonMode ? editor_.OtherSeason : scheduler_.activeList().season;
    CollectInsertValues(editor_, 数据源1->source(), season);
    const CopyOutcome outcome = CopyToWeekdays(editor_, databasePath(), season, [&] {
        Inform(this, Q(CopyReportTitle(editor_.CrossSeasonMode)),
               Q(CopyReportText(editor_.CrossSeasonMode, scheduler_.activeList().weekday,
                                editor_.CopyTargets)));
    });
    if (outcome.nothingToCopy)
        Inform(this, QStringLiteral("信息："), QStringLiteral("当前列表没有事件，没有复制任何数据。"));
    else if (!outcome.copied && outcome.permissionRefused)
        tellPermission(QStringLiteral("复制没有完成，被选择星期的数据保持原样。"), databaseFile());
    else if (!outcome.copied)
        Inform(this, QStringLiteral("信息："),
               Failure(QStringLiteral("复制没有完成，被选择星期的数据保持原样。"), outcome.error));
    ClearWeekdayChecks();
    editor_.CopyTargetChosen = false;
}

}  // namespace chimeplan
