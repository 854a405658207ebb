// Renders the programs' icons from the bell drawn in code, for the desktop launchers.
// Usage: chimeplan-icons OUTDIR SIZE...   writes OUTDIR/SIZExSIZE/{chimeplan,quickcue}.png
//
// quickcue's icon is the same bell with a play mark, so the two launchers tell apart at a glance.

#include "chimeplan/scheduler/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

namespace {

QPixmap PlayerIcon(int size) {
    QPixmap pixmap = chimeplan::BellIcon(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(0x2e, 0x8b, 0x3e));
    p.drawEllipse(QPointF(35, 35), 11, 11);  // its outline ends short of the edge
    QPainterPath play;
    play.moveTo(31, 29);
    play.lineTo(42, 35);
    play.lineTo(31, 41);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(play);
    return pixmap;
}

bool Write(const QPixmap& pixmap, const QString& file) {
    if (pixmap.save(file, "PNG")) return true;
    std::fprintf(stderr, "chimeplan-icons: cannot write %s\n", qPrintable(file));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: chimeplan-icons OUTDIR SIZE...\n");
        return 2;
    }
    // Drawing needs no screen: the build may run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0) return 2;
        const QString folder = QStringLiteral("%1/%2x%2").arg(out).arg(size);
        QDir().mkpath(folder);
        ok = Write(chimeplan::BellIcon(size), folder + QStringLiteral("/chimeplan.png")) && ok;
        ok = Write(PlayerIcon(size), folder + QStringLiteral("/quickcue.png")) && ok;
    }
    return ok ? 0 : 1;
}
