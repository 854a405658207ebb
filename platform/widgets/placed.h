#pragma once
// Windows are laid out as they were designed: every control at a fixed place and size, known by
// its name. This puts a control there and gives it its name, so tests and the season
// announcement find it with findChild.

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

}  // namespace platform::widgets
