/*
 * Inform shows the shared platform message box with no parent, the 信息： title and no icon.
 */
#include "quickcue/message_box.h"
#include "platform/widgets/message_box.h"

#include <QMessageBox>

namespace quickcue {

void Inform(const QString& text) {
    platform::widgets::ShowPlainMessage(nullptr, QStringLiteral("信息："), text,
                                        QMessageBox::NoIcon);
}

}  // namespace quickcue
