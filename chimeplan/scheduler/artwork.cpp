#include "chimeplan/scheduler/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace chimeplan {

QPixmap MainBackground(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0.0, QColor(0xdd, 0xec, 0xf8));
    sky.setColorAt(0.55, QColor(0xf4, 0xf8, 0xfc));
    sky.setColorAt(1.0, QColor(0xc9, 0xdd, 0xef));
    p.fillRect(pixmap.rect(), sky);

    // Five faint staff lines behind the credit line and the status panel.
    p.setPen(QPen(QColor(0x9d, 0xbc, 0xd8, 110), 1.2));
    const int top = 62;
    for (int i = 0; i < 5; ++i) {
        QPainterPath line;
        const double y = top + i * 14.0;
        line.moveTo(0, y + 10);
        line.cubicTo(size.width() * 0.3, y - 18, size.width() * 0.65, y + 28, size.width(), y);
        p.drawPath(line);
    }

    // A panel under the status texts, left of the command buttons.
    QRectF panel(136, 198, size.width() - 185, size.height() - 204);
    p.setPen(QPen(QColor(0x8f, 0xb1, 0xd1), 1));
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(panel, 8, 8);
    return pixmap;
}

QPixmap BellIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing spans about 44 of its 48 units and its outer sound wave reaches x = 49: drawn
    // smaller and centred, nothing is cut at the edge and a margin stays all round.
    p.scale(size / 52.0, size / 52.0);
    p.translate(1, 2);

    QRadialGradient gold(18, 16, 30);
    gold.setColorAt(0.0, QColor(0xff, 0xf1, 0xa8));
    gold.setColorAt(0.6, QColor(0xf0, 0xb4, 0x2a));
    gold.setColorAt(1.0, QColor(0xb8, 0x7a, 0x0c));

    QPainterPath bell;
    bell.moveTo(24, 6);
    bell.cubicTo(14, 6, 12, 14, 12, 22);
    bell.cubicTo(12, 30, 9, 34, 6, 37);
    bell.lineTo(42, 37);
    bell.cubicTo(39, 34, 36, 30, 36, 22);
    bell.cubicTo(36, 14, 34, 6, 24, 6);
    p.setPen(QPen(QColor(0x7a, 0x4f, 0x05), 1.5));
    p.setBrush(gold);
    p.drawPath(bell);

    p.setBrush(QColor(0x7a, 0x4f, 0x05));
    p.drawEllipse(QPointF(24, 41), 4, 4);          // clapper
    p.drawRoundedRect(QRectF(21, 2, 6, 5), 2, 2);  // crown

    // Sound waves to the right.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x2f, 0x6f, 0xb0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(36, 10, 8, 14), -60 * 16, 120 * 16);
    p.drawArc(QRectF(38, 6, 10, 22), -60 * 16, 120 * 16);
    return pixmap;
}

}  // namespace chimeplan
