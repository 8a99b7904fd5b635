/*
 * Renders one small sample drawing to a raster image and to SVG and probes single pixels of both.
 * Both tests pass the same area, whose top left (100, 50) becomes pixel (0, 0), so the square
 * drawn at (110, 60) has to start at pixel (10, 10).
 */
#include "editor/qt/picturerender.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>

#include "tests/qtapp.h"

namespace {

// A red square at (110, 60)-(120, 70) in logical units, text below it.
void DrawSample(CDC& dc) {
    dc.SelectPen(CPen{COLOR_RED});
    dc.SelectBrush(CBrush{COLOR_RED});
    dc.Rectangle(110, 60, 120, 70);
    dc.SelectFont(CFont{"Arial", 12});
    dc.TextOut(110, 75, "Quarn");
}

TEST(PictureRender, ImageCoversTheAreaWithItsTopLeftAtTheOrigin) {
    EnsureQtApp();
    QImage image = RenderToImage({100, 50, 180, 100}, DrawSample);
    ASSERT_EQ(image.size(), QSize(80, 50));
    // The probes sit on both sides of the square's edges: column 120 - 100 = 20 is already white,
    // so the right edge is exclusive.
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(19, 19), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 19), qRgb(255, 255, 255));
}

TEST(PictureRender, SvgShowsTheSamePicture) {
    EnsureQtApp();
    QByteArray svg = RenderToSvg({100, 50, 180, 100}, DrawSample);
    ASSERT_TRUE(svg.contains("<svg"));
    EXPECT_TRUE(svg.contains("Quarn"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 80, 50));
    QImage image(80, 50, QImage::Format_RGB32);
    // On black ground, the white probe at (2, 2) proves that the SVG paints its own background.
    image.fill(Qt::black);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 80, 50));
    painter.end();
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 0, 0));
}

}  // namespace
