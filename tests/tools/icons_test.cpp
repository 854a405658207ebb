// The launchers' icons as the build renders them: the drawing lies wholly inside the square, so
// no edge of the bell, its sound waves or the play mark is cut off.

#include <gtest/gtest.h>
#include <QImage>
#include <QString>

#include <string>

namespace {

// Pixels on the outermost ring that are not fully transparent.
int PaintedEdgePixels(const QImage& image) {
    int painted = 0;
    const int last = image.width() - 1;
    for (int i = 0; i <= last; ++i) {
        for (const QPoint p : {QPoint(i, 0), QPoint(i, last), QPoint(0, i), QPoint(last, i)})
            if (qAlpha(image.pixel(p)) != 0) ++painted;
    }
    return painted;
}

TEST(LauncherIcons, NothingIsCutAtTheEdge) {
    // From 48 pixels up the drawing keeps at least one pixel clear all round; below that a pixel
    // is wider than the margin and may be shaded by the smoothing.
    for (const int size : {48, 64, 128, 256}) {
        for (const char* name : {"chimeplan", "quickcue"}) {
            const QString file = QStringLiteral("%1/%2x%2/%3.png")
                                     .arg(QString::fromUtf8(CHIMEPLAN_ICON_DIR))
                                     .arg(size)
                                     .arg(QString::fromUtf8(name));
            SCOPED_TRACE(file.toStdString());
            const QImage image(file);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(PaintedEdgePixels(image.convertToFormat(QImage::Format_ARGB32)), 0);
        }
    }
}

}  // namespace
