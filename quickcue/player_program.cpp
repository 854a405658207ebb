/*
 * Owns the files, the clip player and a QPointer to the current PlayerWindow. start and rebuild
 * both go through openWindow, which creates and shows a window and, once per run, reports rows
 * that got no button. RunQuickcue sets up the Qt application and the run directory before it
 * builds the program, then runs the event loop.
 */
#include "quickcue/player_program.h"

#include "platform/run_directory.h"
#include "quickcue/message_box.h"
#include "quickcue/player_window.h"

#include <QApplication>

namespace quickcue {

PlayerProgram::PlayerProgram(std::string programFolder, platform::audio::AudioOutputFactory output)
    : files_(std::move(programFolder)), player_(std::move(output)) {}

PlayerProgram::~PlayerProgram() {
    // The QPointer is null once the window has been deleted, and deleting null does nothing.
    delete window_.data();
}

void PlayerProgram::start() {
    openWindow();
}

PlayerWindow* PlayerProgram::window() const {
    return window_;
}

void PlayerProgram::rebuild() {
    PlayerWindow* old = window_;
    // The new window shows before the old one closes, so the program never runs out of windows.
    openWindow();
    if (old) {
        old->close();
        old->deleteLater();
    }
}

void PlayerProgram::openWindow() {
    window_ = new PlayerWindow(*this);
    window_->show();
    if (window_->rowsNotShown() > 0 && !toldRowsNotShown_) {
        // Setting the flag first keeps a later rebuild from repeating the message.
        toldRowsNotShown_ = true;
        Inform(QString::fromUtf8(messages::kRowsNotShown).arg(window_->rowsNotShown()));
    }
}

int RunQuickcue(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quickcue"));

    platform::SetRunDirectory(platform::ExecutableDirectory());
    platform::EnterRunDirectory();

    PlayerProgram program(platform::RunDirectory(),
                          platform::audio::SoundSystemOutput(platform::audio::ResolveOutputChoice(
                              platform::audio::OutputChoice{})));
    program.start();
    return app.exec();
}

}  // namespace quickcue
