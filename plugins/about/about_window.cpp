/*
 * Builds the about-and-settings dialog with three tabs: a season list kept by seasons_, a credit
 * line and the audio settings. The constructor makes every control first, then fills them from
 * storage and keeps the stored credit and sound settings as copies. done() compares the pages with
 * those copies. Season buttons hand their result to apply(), which either tells the refusal or
 * redraws the list. Closing saves unsaved changes, and a refused save keeps the window open on
 * that page. The test tone plays on a worker thread that reports back through the event queue.
 */
#include "plugins/about/about_window.h"

#include "chimeplan/calendar/calendar_window.h"
#include "platform/audio/output_devices.h"
#include "platform/audio/test_tone.h"
#include "platform/clock.h"
#include "platform/run_directory.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/placed.h"
#include "plugins/about/sound_rules.h"
#include "store/connection_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#ifndef CHIMEPLAN_VERSION
#error "CHIMEPLAN_VERSION comes from the project version"
#endif

namespace plugins::about {
namespace {

// fromStdString reads the bytes as UTF-8, so names typed in Chinese come back intact.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

using platform::widgets::Place;
using platform::widgets::PlainLabel;
using platform::widgets::QuietButton;

// Every button here goes through QuietButton, so Enter in the season or credit box never presses
// one of them.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
    return QuietButton(parent, name, text, QRect(x, y, w, h));
}

void Inform(QWidget* parent, const QString& text) {
    platform::widgets::ShowPlainMessage(parent, QStringLiteral("信息："), text);
}

// The program's picture: two beamed notes, drawn so that no image file is shipped.
QPixmap NotesIcon() {
    // The drawing uses the pixmap's own 48×48 coordinates. Stems stand at x 17 and 39, the beam
    // joins their tops rising 4 across and is 6 thick, and an oval head sits left of each stem's
    // foot.
    QPixmap pixmap(48, 48);
    // The transparent fill lets the page's background show around the notes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2f, 0x6f, 0xb0);
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 36), QPointF(17, 10));
    p.drawLine(QPointF(39, 32), QPointF(39, 6));
    QPainterPath beam;
    beam.moveTo(17, 10);
    beam.lineTo(39, 6);
    beam.lineTo(39, 12);
    beam.lineTo(17, 16);
    beam.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(beam);
    p.drawEllipse(QPointF(12, 37), 6, 4.5);
    p.drawEllipse(QPointF(34, 33), 6, 4.5);
    return pixmap;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    // The controls must exist before the loads below, which write into them. The stored credit and
    // sound copies are what done() later compares the pages with.
    createControls();
    seasons_.load();
    // Row -1 leaves no season selected when the window opens.
    showSeasons(-1);
    storedCredit_ = ReadCreditLine();
    creditLabel_->setText(Q(storedCredit_));
    creditEdit_->setText(Q(storedCredit_));
    storedSound_ = store::ReadAudioSettings();
    showSound(storedSound_);
}

AboutWindow::~AboutWindow() {
    // A tone still playing ends within its second; its report to this window is then dropped.
    if (toneThread_.joinable()) toneThread_.join();
}

void AboutWindow::createControls() {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("关于及设置"));
    // Only the title, system menu and close button are shown, with no minimise or maximise,
    // matching the fixed size below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(440, 380);

    // Pages are added in the order 关于, 设置, 声音, and that is their tab order.
    tabs_ = Place(this, new QTabWidget, "选项卡1", 8, 8, 424, 324);
    createAboutPage();
    createSettingsPage();
    createSoundPage();
    QPushButton* calendarButton =
        Button(this, "按钮_校历", QStringLiteral("校历…"), 8, 342, 80, 30);
    QPushButton* closeButton = Button(this, "按钮_关闭", QStringLiteral("关闭"), 352, 342, 80, 30);
    connect(calendarButton, &QPushButton::clicked, this, [this] { openCalendar(); });
    // accept() ends in done(), so closing by this button saves unsaved changes or keeps the window
    // open, as the title bar's close does.
    connect(closeButton, &QPushButton::clicked, this, [this] { accept(); });
}

void AboutWindow::openCalendar() {
    // The main window's calendar window, over a connection of its own; this window waits for it.
    chimeplan::CalendarWindow calendar(
        platform::DefaultClock(), platform::RunDirectory() + std::string(store::kScheduleDatabase),
        this);
    calendar.exec();
}

void AboutWindow::createAboutPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("页面_关于"));
    tabs_->addTab(page, QStringLiteral("关于"));

    // This empty plain-text label holds only the drawn pixmap, centred in its 56×56 box.
    QLabel* picture = PlainLabel(page, "图片框1", {}, 16, 16, 56, 56);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(NotesIcon());
    QLabel* programName = PlainLabel(page, "标签_程序名",
                                     QStringLiteral("chimeplan 校园音响播放系统"), 88, 18, 316, 28);
    QFont title = programName->font();
    // The title is 1.4 times the label's default size, for example 10 points becomes 14.
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setBold(true);
    programName->setFont(title);
    // QStringLiteral needs CHIMEPLAN_VERSION to expand to a string literal; the #error above stops
    // the build when it is not defined.
    PlainLabel(page, "标签_版本", QStringLiteral("版本 ") + QStringLiteral(CHIMEPLAN_VERSION), 88,
               50, 316, 20);
    // This label is left empty here; the constructor fills it with the stored credit line.
    creditLabel_ = PlainLabel(page, "标签_版权", {}, 88, 78, 316, 44);
    creditLabel_->setWordWrap(true);
    QLabel* description =
        PlainLabel(page, "标签_说明",
                   QStringLiteral("按各星期、各时令的时刻列表自动播放铃声和音乐；雨天模式下"
                                  "改放雨天音乐。\n\n时令列表和版权名称在“设置”页修改，改后"
                                  "的时令列表在时令选择中列出，版权名称在主界面下次打开时显示。"
                                  "声音输出和音量在“声音”页修改。"),
                   16, 136, 388, 140);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void AboutWindow::createSettingsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("页面_设置"));
    tabs_->addTab(page, QStringLiteral("设置"));
    // Kept so that done() can switch to this tab when saving the credit line is refused.
    settingsPage_ = page;

    PlainLabel(page, "标签_时令列表", QStringLiteral("时令列表（时令选择中列出）"), 12, 8, 200, 20);
    seasonList_ = Place(page, new QListWidget, "列表框_时令", 12, 30, 200, 190);
    seasonNameEdit_ = Place(page, new QLineEdit, "编辑框_时令名", 224, 30, 184, 26);
    seasonNameEdit_->setPlaceholderText(QStringLiteral("时令名"));
    QPushButton* addButton = Button(page, "按钮_添加时令", QStringLiteral("添加"), 224, 64, 88, 30);
    QPushButton* renameButton =
        Button(page, "按钮_时令改名", QStringLiteral("改名"), 320, 64, 88, 30);
    QPushButton* removeButton =
        Button(page, "按钮_删除时令", QStringLiteral("删除"), 224, 100, 88, 30);
    QPushButton* upButton = Button(page, "按钮_上移", QStringLiteral("上移"), 224, 136, 88, 30);
    QPushButton* downButton = Button(page, "按钮_下移", QStringLiteral("下移"), 320, 136, 88, 30);
    // The list only offers names; the events stay filed under the name they were made with.
    QLabel* renameHint =
        PlainLabel(page, "标签_提示",
                   QStringLiteral("改名和删除只改这个列表，已排好的时刻列表仍在原来的时令名下。"),
                   224, 172, 184, 48);
    renameHint->setWordWrap(true);
    renameHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PlainLabel(page, "标签_版权名称", QStringLiteral("版权名称（主界面上方的一行字）"), 12, 232,
               300, 20);
    creditEdit_ = Place(page, new QLineEdit, "编辑框_版权", 12, 256, 308, 26);
    QPushButton* saveCreditButton =
        Button(page, "按钮_保存版权", QStringLiteral("保存"), 328, 254, 80, 30);

    // The chosen name stands in the box, ready to be changed for 改名.
    connect(seasonList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list is cleared or loses its selection, and the box then keeps
        // the text it had.
        if (row >= 0) seasonNameEdit_->setText(seasonList_->item(row)->text());
    });
    const auto addSeason = [this] {
        const Refusal refusal = seasons_.add(seasonNameEdit_->text().toStdString());
        // After the add, the last row is selected; for example, with four names then in the list,
        // row 3.
        apply(refusal, static_cast<int>(seasons_.names().size()) - 1);
    };
    connect(addButton, &QPushButton::clicked, this, addSeason);
    // Enter in the name box adds the name, as Enter in the credit box saves the line.
    connect(seasonNameEdit_, &QLineEdit::returnPressed, this, addSeason);
    connect(renameButton, &QPushButton::clicked, this, [this] {
        const int row = seasonList_->currentRow();
        apply(seasons_.rename(static_cast<std::size_t>(row), seasonNameEdit_->text().toStdString()),
              row);
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        const int row = seasonList_->currentRow();
        // Row -1 clears the selection after a removal, and apply() then empties the name box.
        apply(seasons_.remove(static_cast<std::size_t>(row)), -1);
    });
    connect(upButton, &QPushButton::clicked, this, [this] {
        const int row = seasonList_->currentRow();
        // The selection follows the moved name up one row, except from the first row, where it
        // stays.
        apply(seasons_.move(static_cast<std::size_t>(row), -1), row > 0 ? row - 1 : row);
    });
    connect(downButton, &QPushButton::clicked, this, [this] {
        const int row = seasonList_->currentRow();
        const int last = static_cast<int>(seasons_.names().size()) - 1;
        // The selection moves down one row, or stays on the last, for example row 4 of five names
        // stays at 4.
        apply(seasons_.move(static_cast<std::size_t>(row), 1), row < last ? row + 1 : row);
    });
    connect(saveCreditButton, &QPushButton::clicked, this, [this] { saveCredit(); });
    // The button and Enter share saveCredit(), so the label and stored copy change only when the
    // write succeeds.
    connect(creditEdit_, &QLineEdit::returnPressed, this, [this] { saveCredit(); });
}

void AboutWindow::showSeasons(int selected) {
    seasonList_->clear();
    for (const std::string& name : seasons_.names())
        seasonList_->addItem(Q(name));
    seasonList_->setCurrentRow(selected);
}

void AboutWindow::apply(const Refusal& refusal, int selectAfter) {
    // On a refusal nothing is redrawn: the list, the selection and the typed name stay as they
    // were, so the operator can correct the name.
    if (refusal) {
        Inform(this, Q(*refusal));
        return;
    }
    showSeasons(selectAfter);
    // With no row to select the name box is emptied. Otherwise setCurrentRow in showSeasons has
    // already written the selected name into it through currentRowChanged.
    if (selectAfter < 0) seasonNameEdit_->clear();
}

bool AboutWindow::saveCredit() {
    const std::string text = creditEdit_->text().toStdString();
    if (const Refusal refusal = WriteCreditLine(text)) {
        Inform(this, Q(*refusal));
        return false;
    }
    // Only a written line becomes the stored copy, which done() compares the edit box with, and
    // the about page shows it at once.
    storedCredit_ = text;
    creditLabel_->setText(Q(storedCredit_));
    return true;
}

void AboutWindow::createSoundPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("页面_声音"));
    tabs_->addTab(page, QStringLiteral("声音"));
    soundPage_ = page;

    PlainLabel(page, "标签_驱动", QStringLiteral("输出方式"), 12, 14, 90, 20);
    driverBox_ = Place(page, new QComboBox, "组合框_驱动", 104, 10, 304, 28);
    PlainLabel(page, "标签_设备", QStringLiteral("输出设备"), 12, 50, 90, 20);
    deviceBox_ = Place(page, new QComboBox, "组合框_设备", 104, 46, 304, 28);

    PlainLabel(page, "标签_音量", QStringLiteral("音量"), 12, 90, 90, 20);
    volumeSlider_ = Place(page, new QSlider(Qt::Horizontal), "滑块_音量", 104, 86, 216, 28);
    volumeSpin_ = Place(page, new QSpinBox, "数值_音量", 328, 86, 80, 28);
    // The slider and spin box share the range 0 to kMaxVolume, so the two-way link below never
    // clamps one against the other.
    volumeSlider_->setRange(0, store::AudioSettings::kMaxVolume);
    volumeSpin_->setRange(0, store::AudioSettings::kMaxVolume);
    volumeSpin_->setSuffix(QStringLiteral(" %"));

    PlainLabel(page, "标签_淡出", QStringLiteral("停止时淡出"), 12, 126, 90, 20);
    fadeSpin_ = Place(page, new QSpinBox, "数值_淡出秒", 104, 122, 90, 28);
    fadeSpin_->setRange(0, store::AudioSettings::kMaxFadeSeconds);
    fadeSpin_->setSuffix(QStringLiteral(" 秒"));
    QLabel* fadeHint =
        PlainLabel(page, "标签_淡出说明", QStringLiteral("0 秒：立即停止"), 204, 126, 204, 20);
    fadeHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    sameLoudnessBox_ =
        Place(page, new QCheckBox(QStringLiteral("统一响度（每个文件按同样的响度播放）")),
              "复选框_响度统一", 12, 160, 396, 24);
    QLabel* hint = PlainLabel(
        page, "标签_声音说明",
        QStringLiteral("“测试”按上面的设置播放一秒提示音。保存后，从下一个事件起按新的设置播放。"),
        12, 192, 396, 44);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    testButton_ = Button(page, "按钮_测试声音", QStringLiteral("测试"), 12, 254, 80, 30);
    QPushButton* saveButton =
        Button(page, "按钮_保存声音", QStringLiteral("保存"), 328, 254, 80, 30);

    connect(driverBox_, &QComboBox::currentIndexChanged, this, [this] {
        // The stored device belongs to the stored driver; another driver starts at its default.
        const std::string driver = driverBox_->currentData().toString().toStdString();
        listDevices(driver == storedSound_.driver ? storedSound_.device : std::string());
    });
    // Each control follows the other. Qt emits valueChanged only when the value really changes, so
    // the pair settles after one round.
    connect(volumeSlider_, &QSlider::valueChanged, volumeSpin_, &QSpinBox::setValue);
    connect(volumeSpin_, &QSpinBox::valueChanged, volumeSlider_, &QSlider::setValue);
    connect(testButton_, &QPushButton::clicked, this, [this] { playTestTone(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveSound(); });
}

void AboutWindow::showSound(const store::AudioSettings& settings) {
    {
        // Signals are blocked while the box is refilled, so the driver handler does not list
        // devices for each passing index. listDevices runs once, below, for the final driver.
        const QSignalBlocker quiet(driverBox_);
        driverBox_->clear();
        for (const SoundOption& option :
             DriverOptions(platform::audio::AvailableDrivers(), settings.driver))
            driverBox_->addItem(Q(option.label), Q(option.value));
        const int stored = driverBox_->findData(Q(settings.driver));
        // When findData finds no entry for the stored driver, the first entry is chosen.
        driverBox_->setCurrentIndex(stored >= 0 ? stored : 0);
    }
    listDevices(settings.device);
    volumeSpin_->setValue(settings.volume);
    fadeSpin_->setValue(settings.fadeSeconds);
    sameLoudnessBox_->setChecked(settings.sameLoudness);
}

void AboutWindow::listDevices(const std::string& device) {
    const std::string driver = driverBox_->currentData().toString().toStdString();
    // 自动 tries one driver after another, so no one driver's device names apply to it.
    const auto found = driver.empty() ? std::vector<platform::audio::OutputDevice>{}
                                      : platform::audio::DevicesOf(driver);
    deviceBox_->clear();
    for (const SoundOption& option : DeviceOptions(found, device))
        deviceBox_->addItem(Q(option.label), Q(option.value));
    // A device that none of the options carries falls back to the first entry.
    const int chosen = deviceBox_->findData(Q(device));
    deviceBox_->setCurrentIndex(chosen >= 0 ? chosen : 0);
}

// Reads the page as it stands, saved or not. The test tone and the save both use it, so the test
// plays exactly what a save would store.
store::AudioSettings AboutWindow::soundOnPage() const {
    store::AudioSettings settings;
    settings.driver = driverBox_->currentData().toString().toStdString();
    settings.device = deviceBox_->currentData().toString().toStdString();
    settings.volume = volumeSpin_->value();
    settings.fadeSeconds = fadeSpin_->value();
    settings.sameLoudness = sameLoudnessBox_->isChecked();
    return settings;
}

bool AboutWindow::saveSound() {
    const store::AudioSettings wanted = soundOnPage();
    const Refusal refusal = WriteAudioSettings(storedSound_, wanted);
    // What was written before a refusal stays written; the page keeps the operator's choice.
    storedSound_ = store::ReadAudioSettings();
    if (refusal) {
        Inform(this, Q(*refusal));
        return false;
    }
    return true;
}

void AboutWindow::playTestTone() {
    // Only one worker thread exists at a time. The button stays disabled until the worker's report
    // arrives, which is its last step, so this join waits little.
    if (toneThread_.joinable()) toneThread_.join();
    testButton_->setEnabled(false);
    const store::AudioSettings settings = soundOnPage();
    // The settings are captured by value, so the worker never reads the controls. It plays at the
    // volume and output the page showed when 测试 was pressed.
    toneThread_ = std::thread([this, settings] {
        const bool played = platform::audio::PlayTestTone(
            platform::audio::SoundSystemOutput(OutputChoiceOf(settings)), settings.volume);
        // Widgets may only be touched on the window's own thread, so the result is posted there as
        // a queued call. If the window is gone first, Qt drops the call.
        QMetaObject::invokeMethod(
            this,
            [this, played] {
                testButton_->setEnabled(true);
                if (!played)
                    Inform(this, QStringLiteral("没有声音：所选的输出设备打不开。\n请检查输出方式和"
                                                "输出设备，以及声音服务是否在运行。"));
            },
            Qt::QueuedConnection);
    });
}

void AboutWindow::done(int result) {
    // Unsaved credit text is saved first. A refused save shows the settings page and returns
    // without closing.
    if (creditEdit_->text().toStdString() != storedCredit_ && !saveCredit()) {
        tabs_->setCurrentWidget(settingsPage_);
        return;
    }
    // Sound changes are checked only after the credit line is settled. A refused sound save
    // likewise shows its page and keeps the window open.
    if (!SameAudioSettings(soundOnPage(), storedSound_) && !saveSound()) {
        tabs_->setCurrentWidget(soundPage_);
        return;
    }
    QDialog::done(result);
}

}  // namespace plugins::about
