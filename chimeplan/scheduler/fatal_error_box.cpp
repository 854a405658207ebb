/*
 * Reports a binding failure in a modal box when a Qt application exists, then ends the process in
 * either case.
 */
#include "chimeplan/scheduler/fatal_error_box.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

namespace chimeplan {

void ShowFatalBindingError(const std::string& libraryPath, const std::string& exportName) {
    // Without an application object no widget can be shown, so the box is skipped.
    if (QApplication::instance()) {
        QMessageBox box(
            QMessageBox::Critical, QStringLiteral("错误"),
            QStringLiteral("无法调用库文件“%1”中的函数“%2”，程序将结束。")
                .arg(QString::fromStdString(libraryPath), QString::fromStdString(exportName)),
            QMessageBox::Ok);
        box.setObjectName(QStringLiteral("致命错误框"));
        // Plain text shows a path containing < or & literally.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    // Ends the process in both cases, as the noreturn declaration requires.
    std::exit(-1);
}

}  // namespace chimeplan
