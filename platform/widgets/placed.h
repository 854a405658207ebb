#pragma once
// Windows are laid out as they were designed: every control at a fixed place and size, known by
// its name. This puts a control there and gives it its name, so tests and the season
// announcement find it with findChild.

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace platform::widgets {

template <typename W>
W* Place(QWidget* parent, W* widget, const char* name, const QRect& place) {
    widget->setParent(parent);
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(place);
    return widget;
}

template <typename W>
W* Place(QWidget* parent, W* widget, const char* name, int x, int y, int w, int h) {
    return Place(parent, widget, name, QRect(x, y, w, h));
}

// A label that shows its text as written, never as markup: names, notes, reasons and paths are
// the operator's own.
inline QLabel* PlainLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                          int w, int h) {
    auto* label = Place(parent, new QLabel(text), name, x, y, w, h);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A button that Enter never presses: Enter belongs to the box being typed in, or to a dialog's
// own default button.
inline QPushButton* QuietButton(QWidget* parent, const char* name, const QString& text,
                                const QRect& place) {
    auto* button = Place(parent, new QPushButton(text), name, place);
    button->setAutoDefault(false);
    return button;
}

}  // namespace platform::widgets
