#pragma once
// The pictures of the main window, drawn in code so that no image file has to be shipped.

#include <QPixmap>
#include <QSize>

namespace chimeplan {

// The main window's background: a calm blue field with a few staff lines.
QPixmap MainBackground(QSize size);

// The program's icon: a bell, drawn at any square size (48 for the window's picture box).
QPixmap BellIcon(int size);

}  // namespace chimeplan
