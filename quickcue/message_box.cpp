#include "quickcue/message_box.h"

#include <QMessageBox>

namespace quickcue {

void Inform(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), text, QMessageBox::Ok);
    // A message may name a file or a clip; its text is shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace quickcue
