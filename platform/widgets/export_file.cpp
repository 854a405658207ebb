/*
 * Writes the export through QSaveFile, which replaces the target only on commit. A failed open, a
 * short write and a failed commit all end in the same warning, which names the path with native
 * separators and gives Qt's error text.
 */
#include "platform/widgets/export_file.h"

#include "platform/widgets/message_box.h"

#include <QDir>
#include <QSaveFile>

namespace platform::widgets {

bool WriteExportFile(QWidget* parent, const QString& title, const QString& what,
                     const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) ==
            static_cast<qint64>(text.size()) &&
        file.commit())
        return true;
    ShowPlainMessage(parent, title,
                     QStringLiteral("文件“%1”不能写入，%2没有导出。\n%3")
                         .arg(QDir::toNativeSeparators(path), what, file.errorString()),
                     QMessageBox::Warning);
    return false;
}

}  // namespace platform::widgets
