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

}  // namespace platform
