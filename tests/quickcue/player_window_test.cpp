// PlayerWindow on a real player database and the build's tones, playing into a capturing
// output: the layout, the clip buttons, and how clicks, the slider and the reports play clips.

#include "quickcue/player_window.h"
#include "quickcue/player_program.h"
#include "tests/quickcue/quickcue_testing.h"
#include "tests/support/captured_sound.h"
#include "tests/support/modal.h"
#include "tests/support/window_checks.h"

#include <sqlite3.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::audio::Capture;
using platform::audio::CapturingOutput;
using quickcue::PlayerProgram;
using quickcue::PlayerWindow;
using quickcue_testing::Control;
using quickcue_testing::CutTexts;
using quickcue_testing::ToneBytes;
using quickcue_testing::TonePath;
using quickcue_testing::WaitFor;
using testing_support::ExpectEndsFallingToSilence;
using testing_support::ModalAnswers;

// The window's stops and new clips fall to silence over 10 ms of the tones' 44100 Hz.
constexpr std::size_t kCutRampFrames = testing_support::kToneRate / 100;

QStyleOptionSlider SliderOption(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return option;
}

QRect SliderPart(const QSlider& slider, QStyle::SubControl part) {
    const QStyleOptionSlider option = SliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, part, &slider);
}

// A point on the slider's track, the given share of its length from the left.
QPoint GroovePoint(const QSlider& slider, double share) {
    const QRect groove = SliderPart(slider, QStyle::SC_SliderGroove);
    return {groove.left() + static_cast<int>(groove.width() * share), groove.center().y()};
}

// Drags the slider's thumb with the mouse through the given positions, as the operator does:
// the events go to the window at the thumb's place on screen, so whatever lies over the thumb
// there gets them first.
void DragThumb(QWidget& window, QSlider& slider, const std::vector<int>& positions) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* screen = window.windowHandle();
    const QRect handle = SliderPart(slider, QStyle::SC_SliderHandle);
    const QRect groove = SliderPart(slider, QStyle::SC_SliderGroove);
    const int span = groove.width() - handle.width();
    const QPoint grab = slider.mapTo(&window, handle.center());
    const int from = QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(),
                                                     slider.sliderPosition(), span);
    QTest::mousePress(screen, Qt::LeftButton, {}, grab);
    QPoint at = grab;
    for (int position : positions) {
        at = grab + QPoint(QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(),
                                                           position, span) -
                               from,
                           0);
        QTest::mouseMove(screen, at);
    }
    QTest::mouseRelease(screen, Qt::LeftButton, {}, at);
}

class PlayerWindowTest : public quickcue_testing::PlayerFolder {
protected:
    PlayerWindow& open(bool realTime = false) {
        program =
            std::make_unique<PlayerProgram>(folder().string(), CapturingOutput(capture, realTime));
        program->start();
        return *program->window();
    }

    void createRows(int count) {
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({"clip" + std::to_string(i) + ".mp3", "第" + std::to_string(i)});
        createDatabase(rows);
    }

    std::size_t streamCount() const { return capture->streams().size(); }

    std::unique_ptr<PlayerProgram> program;
};

TEST_F(PlayerWindowTest, ShowsEveryFixedControlInsideTheWindow) {
    createDatabase();
    PlayerWindow& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("临时音频播放系统，最多支持100个音频的集成播放"));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    testing_support::ExpectControlsInsideWindow(&w);
    testing_support::ExpectTextsShowInFull(&w);
    const struct {
        const char* name;
        const char* text;
    } controls[] = {
        {"标签_进度百分数", "进度"},   {"按钮_暂停播放", "暂停播放"},
        {"按钮_继续播放", "继续播放"}, {"按钮_停止播放", "停止播放"},
        {"按钮_添加歌曲", "添加歌曲"}, {"按钮_修改歌曲", "修改歌曲"},
        {"标签1", "现在播放音频是："}, {"标签_播放曲目提示", "播放的曲目"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = Control<QWidget>(w, c.name);
        ASSERT_NE(widget, nullptr);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        }
    }

    QSlider& slider = *Control<QSlider>(w, "滑块条1");
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 100);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(slider.singleStep(), 1);
    EXPECT_EQ(slider.pageStep(), 5);
    EXPECT_EQ(slider.tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(slider.tickInterval(), 1);
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_FALSE(Control<QPushButton>(w, "按钮1")->isVisible());

    // The slider and its tick marks end above the labels under it.
    for (const char* below : {"标签1", "标签_播放曲目提示"}) {
        SCOPED_TRACE(below);
        EXPECT_FALSE(slider.geometry().intersects(Control<QLabel>(w, below)->geometry()));
    }
}

TEST_F(PlayerWindowTest, EveryTextShowsInFullAndAsWritten) {
    // A clip name that looks like markup, and short names as wide as the byte limit allows.
    createDatabase({{"<b>粗</b>&amp;.mp3", "<b>&amp;"},
                    {"a.mp3", "四个汉字"},
                    {"b.mp3", "WWWWWWWW"},
                    {"c.mp3", "mmmmmmmm"}});
    PlayerWindow& w = open();
    w.clipButtons()[0]->click();
    EXPECT_EQ(Control<QLabel>(w, "标签_播放曲目提示")->text(),
              QStringLiteral("<b>粗</b>&amp;.mp3"));
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    Control<QLabel>(w, "标签_进度百分数")->setText(QStringLiteral("100 %"));  // the widest report
    EXPECT_EQ(CutTexts(w), std::vector<std::string>());
}

TEST_F(PlayerWindowTest, PlacesClipButtonsInRowsOfTen) {
    struct Case {
        int rows;
        QSize client;  // the outer size less the frame (6 wide, 28 high)
        std::vector<std::pair<int, QPoint>> places;  // slot, top left
    };
    const Case cases[] = {
        {0, {774, 98}, {}},
        {3, {774, 98}, {{1, {16, 62}}, {3, {166, 62}}}},
        {10, {774, 98}, {{1, {16, 62}}, {10, {691, 62}}}},
        {11, {774, 138}, {{10, {691, 62}}, {11, {16, 102}}}},
        {100, {774, 458}, {{1, {16, 62}}, {55, {316, 262}}, {100, {691, 422}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        std::filesystem::remove(files.database());
        createRows(c.rows);
        PlayerWindow& w = open();
        const auto& buttons = w.clipButtons();
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(w.size(), c.client);
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        for (const auto& [slot, place] : c.places) {
            const QPushButton* button = buttons[static_cast<std::size_t>(slot - 1)];
            EXPECT_EQ(button->geometry(), QRect(place, QSize(64, 32))) << "slot " << slot;
            EXPECT_EQ(button->text(), QString::fromStdString("第" + std::to_string(slot)));
            EXPECT_EQ(PlayerWindow::clipTag(button),
                      QString::fromStdString("clip" + std::to_string(slot) + ".mp3"));
        }
        for (const QPushButton* button : buttons)
            EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(w.rowsNotShown(), 0);
    }
}

TEST_F(PlayerWindowTest, RowsBeyondTheHundredthAreNotShownAndToldOnce) {
    createRows(103);
    ModalAnswers messages;
    messages.press();
    PlayerWindow& w = open();
    ASSERT_EQ(w.clipButtons().size(), 100u);
    EXPECT_EQ(w.clipButtons().back()->text(), QStringLiteral("第100"));
    EXPECT_EQ(w.size(), QSize(774, 458));
    EXPECT_EQ(messages.messages(),
              QStringList{QStringLiteral("最多支持100个音频，另有3个音频没有显示。")});
    EXPECT_EQ(messages.titles(), QStringList{QStringLiteral("信息：")});

    // A rebuild loads the rows again but does not tell again.
    program->rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(program->window()->clipButtons().size(), 100u);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(PlayerWindowTest, ButtonsFollowAscendingId) {
    createDatabase();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(files.database().c_str(), &db), SQLITE_OK);
    // Inserted out of order, and with names whose order differs from the IDs'.
    ASSERT_EQ(sqlite3_exec(db,
                           "insert into 表1 values (30,'a.mp3','甲');"
                           "insert into 表1 values (5,'z.mp3','乙');"
                           "insert into 表1 values (12,'m.mp3','R&B');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    PlayerWindow& w = open();
    QStringList captions;
    QStringList tags;
    for (const QPushButton* button : w.clipButtons()) {
        captions << button->text();
        tags << PlayerWindow::clipTag(button);
    }
    // '&' is doubled so that the button shows it instead of taking it for a shortcut mark.
    EXPECT_EQ(captions, (QStringList{"乙", "R&&B", "甲"}));
    EXPECT_EQ(tags, (QStringList{"z.mp3", "m.mp3", "a.mp3"}));
}

TEST_F(PlayerWindowTest, AClickStopsTheClipPlayingAndStartsTheNewOneFromItsStart) {
    createDatabase({{"long.mp3", "长"}, {"class.mp3", "课"}});
    putInMusic("long", "long.mp3");
    putInMusic("class", "class.mp3");
    PlayerWindow& w = open(true);
    const auto& buttons = w.clipButtons();
    ASSERT_EQ(buttons.size(), 2u);

    buttons[0]->click();
    EXPECT_TRUE(Control<QSlider>(w, "滑块条1")->isEnabled());
    EXPECT_EQ(Control<QLabel>(w, "标签_播放曲目提示")->text(), QStringLiteral("long.mp3"));
    // Past the tone's soft start, so that its cut can be heard.
    ASSERT_TRUE(WaitFor([&] {
        return streamCount() == 1 && capture->streams()[0].bytes.size() > ToneBytes(1) / 10;
    }));
    ASSERT_TRUE(WaitFor(
        [&] { return Control<QLabel>(w, "标签_进度百分数")->text() == QStringLiteral("0 %"); }));

    buttons[1]->click();
    EXPECT_EQ(w.currentClip(), buttons[1]);
    EXPECT_EQ(Control<QLabel>(w, "标签_播放曲目提示")->text(), QStringLiteral("class.mp3"));
    // The clip that played falls to silence over 10 ms rather than breaking off.
    ASSERT_TRUE(WaitFor([&] { return capture->streams()[0].drained; }));
    EXPECT_FALSE(capture->streams()[0].dropped);
    ExpectEndsFallingToSilence(capture->streams()[0].bytes, kCutRampFrames);
    ASSERT_TRUE(
        WaitFor([&] { return streamCount() == 2 && capture->streams()[1].bytes.size() >= 8820; }));

    // The new clip starts with the first samples of its file.
    auto reference = std::make_shared<Capture>();
    {
        platform::audio::ClipPlayer player(CapturingOutput(reference));
        player.play(TonePath("class"), 0, nullptr, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !player.isPlaying(); }));
    }
    const auto started = capture->streams()[1].bytes;
    const auto whole = reference->streams().at(0).bytes;
    EXPECT_TRUE(std::equal(started.begin(), started.begin() + 8820, whole.begin()));

    // Pause, continue and stop act on it.
    Control<QPushButton>(w, "按钮_暂停播放")->click();
    EXPECT_TRUE(program->player().isPaused());
    Control<QPushButton>(w, "按钮_继续播放")->click();
    EXPECT_TRUE(program->player().isPlaying());
    // Well past the pause, which came at 2 % or later.
    ASSERT_TRUE(WaitFor([&] { return Control<QSlider>(w, "滑块条1")->value() >= 5; }));
    const QString progress = Control<QLabel>(w, "标签_进度百分数")->text();
    Control<QPushButton>(w, "按钮_停止播放")->click();
    EXPECT_FALSE(program->player().hasClip());
    ASSERT_TRUE(WaitFor([&] { return capture->streams()[1].drained; }));
    EXPECT_FALSE(capture->streams()[1].dropped);
    ExpectEndsFallingToSilence(capture->streams()[1].bytes, kCutRampFrames);
    EXPECT_EQ(Control<QSlider>(w, "滑块条1")->value(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Control<QSlider>(w, "滑块条1")->value(), 0);
    EXPECT_EQ(Control<QLabel>(w, "标签_进度百分数")->text(),
              progress);  // the label keeps its last text
}

TEST_F(PlayerWindowTest, TheOperatorsSliderMovesRestartTheClipThere) {
    createDatabase({{"class.mp3", "课"}});
    putInMusic("class", "class.mp3");
    PlayerWindow& w = open();
    QSlider& slider = *Control<QSlider>(w, "滑块条1");
    w.clipButtons()[0]->click();

    // Played to the end: the reports took the slider to 100 without restarting anything.
    ASSERT_TRUE(WaitFor(
        [&] { return Control<QLabel>(w, "标签_进度百分数")->text() == QStringLiteral("100 %"); }));
    EXPECT_EQ(slider.value(), 100);
    ASSERT_EQ(streamCount(), 1u);
    EXPECT_EQ(capture->streams()[0].bytes.size(), ToneBytes(4));

    // The positions the window restarts the clip from: it plays from the slider's position on
    // each of the operator's moves, and this connection runs right after the window's own.
    std::vector<int> restarts;
    QObject::connect(&slider, &QAbstractSlider::actionTriggered, &slider, [&](int action) {
        if (action != QAbstractSlider::SliderNoAction) restarts.push_back(slider.sliderPosition());
    });

    struct Case {
        const char* label;
        int from;
        std::function<void()> move;
        std::vector<int> to;  // the restarts; empty: one, somewhere beyond `from`
    };
    const Case cases[] = {
        // At 0 % the thumb lies under the percent label: the press must still reach it.
        {"drag from 0 through 10 to 60",
         0,
         [&] {
             DragThumb(w, slider, {10, 20, 30, 40, 50, 60});
         },
         {10, 20, 30, 40, 50, 60}},
        {"drag from 50 back to 20",
         50,
         [&] {
             DragThumb(w, slider, {40, 20});
         },
         {40, 20}},
        {"page down", 50, [&] { QTest::keyClick(&slider, Qt::Key_PageDown); }, {45}},
        {"arrow left", 50, [&] { QTest::keyClick(&slider, Qt::Key_Left); }, {49}},
        {"arrow right", 50, [&] { QTest::keyClick(&slider, Qt::Key_Right); }, {51}},
        {"home", 50, [&] { QTest::keyClick(&slider, Qt::Key_Home); }, {0}},
        {"click on the track",
         20,
         [&] {
             QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                               slider.mapTo(&w, GroovePoint(slider, 0.9)));
         },
         {}},  // how far depends on the style
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        capture->clear();
        restarts.clear();
        slider.setValue(c.from);  // as a report does it: no restart
        QCoreApplication::processEvents();
        EXPECT_TRUE(capture->streams().empty());

        c.move();
        ASSERT_FALSE(restarts.empty());
        const int position = restarts.back();
        if (!c.to.empty()) {
            EXPECT_EQ(restarts, c.to);
        } else {
            EXPECT_EQ(restarts.size(), 1u);
            EXPECT_GT(position, c.from);  // a step towards the click
        }
        ASSERT_TRUE(WaitFor([&] {
            const auto streams = capture->streams();
            return !streams.empty() && streams.back().drained && slider.value() == 100;
        }));
        const double share = static_cast<double>(capture->streams().back().bytes.size()) /
                             static_cast<double>(ToneBytes(4));
        EXPECT_NEAR(share, (100 - position) / 100.0, 0.02);
    }

    // Stop puts the slider to 0 and plays nothing.
    capture->clear();
    Control<QPushButton>(w, "按钮_停止播放")->click();
    EXPECT_EQ(slider.value(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(capture->streams().empty());
}

TEST_F(PlayerWindowTest, BeforeTheFirstClipNothingPlays) {
    createDatabase({{"class.mp3", "课"}});
    putInMusic("class", "class.mp3");
    PlayerWindow& w = open();
    Control<QPushButton>(w, "按钮_暂停播放")->click();
    Control<QPushButton>(w, "按钮_继续播放")->click();
    Control<QPushButton>(w, "按钮_停止播放")->click();
    QTest::keyClick(Control<QSlider>(w, "滑块条1"), Qt::Key_PageUp);  // disabled: takes no key
    QCoreApplication::processEvents();

    EXPECT_FALSE(program->player().hasClip());
    EXPECT_TRUE(capture->streams().empty());
    EXPECT_FALSE(Control<QSlider>(w, "滑块条1")->isEnabled());
    EXPECT_EQ(Control<QSlider>(w, "滑块条1")->value(), 0);
    EXPECT_EQ(Control<QLabel>(w, "标签_进度百分数")->text(), QStringLiteral("进度"));
    EXPECT_EQ(Control<QLabel>(w, "标签_播放曲目提示")->text(), QStringLiteral("播放的曲目"));
    EXPECT_EQ(w.currentClip(), nullptr);
}

TEST_F(PlayerWindowTest, AClipWithoutItsFileShowsItsNameAndPlaysNothing) {
    createDatabase({{"gone.mp3", "无"}, {"../class.mp3", "外"}, {"", "空"}});
    putInMusic("class", "class.mp3");
    std::filesystem::copy_file(TonePath("class"), folder() / "class.mp3");
    PlayerWindow& w = open();
    for (QPushButton* button : w.clipButtons()) {
        SCOPED_TRACE(button->text().toStdString());
        button->click();
        EXPECT_EQ(Control<QLabel>(w, "标签_播放曲目提示")->text(), PlayerWindow::clipTag(button));
        EXPECT_TRUE(Control<QSlider>(w, "滑块条1")->isEnabled());
        EXPECT_EQ(Control<QSlider>(w, "滑块条1")->value(), 0);
        ASSERT_TRUE(WaitFor([&] { return !program->player().isPlaying(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(capture->streams().empty());
        EXPECT_EQ(Control<QLabel>(w, "标签_进度百分数")->text(), QStringLiteral("进度"));
    }
}

}  // namespace
