#include "chimeplan/timelist/time_list_window.h"

#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/time_text.h"
#include "chimeplan/scheduler/weekday.h"
#include "chimeplan/timelist/event_editing.h"
#include "chimeplan/timelist/time_spin_box.h"
#include "chimeplan/timelist/weekday_copy.h"
#include "platform/audio/mp3_player.h"
#include "platform/run_directory.h"
#include "platform/widgets/placed.h"
#include "store/connection_texts.h"
#include "store/leading_number.h"
#include "store/settings.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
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

void Inform(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
}

const char* const kSeasonNote =
    "夏考、冬考说明：\n\n时令：夏考1\n\n时令：夏考2(另一种)\n\n时令：冬考1\n\n时令：冬考2(另一种)"
    "\n\n全部考试时令星期\n选择：星期六或星期日\n\n时刻列表再不够用，\n可以使用“临时”。";

}  // namespace

TimeListWindow::TimeListWindow(ProgramState& state, EditorState& editor, DllBinding& binding,
                               const platform::Clock& clock, QWidget* parent)
    : QDialog(parent), state_(state), editor_(editor), binding_(binding), clock_(clock) {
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
    表格1->verticalHeader()->setDefaultSectionSize(22);
    表格1->viewport()->installEventFilter(this);

    标签1 = Label(this, "标签1", QStringLiteral("|        文件路径名不能超过46个字符或是23个汉字"),
                  234, 5, 321, 16);
    标签3 = Label(this, "标签3", QStringLiteral("|    秒   |空或1为1次|        |          |"), 555,
                  5, 289, 16);
    标签5 = Label(this, "标签5", QStringLiteral("雨(次数)"), 688, 5, 48, 16);
    标签6 = Label(this, "标签6", QStringLiteral("播放0或空"), 745, 5, 54, 16);
    标签2 = Label(this, "标签2", QStringLiteral("星期选择"), 846, 24, 46, 24);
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
    标签8 = Label(this, "标签8", QString::fromUtf8(kSeasonNote), 847, 279, 120, 182);
    标签8->setWordWrap(true);
    QFont noteFont = 标签8->font();
    noteFont.setPixelSize(11);  // the whole note fits its box
    标签8->setFont(noteFont);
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
    connect(表格1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (restoringCursor_ || !current.isValid()) return;
                pendingCursor_ = current;
                // A click is handled when its button is released, keys at once (after the view
                // has finished with the move).
                if (!mouseDown_)
                    QMetaObject::invokeMethod(this, [this] { cursorMoved(); }, Qt::QueuedConnection);
            });
    编辑框_事件时刻->onStepped = [](const QString& text) {
        store::WriteSetting(store::keys::kEventTime, text.toStdString());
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
        state_.ActiveSeason = binding_.seasonPick(state_.ActiveSeason);
        editor_.CrossSeasonMode = false;
    });
    connect(按钮_seasoncross, &QPushButton::clicked, this, [this] {
        editor_.OtherSeason = binding_.seasonCross(editor_.OtherSeason);
        editor_.CrossSeasonMode = true;
    });
}

void TimeListWindow::initialise() {
    通用对话框1->setNameFilter(QStringLiteral("*.mp3 (*.mp3)"));
    外形框_事件时刻->hide();
    外形框_播放时长->hide();
    外形框_复制->hide();
    编辑框_数据变动->setText(Q(state_.ActiveSeason));
    // setText raises no change for an equal text; the reconnect runs once all the same.
    时钟1->start(kReconnectDelayMs);
    editor_.InitialDirectory = store::ReadSetting(store::keys::kInitialDirectory);
    ClearWeekdayChecks();
    for (std::string_view day : kWeekdayNames) 组合框_星期几->addItem(Q(std::string(day)));
    if (editor_.WeekdayChosen) {
        组合框_星期几->setCurrentIndex(组合框_星期几->findText(Q(state_.ActiveWeekday)));
    } else {
        组合框_星期几->setCurrentIndex(clock_.now().dayOfWeek - 1);
        state_.ActiveWeekday = TakeWeekdayItem(组合框_星期几->currentIndex());
    }
    ConnectList();
}

std::string TimeListWindow::databasePath() const {
    return platform::RunDirectory() + std::string(store::kScheduleDatabase);
}

std::string TimeListWindow::TakeWeekdayItem(int index) {
    state_.ActiveWeekday = 组合框_星期几->itemText(index).toStdString();
    return state_.ActiveWeekday;
}

void TimeListWindow::ClearWeekdayChecks() {
    for (QCheckBox* box : 选择框) box->setChecked(false);
}

void TimeListWindow::saveAndReport() {
    const auto errors = 数据源1->source().saveChanges();
    if (errors.empty()) return;
    QString text = QStringLiteral("以下修改没有保存，数据库不接受这些值：\n");
    for (const auto& e : errors)
        text += QStringLiteral("\n第%1行“%2”：“%3”").arg(e.row).arg(Q(e.columnName), Q(e.value));
    if (std::any_of(errors.begin(), errors.end(), [](const auto& e) { return e.column == kTimeColumn; }))
        text += QStringLiteral("\n\n时刻只能是数字，例如 73000 表示 07:30:00，请用时刻编辑框设置。");
    Inform(this, QStringLiteral("信息："), text);
}

void TimeListWindow::RefreshList() {
    state_.ListQuery = store::ListQuery(state_.ActiveWeekday, state_.ActiveSeason);
    saveAndReport();
    数据源1->setQuery(state_.ListQuery);
    // Back to the cell the operator was on; this is no move of the cursor.
    const QModelIndex cell = 数据源1->index(editor_.CursorRow - 1, editor_.CursorColumn - 1);
    if (cell.isValid()) {
        restoringCursor_ = true;
        表格1->setCurrentIndex(cell);
        restoringCursor_ = false;
    }
}

void TimeListWindow::ConnectList() {
    // Edits typed before a season announcement are saved, not lost with the old list.
    saveAndReport();
    数据源1->source().setConnectText(store::GridConnectionText(platform::RunDirectory()));
    state_.ActiveWeekday = TakeWeekdayItem(组合框_星期几->currentIndex());
    state_.ListQuery = store::ListQuery(state_.ActiveWeekday, state_.ActiveSeason);
    数据源1->setQuery(state_.ListQuery);
}

void TimeListWindow::weekdaySelected(int index) {
    state_.ActiveWeekday = TakeWeekdayItem(index);
    RefreshList();
    editor_.WeekdayChosen = true;
    外形框_复制->hide();
    按钮_复制列表->setText(QStringLiteral("复制列表"));
    ClearWeekdayChecks();
}

bool TimeListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == 表格1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            mouseDown_ = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            mouseDown_ = false;
            if (pendingCursor_.isValid())
                QMetaObject::invokeMethod(this, [this] { cursorMoved(); }, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TimeListWindow::placeEditor(QFrame* frame, int left, int column) {
    platform::Point32 pointer;
    binding_.getCursorPos(&pointer);
    // Beside the pointer, kept inside the window so that the editor can always be reached.
    const int top = std::clamp(pointer.y - frameGeometry().top() - 35, 0, height() - frame->height());
    frame->move(left, top);
    frame->setVisible(editor_.CursorColumn == column);
}

void TimeListWindow::cursorMoved() {
    if (!pendingCursor_.isValid()) return;
    const QModelIndex cell = pendingCursor_;
    pendingCursor_ = QModelIndex();
    editor_.CursorRow = cell.row() + 1;
    editor_.CursorColumn = cell.column() + 1;
    const int row = editor_.CursorRow;
    store::GridDataSource& source = 数据源1->source();

    placeEditor(外形框_事件时刻, 220, kTimeColumn);
    placeEditor(外形框_播放时长, 630, kLengthColumn);
    通用对话框1->setDirectory(Q(editor_.InitialDirectory));

    if (editor_.CursorColumn == kPathColumn) {
        if (通用对话框1->exec() != QDialog::Accepted || 通用对话框1->selectedFiles().isEmpty())
            return;
        const std::string path = 通用对话框1->selectedFiles().front().toStdString();
        source.setText(row, kPathColumn, path);
        editor_.InitialDirectory = FolderPart(path);
        store::WriteSetting(store::keys::kInitialDirectory, editor_.InitialDirectory);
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
    db.open(databasePath());
    db.execute(store::AddRowStatement(state_.ActiveWeekday, state_.ActiveSeason));
    db.close();
    RefreshList();
}

void TimeListWindow::deleteRow() {
    数据源1->deleteRow(editor_.CursorRow);
    RefreshList();
}

void TimeListWindow::copyListToWeekdays() {
    for (QCheckBox* box : 选择框) box->setEnabled(true);
    if (!editor_.CrossSeasonMode) {
        const auto shown = std::find(kWeekdayNames.begin(), kWeekdayNames.end(), state_.ActiveWeekday);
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
    const std::string season = editor_.CrossSeasonMode ? editor_.OtherSeason : state_.ActiveSeason;
    CollectInsertValues(editor_, 数据源1->source(), season);
    const CopyOutcome outcome = CopyToWeekdays(editor_, databasePath(), season, [&] {
        Inform(this, Q(CopyReportTitle(editor_.CrossSeasonMode)),
               Q(CopyReportText(editor_.CrossSeasonMode, state_.ActiveWeekday, editor_.CopyTargets)));
    });
    if (outcome.nothingToCopy)
        Inform(this, QStringLiteral("信息："), QStringLiteral("当前列表没有事件，没有复制任何数据。"));
    else if (!outcome.copied)
        Inform(this, QStringLiteral("信息："),
               QStringLiteral("复制没有完成，被选择星期的数据保持原样。\n\n") + Q(outcome.error));
    ClearWeekdayChecks();
    editor_.CopyTargetChosen = false;
}

}  // namespace chimeplan
