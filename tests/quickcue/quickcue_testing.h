#pragma once
// Shared parts of the temporary player's tests: a program folder of its own with a real player
// database, the build's MP3 tones, waiting on the event loop and measuring texts. Modal windows
// are answered with testing_support::ModalAnswers (tests/support/modal.h).

#include "platform/audio/audio_output.h"
#include "quickcue/player_database.h"
#include "quickcue/player_files.h"
#include "tests/support/qt_wait_for.h"
#include "tests/support/temp_run_directory.h"
#include "tests/support/tones.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quickcue_testing {

using namespace std::chrono_literals;

using testing_support::FileBytes;
using testing_support::ToneBytes;
using testing_support::TonePath;
// The players report to their windows through queued signals: waiting runs the event loop.
using testing_support::events::WaitFor;

// The control of a window by its objectName; fails the test when there is none.
template <typename T>
T* Control(const QWidget& window, const char* name) {
    auto* control = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The controls of a window whose text does not show in full in its font: a label narrower or
// lower than its text, or a button whose text is wider than the room inside its frame.
inline std::vector<std::string> CutTexts(const QWidget& window) {
    std::vector<std::string> cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(&window)) continue;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        if (metrics.horizontalAdvance(label->text()) > room.width() ||
            metrics.height() > room.height())
            cut.push_back(QString(label->objectName() + QStringLiteral(" “") + label->text() +
                                  QStringLiteral("”"))
                              .toStdString());
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(&window)) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // What the button shows: "&&" is one '&', a single '&' marks the shortcut key.
        QString shown = button->text();
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
        shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        const QFontMetrics metrics(button->font());
        if (metrics.horizontalAdvance(shown) > room.width() || metrics.height() > room.height())
            cut.push_back(
                QString(button->objectName() + QStringLiteral(" “") + shown + QStringLiteral("”"))
                    .toStdString());
    }
    return cut;
}

// The mode bits of a file (rwx for owner, group and others).
inline unsigned ModeOf(const std::filesystem::path& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions() &
                                 std::filesystem::perms::all);
}

// A program folder (ls/ of a temporary run directory) with its music folder and, on request, a
// player database holding the given rows.
class PlayerFolder : public ::testing::Test {
protected:
    struct Row {
        std::string fileName;
        std::string shortName;
    };

    std::filesystem::path folder() const { return run / "ls"; }
    std::filesystem::path music(const std::string& name) const { return folder() / "music" / name; }

    void createDatabase(const std::vector<Row>& rows = {}) {
        ASSERT_TRUE(quickcue::CreatePlayerDatabase(files.database()));
        quickcue::PlayerDatabase db;
        ASSERT_TRUE(db.open(files.database()));
        for (const Row& row : rows)
            ASSERT_TRUE(db.insertClip(row.fileName, row.shortName));
    }

    std::vector<quickcue::ClipRow> storedClips() const {
        quickcue::PlayerDatabase db;
        db.open(files.database());
        return db.clips();
    }

    // A tone copied into the music folder under the given name.
    void putInMusic(const std::string& tone, const std::string& name) const {
        std::filesystem::copy_file(TonePath(tone), music(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A tone copied to a folder outside the program folder, as the operator's own file.
    std::string ownFile(const std::string& tone, const std::string& name) const {
        const auto path = run / "own" / name;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(TonePath(tone), path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path.string();
    }

    testing_support::TempRunDirectory run;
    quickcue::PlayerFiles files{(run / "ls").string()};
    std::shared_ptr<platform::audio::Capture> capture =
        std::make_shared<platform::audio::Capture>();
};

}  // namespace quickcue_testing
