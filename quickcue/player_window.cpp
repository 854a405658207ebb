#include "quickcue/player_window.h"

#include "platform/widgets/placed.h"
#include "quickcue/add_song_window.h"
#include "quickcue/clip_layout.h"
#include "quickcue/edit_song_window.h"
#include "quickcue/player_program.h"
#include "quickcue/song_texts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

#include <algorithm>

namespace quickcue {
namespace {

constexpr QPoint kDesignPlace(50, 50);

// The dynamic property that carries a clip button's file name.
constexpr const char* kTagProperty = "tag";

// A stop, a pause, a move of the slider or another clip lets the sound fall to silence over this
// long rather than break off with a click.
constexpr int kCutRampMs = 10;

using platform::widgets::Place;

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y) {
    return Place(parent, new QPushButton(text), name, x, y, 57, 24);
}

// A button shows '&' as the mark of a shortcut key; a caption shows the short name as written.
QString CaptionText(const QString& shortName) {
    QString caption = shortName;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A caption wider than its button (eight wide letters fill the byte limit but not the button)
// is shown in a smaller font, so that it shows in full; every caption that fits keeps the font.
void FitCaption(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    const QString shown = button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    QFont font = button->font();
    constexpr int kSmallestPixelSize = 7;
    while (QFontMetrics(font).horizontalAdvance(shown) > room &&
           font.pixelSize() > kSmallestPixelSize)
        font.setPixelSize(font.pixelSize() - 1);
    button->setFont(font);
}

QSize ToQSize(Size size) {
    return {size.width, size.height};
}

}  // namespace

PlayerWindow::PlayerWindow(PlayerProgram& program, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      program_(program) {
    createControls();
    loadClips();
}

PlayerWindow::~PlayerWindow() = default;

void PlayerWindow::createControls() {
    setObjectName(QStringLiteral("PlayerWindow"));
    setWindowTitle(QStringLiteral("临时音频播放系统，最多支持100个音频的集成播放"));
    setFixedSize(ToQSize(ClientSize(kDesignWindowSize)));
    move(kDesignPlace);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    progressLabel_ =
        Place(this, new QLabel(QStringLiteral("进度")), "标签_进度百分数", 8, 8, 40, 24);
    progressLabel_->setTextFormat(Qt::PlainText);
    progressSlider_ = Place(this, new QSlider(Qt::Horizontal), "滑块条1", 32, 8, 392, 26);
    progressSlider_->setRange(0, 100);
    progressSlider_->setValue(0);
    progressSlider_->setSingleStep(1);
    progressSlider_->setPageStep(5);
    progressSlider_->setTickPosition(QSlider::TicksBelow);
    progressSlider_->setTickInterval(1);
    // The slider reaches under the label; the percentage stays readable above it, and a press
    // there still reaches the slider (at 0 % its thumb lies under the label).
    progressLabel_->raise();
    progressLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    QPushButton* pauseButton = Button(this, "按钮_暂停播放", QStringLiteral("暂停播放"), 432, 8);
    QPushButton* resumeButton = Button(this, "按钮_继续播放", QStringLiteral("继续播放"), 496, 8);
    QPushButton* stopButton = Button(this, "按钮_停止播放", QStringLiteral("停止播放"), 560, 8);
    QPushButton* addSongsButton = Button(this, "按钮_添加歌曲", QStringLiteral("添加歌曲"), 640, 8);
    QPushButton* editSongsButton =
        Button(this, "按钮_修改歌曲", QStringLiteral("修改歌曲"), 704, 8);

    // 100 wide rather than 92: the text needs 96 pixels in the 12-pixel font. Both labels are 18
    // high rather than 16: a line of Chinese characters, drawn in a fallback font, is that tall.
    QLabel* caption =
        Place(this, new QLabel(QStringLiteral("现在播放音频是：")), "标签1", 40, 35, 100, 18);
    caption->setTextFormat(Qt::PlainText);
    playingName_ = Place(this, new QLabel(QStringLiteral("播放的曲目")), "标签_播放曲目提示", 142,
                         34, 288, 18);
    playingName_->setTextFormat(Qt::PlainText);
    clipTemplate_ = Place(this, new QPushButton, "按钮1", kTemplateButton.left, kTemplateButton.top,
                          kTemplateButton.width, kTemplateButton.height);

    // Only the operator's own moves restart the clip: arrows, page steps, the ends and every
    // position of a drag. Positions set by a progress report or by the stop button come through
    // setValue and raise no action.
    connect(progressSlider_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderNoAction)
            playFromSlider(progressSlider_->sliderPosition());
    });
    connect(pauseButton, &QPushButton::clicked, this, [this] { program_.player().pause(); });
    connect(resumeButton, &QPushButton::clicked, this, [this] { program_.player().resume(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stop(); });
    connect(addSongsButton, &QPushButton::clicked, this, [this] { addSongs(); });
    connect(editSongsButton, &QPushButton::clicked, this, [this] { editSongs(); });
}

void PlayerWindow::loadClips() {
    progressSlider_->setEnabled(false);
    clipTemplate_->hide();
    database_.open(program_.files().database());

    const std::vector<ClipRow> rows = database_.clips();
    const int shown = std::min<int>(static_cast<int>(rows.size()), kClipSlots);
    rowsNotShown_ = static_cast<int>(rows.size()) - shown;
    const Rect templatePlace{clipTemplate_->x(), clipTemplate_->y(), clipTemplate_->width(),
                             clipTemplate_->height()};
    for (int k = 1; k <= shown; ++k) {
        const ClipRow& row = rows[static_cast<std::size_t>(k - 1)];
        auto* button = new QPushButton(this);
        button->setFont(clipTemplate_->font());
        button->setFocusPolicy(clipTemplate_->focusPolicy());
        button->setProperty(kTagProperty, QString::fromStdString(row.fileName));
        button->setText(CaptionText(QString::fromStdString(row.shortName)));
        const Rect place = ClipButtonPlace(k, templatePlace);
        button->setGeometry(place.left, place.top, place.width, place.height);
        FitCaption(button);
        connect(button, &QPushButton::clicked, this, [this, button] { startClip(button); });
        button->show();
        clipButtons_.push_back(button);
    }
    setFixedSize(ToQSize(ClientSize(PlayerWindowSize(shown, templatePlace))));
}

QString PlayerWindow::clipTag(const QPushButton* button) {
    return button ? button->property(kTagProperty).toString() : QString();
}

void PlayerWindow::startClip(QPushButton* button) {
    currentClip_ = button;
    program_.player().stop();
    progressSlider_->setEnabled(true);
    progressSlider_->setValue(0);
    playingName_->setText(clipTag(button));
    playFromSlider(progressSlider_->value());
}

void PlayerWindow::playFromSlider(int position) {
    if (!currentClip_) return;
    // A stored name that is not a bare file name plays nothing, like a missing file.
    const std::string fileName = clipTag(currentClip_).toStdString();
    const std::string path =
        IsStorableFileName(fileName) ? program_.files().musicPath(fileName) : std::string();
    platform::audio::PlayOptions options;
    options.cutRampMs = kCutRampMs;
    program_.player().play(
        path, position, this, [this](int percent) { showProgress(percent); }, options);
}

void PlayerWindow::showProgress(int percent) {
    progressLabel_->setText(QString::number(percent) + QStringLiteral(" %"));
    progressSlider_->setValue(percent);
}

void PlayerWindow::stop() {
    program_.player().stop();
    progressSlider_->setValue(0);
}

void PlayerWindow::addSongs() {
    // No owner: the window stands on its own, modal to the whole program.
    AddSongWindow window(database_, program_.files());
    window.setWindowModality(Qt::ApplicationModal);
    window.run();
}

void PlayerWindow::editSongs() {
    bool changed = false;
    {
        EditSongWindow window(database_, program_.files(), this);
        window.exec();
        changed = window.changed();
    }
    // The rebuild closes this window, which is deleted once this handler has returned.
    if (changed) program_.rebuild();
}

}  // namespace quickcue
