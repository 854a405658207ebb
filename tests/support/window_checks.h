#pragma once
// Checks of how a window looks with the fonts installed: every visible control lies inside the
// window (or inside the control holding it), and every text shows in full: each visible label's
// text within its own rectangle, each button's and group box title's within its width.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace testing_support {

// Every visible control of the window lies within its parent's rectangle. A control the window
// puts beyond its own fixed size on purpose (out of the operator's sight) is named in `outside`.
inline void ExpectControlsInsideWindow(QWidget* window, const QStringList& outside = {}) {
    for (auto* control : window->findChildren<QWidget*>()) {
        if (control->window() != window || !control->isVisibleTo(window)) continue;
        if (outside.contains(control->objectName())) continue;
        QWidget* parent = control->parentWidget();
        if (parent == nullptr || outside.contains(parent->objectName())) continue;
        // Inner parts of Qt's composite widgets (a view's scroll bars, a spin box's edit) are
        // placed by their owner; only the controls the window places itself are checked.
        if (control->objectName().isEmpty()) continue;
        EXPECT_TRUE(parent->rect().contains(control->geometry()))
            << control->objectName().toStdString() << " at " << control->x() << "," << control->y()
            << " " << control->width() << "x" << control->height() << " lies outside "
            << parent->objectName().toStdString() << " (" << parent->width() << "x"
            << parent->height() << ")";
    }
}

// `skipButtonsNamed`: buttons whose captions are the operator's own (a season name may be long)
// and are not checked.
inline void ExpectTextsShowInFull(QWidget* window,
                                  const QString& skipButtonsNamed = QStringLiteral("单选框")) {
    for (auto* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            // Rich text is laid out as a document, not measured as one line of its markup.
            const QSize needed = label->sizeHint();
            EXPECT_TRUE(needed.width() <= label->width() && needed.height() <= label->height())
                << label->objectName().toStdString() << " needs " << needed.width() << "x"
                << needed.height() << ", has " << label->width() << "x" << label->height();
            continue;
        }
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
        if (!skipButtonsNamed.isEmpty() && button->objectName().startsWith(skipButtonsNamed))
            continue;
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LE(needed, button->width() - 4) << button->objectName().toStdString();
    }
    for (auto* group : window->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(window) || group->geometry().left() >= window->width()) continue;
        const int needed = group->fontMetrics().horizontalAdvance(group->title());
        EXPECT_LE(needed, group->width() - 8) << group->objectName().toStdString();
    }
}

}  // namespace testing_support
