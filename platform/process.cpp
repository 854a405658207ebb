/*
 * Both functions drive a QProcess. One starts a program detached, with the run-directory variable
 * removed from its environment. The other runs a program with arguments, sharing this process's
 * output, and waits for it under a timeout.
 */
#include "platform/process.h"

#include "platform/run_directory.h"

#include <QDir>
#include <QProcess>

namespace platform {

bool StartDetachedProcess(const std::string& program) {
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setWorkingDirectory(QDir::currentPath());
    // The other program finds its own folder; this process's run directory is not its.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(kRunDirectoryVariable));
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

std::optional<int> RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              int timeoutMs) {
    QProcess process;
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString(program), list);
    // Starting and finishing each get the full timeout, so a call may last up to twice timeoutMs.
    if (!process.waitForStarted(timeoutMs)) return std::nullopt;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    // A crashed process has no meaningful exit code, so it reads as no status.
    if (process.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process.exitCode();
}

}  // namespace platform
