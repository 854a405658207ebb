#pragma once
// Shared parts of the temporary player's tests: a program folder of its own with a real player
// database, the build's MP3 tones, waiting on the event loop, and answering modal windows and
// message boxes the way the operator would.

#include "platform/audio/audio_output.h"
#include "quickcue/player_database.h"
#include "quickcue/player_files.h"
#include "tests/support/temp_run_directory.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quickcue_testing {

using namespace std::chrono_literals;

inline std::string TonePath(const std::string& name) {
    return std::string(CHIMEPLAN_TONE_DIR) + "/" + name + ".mp3";
}

inline std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of a whole tone as the capturing output keeps it: mono, 16 bit, 44100 Hz.
inline std::size_t ToneBytes(int seconds) {
    return static_cast<std::size_t>(seconds) * 44100 * 2;
}

// Runs the event loop until the condition holds. The limit only keeps a broken part from
// hanging the suite.
inline bool WaitFor(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Answers windows the way the operator does, once they show. The answer runs from the event loop
// right after the window's show event, so for a modal window it runs inside the window's own
// loop. (This waits on an event rather than polling with a timer: with the GLib event loop a
// timer started between two nested loops may not fire at all.)
class ShowWatcher : public QObject {
public:
    ShowWatcher() { qApp->installEventFilter(this); }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }
    ShowWatcher(const ShowWatcher&) = delete;
    ShowWatcher& operator=(const ShowWatcher&) = delete;

protected:
    // Called with each top-level widget that shows; true to answer it.
    virtual bool wanted(QWidget* window) = 0;
    virtual void answer(QWidget* window) = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && wanted(window)) {
                QMetaObject::invokeMethod(
                    this,
                    [this, shown = QPointer<QWidget>(window)] {
                        if (shown && shown->isVisible()) answer(shown);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};

// Answers the first window of type T that shows while this object lives, and none after it.
template <typename T>
class ModalAnswer : public ShowWatcher {
public:
    explicit ModalAnswer(std::function<void(T*)> answer) : answer_(std::move(answer)) {}

    int answered() const { return answered_; }

private:
    bool wanted(QWidget* window) override {
        if (taken_ || !qobject_cast<T*>(window)) return false;
        taken_ = true;
        return true;
    }
    void answer(QWidget* window) override {
        ++answered_;
        answer_(qobject_cast<T*>(window));
    }

    std::function<void(T*)> answer_;
    bool taken_ = false;
    int answered_ = 0;
};

// Presses OK on every message box that shows while it lives, keeping the texts in order.
class MessageRecorder : public ShowWatcher {
public:
    const QStringList& texts() const { return texts_; }
    const QStringList& titles() const { return titles_; }

private:
    bool wanted(QWidget* window) override { return qobject_cast<QMessageBox*>(window); }
    void answer(QWidget* window) override {
        auto* box = qobject_cast<QMessageBox*>(window);
        texts_ << box->text();
        titles_ << box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    }

    QStringList texts_;
    QStringList titles_;
};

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
