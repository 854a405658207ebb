#pragma once
// Writing an export the operator asked for: the text goes to a file beside the target that takes
// its place only once it is whole, so a failure (a full disk, a folder closed to the account)
// leaves an older file as it was. A failure is told in a warning box.

#include <QString>

#include <string>

class QWidget;

namespace platform::widgets {

// Writes `text` to `path`. On failure shows "文件“path”不能写入，<what>没有导出。" with the
// system's reason, under `title`, and returns false.
bool WriteExportFile(QWidget* parent, const QString& title, const QString& what,
                     const QString& path, const std::string& text);

}  // namespace platform::widgets
