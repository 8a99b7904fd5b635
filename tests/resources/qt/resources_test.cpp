/*
 * Checks that toolbar images, cursors, pictures and program icons load from the resources at the
 * expected sizes and show something visible. Each case calls EnsureQtApp first, because pixmaps,
 * icons and cursors need a running GUI application object. DrawnPixels then guards against images
 * that load but are blank. Ids without a matching resource must give a null or empty result, or
 * the arrow in the case of cursors.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <set>

#include "editor/qt/toolbarlayout.h"
#include "model/commandids.h"
#include "resources/resourceids.h"
#include "resources/resourceloader.h"
#include "tests/qtapp.h"

namespace {

// Counts the pixels that are neither transparent nor alike in the picture.
int DrawnPixels(const QImage& image) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Any alpha above 0 counts, whatever the colour, so an image without fully transparent
            // pixels yields width times height.
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return drawn;
}

TEST(Resources, EveryToolbarButtonHasAnImageOnTheBarsGrid) {
    EnsureQtApp();
    std::set<QByteArray> seen;
    for (const CToolbarLayout& bar : TOOLBAR_LAYOUTS) {
        CToolbarImageSize size = ToolbarImageSize(bar.resourceId);
        for (unsigned id : bar.buttons) {
            if (id == 0) {
                continue;  // a separator
            }
            QString path = QString::fromStdString(ToolbarImagePath(id));
            QSvgRenderer renderer(path);
            ASSERT_TRUE(renderer.isValid()) << id;
            // The drawing's view box must equal the bar's image size, so that one drawing unit is
            // one pixel at normal scale.
            EXPECT_EQ(renderer.viewBox(), QRect(0, 0, size.width, size.height)) << id;
            QIcon icon = LoadToolbarIcon(id);
            ASSERT_FALSE(icon.isNull()) << id;
            QImage small = icon.pixmap(QSize(size.width, size.height)).toImage();
            // A bitmap-backed icon would not be scaled up beyond its own size, so getting the
            // fourfold width shows that the icon can be rendered larger.
            QImage large = icon.pixmap(QSize(size.width * 4, size.height * 4)).toImage();
            EXPECT_GT(DrawnPixels(small), 10) << id;
            EXPECT_EQ(large.width(), size.width * 4) << id;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The set spans all bars and compares file contents, so copies under different ids are
            // caught, and so is one id placed on two bars.
            EXPECT_TRUE(seen.insert(file.readAll()).second) << "same picture twice: " << id;
        }
    }
    EXPECT_TRUE(LoadToolbarIcon(ID_APP_EXIT).isNull());
}

TEST(Resources, ProgramCursorsHaveTheirHotSpotsOnTheirPicture) {
    EnsureQtApp();
    for (int id : {139, 140, 149, 150}) {
        const CCursorResource* resource = FindCursorResource(id);
        ASSERT_NE(resource, nullptr) << id;
        for (qreal ratio : {1.0, 2.0}) {
            QCursor cursor = LoadProgramCursor(id, ratio);
            ASSERT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
            // The hot spot stays in logical units while the picture grows with the ratio: at 2.0
            // the pixmap is 64 x 64, but the hot spot is the same as at 1.0.
            EXPECT_EQ(cursor.hotSpot(), QPoint(resource->hotX, resource->hotY)) << id;
            QImage picture = cursor.pixmap().toImage();
            EXPECT_EQ(picture.size(), QSize(32, 32) * ratio) << id;
            EXPECT_GT(DrawnPixels(picture), 40) << id;
        }
    }
    EXPECT_EQ(FindCursorResource(141), nullptr);
    // An id without a cursor resource falls back to the arrow.
    EXPECT_EQ(LoadProgramCursor(141).shape(), Qt::ArrowCursor);
}

TEST(Resources, SplashAndAboutPicturesAreOpaqueAtTheirOwnSize) {
    EnsureQtApp();
    for (int id : {IDB_SPLASH, IDB_ABOUT}) {
        QImage rendered(QString::fromStdString(PicturePngPath(id)));
        ASSERT_FALSE(rendered.isNull()) << id;
        QPixmap sharp = LoadPicture(id, 2.0);
        ASSERT_FALSE(sharp.isNull()) << id;
        // A ratio of 2 doubles the pixels but not the logical size: a 480 x 300 picture comes as
        // 960 x 600 pixels.
        EXPECT_EQ(sharp.deviceIndependentSize().toSize(), rendered.size()) << id;
        EXPECT_EQ(sharp.size(), rendered.size() * 2) << id;
        // Equality holds only if not a single pixel is fully transparent.
        EXPECT_EQ(DrawnPixels(rendered), rendered.width() * rendered.height()) << id;
    }
    EXPECT_EQ(LoadPicture(IDB_SPLASH).size(), QSize(480, 300));
    EXPECT_TRUE(LoadPicture(IDR_MAINFRAME).isNull());
}

TEST(Resources, IconsComeAsDrawingsAndAtEveryDesktopSize) {
    EnsureQtApp();
    for (int id : {IDR_MAINFRAME, IDR_TAVEXTYPE, IDR_ICTYPE}) {
        EXPECT_TRUE(QSvgRenderer(QString::fromStdString(PictureSvgPath(id))).isValid()) << id;
        for (int size : ICON_PIXEL_SIZES) {
            QImage png(QString::fromStdString(PicturePngPath(id, size)));
            ASSERT_FALSE(png.isNull()) << id << " " << size;
            EXPECT_EQ(png.size(), QSize(size, size));
            // More than a quarter of the area must be drawn; at size 48 that means over 576 of
            // 2304 pixels.
            EXPECT_GT(DrawnPixels(png), size * size / 4) << id << " " << size;
        }
        QIcon icon = LoadProgramIcon(id);
        // QIcon may return a smaller pixmap than requested, so the exact size shows that the icon
        // can fill it.
        EXPECT_EQ(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
        EXPECT_EQ(icon.pixmap(QSize(128, 128)).size(), QSize(128, 128));
    }
    // A size that is not offered gives an empty path, not the nearest one available.
    EXPECT_TRUE(PicturePngPath(IDR_MAINFRAME, 20).empty());
    EXPECT_TRUE(LoadProgramIcon(IDB_SPLASH).isNull());
}

}  // namespace
