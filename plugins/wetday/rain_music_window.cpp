#include "plugins/wetday/rain_music_window.h"

#include "platform/run_directory.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/operator_cursor.h"
#include "platform/widgets/placed.h"
#include "plugins/refusal/write_refusal.h"
#include "store/connection_texts.h"
#include "store/save_report.h"
#include "store/sql_statement.h"
#include "store/sql_texts.h"
#include "store/write_refusal.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <limits>

namespace plugins::wetday {
namespace {

constexpr int kPathColumn = 1;

// A new record at the end of the list; its path is chosen at a later cursor move.
constexpr const char* kAddRainRow = "insert into 表_雨天音乐 (文件路径) values (null)";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

using platform::widgets::Place;

void Inform(QWidget* parent, const QString& text) {
    platform::widgets::ShowPlainMessage(parent, QStringLiteral("信息："), text);
}

// The folder of a chosen file, with its separator: the next choice opens there.
std::string FolderPart(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

// The window's picture: a rain cloud over a note, drawn so that no image file is shipped.
QPixmap RainIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath cloud;
    cloud.addEllipse(QRectF(6, 10, 18, 14));
    cloud.addEllipse(QRectF(14, 4, 20, 20));
    cloud.addEllipse(QRectF(26, 10, 16, 14));
    cloud.addRoundedRect(QRectF(8, 16, 32, 10), 5, 5);
    p.setPen(QPen(QColor(0x5b, 0x6e, 0x85), 1.2));
    p.setBrush(QColor(0xc9, 0xd6, 0xe6));
    p.drawPath(cloud.simplified());

    p.setPen(QPen(QColor(0x2f, 0x6f, 0xb0), 2, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& drop : {QLineF(12, 30, 10, 36), QLineF(20, 30, 18, 36),
                               QLineF(12, 39, 10, 45), QLineF(20, 39, 18, 45)})
        p.drawLine(drop);

    // A note to the right of the drops.
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.6));
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawEllipse(QPointF(30, 42), 3.5, 2.8);
    p.drawLine(QPointF(33.3, 42), QPointF(33.3, 29));
    p.drawLine(QPointF(33.3, 29), QPointF(39, 32));
    return pixmap;
}

}  // namespace

RainMusicWindow::RainMusicWindow(QWidget* parent) : QDialog(parent) {
    createControls();
    connectGrid();
}

RainMusicWindow::~RainMusicWindow() = default;

void RainMusicWindow::createControls() {
    setObjectName(QStringLiteral("RainMusicWindow"));
    // The window has no title. An empty one would make the platform show the program's name
    // instead; a blank one shows nothing.
    setWindowTitle(QStringLiteral(" "));
    // Fixed border with system menu and minimise box, no maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(542, 315);

    grid_ = Place(this, new QTableView, "表格1", 8, 8, 520, 224);
    model_ = new store::GridModel(this);
    model_->setObjectName(QStringLiteral("数据源1"));
    grid_->setModel(model_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    // Only the left mouse button and the keys move the cursor; a move asks for the cell's file.
    cursor_ = new platform::widgets::OperatorCursor(
        grid_, [this](const QModelIndex& cell) { cursorMoved(cell); });

    QLabel* picture = Place(this, new QLabel, "图片框1", 5, 236, 56, 56);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(RainIcon());
    QLabel* note = Place(this, new QLabel(QStringLiteral("说明：雨天音乐随机播放一首。")), "标签1",
                         70, 256, 240, 24);
    note->setTextFormat(Qt::PlainText);
    addRowButton_ =
        Place(this, new QPushButton(QStringLiteral("添加一行")), "按钮_添加一行", 408, 248, 56, 32);
    deleteRowButton_ =
        Place(this, new QPushButton(QStringLiteral("删除一行")), "按钮_删除一行", 472, 248, 56, 32);
    // Enter in a cell presses no button.
    addRowButton_->setAutoDefault(false);
    deleteRowButton_->setAutoDefault(false);

    fileChooser_ = new QFileDialog(this);
    fileChooser_->setObjectName(QStringLiteral("通用对话框1"));
    fileChooser_->setFileMode(QFileDialog::ExistingFile);
    fileChooser_->setAcceptMode(QFileDialog::AcceptOpen);
    fileChooser_->setNameFilter(QStringLiteral("*.mp3 (*.mp3)"));

    connect(addRowButton_, &QPushButton::clicked, this, [this] { addRow(); });
    connect(deleteRowButton_, &QPushButton::clicked, this, [this] { deleteRow(); });
}

void RainMusicWindow::connectGrid() {
    model_->source().setConnectText(store::GridConnectionText(platform::RunDirectory()));
    // The first load reads the table as the schedule pass does; reloads order it by id.
    reload(store::kRainListQuery, {1, kPathColumn});
}

void RainMusicWindow::reload(std::string_view query, store::GridCell at) {
    model_->setQuery(std::string(query));
    placeCursor(at);
}

void RainMusicWindow::placeCursor(store::GridCell at) {
    // The grid always has a cursor cell while it has rows, as the operator's grid does; the view
    // would otherwise put one there itself (on getting the focus), and that is no move.
    const int rows = model_->rowCount();
    cursor_->place(rows == 0 ? QModelIndex()
                             : model_->indexOf({std::clamp(at.row, 1, rows), at.column}));
}

void RainMusicWindow::cursorMoved(const QModelIndex& cell) {
    const store::GridCell at = store::GridModel::cellOf(cell);
    if (!at.isCell()) return;

    if (at.column == kPathColumn && listLocked()) {
        // A file chosen here could not be saved: the window says so instead of asking for one.
        // Typed changes that are pending are told by their refused save.
        if (!model_->source().hasPendingChanges())
            Inform(this, Q(plugins::refusal::PermissionMessage("雨天音乐列表只能查看，不能修改。",
                                                               databaseFile())));
    } else if (at.column == kPathColumn) {
        // Empty until a file is chosen in this window: the dialog then opens in the current
        // folder, not in one remembered from an earlier window.
        fileChooser_->setDirectory(initialDirectory_.empty() ? QDir::currentPath()
                                                             : Q(initialDirectory_));
        if (fileChooser_->exec() != QDialog::Accepted || fileChooser_->selectedFiles().isEmpty())
            return;
        const QString path = fileChooser_->selectedFiles().front();
        model_->setData(model_->indexOf(at), path, Qt::EditRole);
        initialDirectory_ = FolderPart(path.toStdString());
    }
    saveAndReport();
    reload(store::kRainListOrderedQuery, at);
}

std::string RainMusicWindow::databaseFile() const {
    return store::DatabaseFileOf(model_->source().connectText());
}

bool RainMusicWindow::listLocked() const {
    return !model_->source().canChange();
}

void RainMusicWindow::saveAndReport() {
    static const store::SaveReportWording wording{
        .notSaved = "雨天音乐列表的修改没有保存。",
        .refusedLead = "以下修改没有保存，数据库没有接受：",
        .refusedLine = "第{row}行：“{value}”（{reason}）",
    };
    const auto errors = model_->source().saveChanges();
    if (errors.empty()) return;
    // An account that may not write the list is told so, not that the values were wrong.
    const bool locked = plugins::refusal::RefusedForPermission(databaseFile(), 0);
    for (const std::string& message : store::SaveReport(errors, wording, databaseFile(), locked))
        Inform(this, Q(message));
}

void RainMusicWindow::addRow() {
    // The reload that shows the new row would drop what was typed, so that is saved first.
    cursor_->commitOpenEditor();
    saveAndReport();
    store::SqlStatement db;
    const bool added = db.open(databaseFile()) && db.execute(kAddRainRow);
    const std::string error = db.lastError();
    db.close();
    if (!added) {
        // The Chinese reason first; the database's own words at most on the line after it.
        const std::string message =
            plugins::refusal::RefusedForPermission(databaseFile(), 0)
                ? plugins::refusal::PermissionMessage("没有添加新行。", databaseFile())
                : "没有添加新行：数据库不能写入。\n" + error;
        Inform(this, Q(message));
        reload(store::kRainListOrderedQuery,
               {store::GridModel::cellOf(grid_->currentIndex()).row, kPathColumn});
        return;
    }
    // The new row is the last in id order; its file is asked for at once, as a cursor move onto
    // it would (a click on the only row of a list could never move the cursor there).
    reload(store::kRainListOrderedQuery, {std::numeric_limits<int>::max(), kPathColumn});
    cursorMoved(cursor_->cell());
}

void RainMusicWindow::deleteRow() {
    const store::GridCell current = store::GridModel::cellOf(grid_->currentIndex());
    if (!current.isCell()) return;
    const bool deleted = model_->deleteRow(current.row);
    // The view moves its cursor off the removed row, and that is no move of the operator's: the
    // cursor stays on the same row number, now the next record's (or the last row).
    if (deleted) {
        placeCursor(current);
    } else {
        Inform(this, Q(plugins::refusal::RefusedForPermission(databaseFile(), 0)
                           ? plugins::refusal::PermissionMessage("没有删除这一行。", databaseFile())
                           : std::string("没有删除这一行：数据库不能写入。")));
        saveAndReport();
        reload(store::kRainListOrderedQuery, {current.row, kPathColumn});
    }
}

void RainMusicWindow::done(int result) {
    cursor_->commitOpenEditor();
    saveAndReport();
    QDialog::done(result);
}

}  // namespace plugins::wetday
