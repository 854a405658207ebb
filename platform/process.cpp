#include "platform/process.h"

#include <QDir>
#include <QProcess>

namespace platform {

bool StartDetachedProcess(const std::string& program) {
    return QProcess::startDetached(QString::fromStdString(program), {}, QDir::currentPath());
}

}  // namespace platform
