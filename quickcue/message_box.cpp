#include "quickcue/message_box.h"

#include <QMessageBox>

namespace quickcue {

void Inform(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace quickcue
