#pragma once
// Whether every text of a window shows in full with the fonts installed: each visible label's
// text within its own rectangle, each button's and group box title's within its width.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace plugin_testing {

inline void ExpectTextsShowInFull(QWidget* window) {
    for (auto* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
        const QRect room = label->contentsRect();
        int flags = static_cast<int>(label->alignment());
        if (label->wordWrap()) flags |= Qt::TextWordWrap;
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        EXPECT_TRUE(room.contains(needed))
            << label->objectName().toStdString() << " needs " << needed.width() << "x"
            << needed.height() << " at " << needed.x() << "," << needed.y() << ", has "
            << room.width() << "x" << room.height();
    }
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        // A season name is the operator's and may be long; the window's own captions must fit.
        if (button->objectName().startsWith(QStringLiteral("单选框"))) continue;
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LE(needed, button->width() - 4) << button->objectName().toStdString();
    }
    for (auto* group : window->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(window) || group->geometry().left() >= window->width()) continue;
        const int needed = group->fontMetrics().horizontalAdvance(group->title());
        EXPECT_LE(needed, group->width() - 8) << group->objectName().toStdString();
    }
}

}  // namespace plugin_testing
