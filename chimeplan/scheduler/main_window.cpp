#include "chimeplan/scheduler/main_window.h"

#include "chimeplan/scheduler/artwork.h"
#include "chimeplan/scheduler/time_text.h"
#include "chimeplan/scheduler/weekday.h"
#include "platform/process.h"
#include "platform/run_directory.h"
#include "platform/widgets/placed.h"
#include "store/connection_texts.h"
#include "store/settings.h"
#include "store/sql_texts.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace chimeplan {
namespace {

// The window is laid out for an outer size of 643 x 352 with a classic fixed frame (3 pixels
// each side, a 22-pixel caption); the places below are client coordinates inside it. The bottom
// row of texts ends at 317 and the 配置 button at 312: the client area reaches 7 pixels further,
// so nothing touches the window's edge.
constexpr QSize kClientSize(637, 324);
constexpr QPoint kDesignPlace(50, 50);

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont PixelFont(int pixels, bool bold = false) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// 黑体 where it exists, else the CJK sans face the set-up installs.
QFont HeiFont(int pixels) {
    QFont font = PixelFont(pixels);
    font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    return font;
}

using platform::widgets::Place;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
              const QFont& font) {
    auto* label = Place(parent, new QLabel(text), name, x, y, w, h);
    label->setFont(font);
    // Operator texts (credit line, season, event names) are shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

MainWindow::MainWindow(ProgramState& state, DllBinding& binding, EventPlayer& player,
                       const platform::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state),
      player_(player),
      clock_(clock),
      tick_(state, 记录集1, 记录集_雨天, binding, player, clock) {
    createControls();
    initialise();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("音响播放系统主界面"));
    setWindowIcon(QIcon(BellIcon(48)));
    setFixedSize(kClientSize);
    move(kDesignPlace);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(MainBackground(kClientSize)));
    setPalette(palette);
    setAutoFillBackground(true);

    const QFont regular = PixelFont(16);
    const QFont bold = PixelFont(16, true);
    // The texts' labels are as tall as the captions': a 16-pixel CJK font needs about 24 pixels
    // for its line, and a lower label cuts the characters at top and bottom.
    constexpr int kLine = 24;

    透明标签_版权 = Label(this, "透明标签_版权", {}, 96, 8, 448, 48, HeiFont(24));
    图片框1 = Place(this, new QLabel, "图片框1", 576, 0, 56, 56);
    图片框1->setPixmap(BellIcon(48));
    图片框1->setAlignment(Qt::AlignCenter);

    透明标签2 = Label(this, "透明标签2", QStringLiteral("当前时间:"), 188, 207, 91, 24, bold);
    透明标签_现行时间 = Label(this, "透明标签_现行时间", {}, 285, 207, 78, kLine, regular);
    透明标签_当前时令 =
        Label(this, "透明标签_当前时令", QStringLiteral("时令："), 375, 207, 208, kLine, bold);
    透明标签4 = Label(this, "透明标签4", QStringLiteral("系统星期:"), 188, 234, 91, 24, bold);
    透明标签_系统星期 = Label(this, "透明标签_系统星期", {}, 285, 236, 78, kLine, regular);
    透明标签_运行状态 = Label(this, "透明标签_运行状态", QStringLiteral("状态：正在运行"), 374, 237,
                              121, kLine, bold);
    透明标签1 = Label(this, "透明标签1", QStringLiteral("当前设置星期:"), 148, 262, 131, 24, bold);
    透明标签_当前设置星期 = Label(this, "透明标签_当前设置星期", {}, 285, 265, 78, kLine, regular);
    透明标签_运行模式 = Label(this, "透明标签_运行模式", QStringLiteral("模式：正常模式"), 374, 265,
                              121, kLine, bold);

    单选框_晴天 = Place(this, new QRadioButton(QStringLiteral("晴天")), "单选框_晴天", 494, 263,
                        48, 24);
    单选框_雨天 = Place(this, new QRadioButton(QStringLiteral("雨天")), "单选框_雨天", 542, 263,
                        46, 24);
    // One group: exactly one of the two is checked. The pass reads them; they have no handler.
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->addButton(单选框_晴天);
    modeGroup_->addButton(单选框_雨天);

    透明标签3 = Label(this, "透明标签3", QStringLiteral("下一事件倒计时:"), 148, 290, 131, 24, bold);
    // Wide enough for the longest countdown, 23小时59分钟59秒, with room to the next label.
    透明标签_倒计时 = Label(this, "透明标签_倒计时", {}, 285, 293, 148, kLine, regular);
    透明标签_下一事件名 = Label(this, "透明标签_下一事件名", {}, 436, 293, 124, kLine, regular);

    超级按钮3 = Place(this, new QPushButton(QStringLiteral("临时\n播放")), "超级按钮3", 591, 206,
                      42, 34);
    超级按钮3->setFont(PixelFont(12));
    超级按钮2 = Place(this, new QPushButton(QStringLiteral("暂停")), "超级按钮2", 591, 242, 42, 34);
    超级按钮2->setFont(PixelFont(19));
    超级按钮1 = Place(this, new QPushButton(QStringLiteral("配置")), "超级按钮1", 591, 278, 42, 34);
    超级按钮1->setFont(PixelFont(19));

    时钟1 = new QTimer(this);
    时钟1->setObjectName(QStringLiteral("时钟1"));
    时钟1->setInterval(kTimerPeriodMs);
    connect(时钟1, &QTimer::timeout, this, [this] { timerFired(); });
    connect(超级按钮2, &QPushButton::clicked, this, [this] { pauseOrContinue(); });
    connect(超级按钮3, &QPushButton::clicked, this, [this] { temporaryPlay(); });
    connect(超级按钮1, &QPushButton::clicked, this, [this] {
        if (configure_) configure_();
    });
}

void MainWindow::initialise() {
    数据库连接1.open(platform::RunDirectory() + std::string(store::kScheduleDatabase), "");
    记录集1.bind(&数据库连接1);
    记录集_雨天.bind(&数据库连接1);

    const int dayOfWeek = clock_.now().dayOfWeek;

    state_.RainMode = 0;
    单选框_晴天->setChecked(true);

    state_.ActiveSeason = store::ReadSetting(store::keys::kActiveSeason);
    透明标签_当前时令->setText(QStringLiteral("时令：") + Q(state_.ActiveSeason));

    state_.ActiveWeekday = WeekdayText(dayOfWeek);
    state_.ListQuery = store::ListQuery(state_.ActiveWeekday, state_.ActiveSeason);

    透明标签_版权->setText(Q(store::ReadSetting(store::keys::kCredit)));
    透明标签_当前设置星期->setText(Q(state_.ActiveWeekday));

    tick_.resume();
    时钟1->start();
}

void MainWindow::timerFired() {
    const PassView view =
        tick_.run(单选框_晴天->isChecked(), 透明标签_现行时间->text().toStdString());
    透明标签_系统星期->setText(Q(view.systemWeekday));
    透明标签_运行模式->setText(Q(view.modeText));
    透明标签_倒计时->setText(Q(view.countdown));
    透明标签_下一事件名->setText(Q(view.nextEventName));
    透明标签_当前设置星期->setText(Q(view.setWeekday));
    透明标签_当前时令->setText(Q(view.seasonText));
    透明标签_现行时间->setText(Q(ClockText(clock_.now())));
}

void MainWindow::pause(bool stopPlayback) {
    时钟1->stop();
    超级按钮2->setText(QStringLiteral("继续"));
    透明标签_运行状态->setText(QStringLiteral("状态：暂停运行"));
    if (stopPlayback) player_.stop();
}

void MainWindow::pauseOrContinue() {
    // The button's own text decides which way it goes.
    if (超级按钮2->text() == QStringLiteral("暂停")) {
        pause(true);
        return;
    }
    时钟1->start(kTimerPeriodMs);
    超级按钮2->setText(QStringLiteral("暂停"));
    透明标签_运行状态->setText(QStringLiteral("状态：正在运行"));
    tick_.resume();
}

void MainWindow::temporaryPlay() {
    // The temporary player is its own program; a missing one is not reported. The schedule
    // pauses, but a piece that is playing plays on.
    platform::StartDetachedProcess(platform::RunPath("\\ls\\quickcue.exe"));
    pause(false);
}

}  // namespace chimeplan
