/*
 * Draws through CPainterDC into a small white image and reads the pixels back. A test selects pen,
 * brush, font or mode, draws, calls Finish() and only then looks at the image. Shapes are checked
 * to the exact pixel, because right and bottom edges and the end points of lines are left out by
 * rule. Text is mostly judged by the box its ink fills, measured against GetTextExtent, since the
 * glyphs themselves depend on the font. The scale test at the end builds its own images and needs
 * no fixture.
 */
#include "editor/qt/painterdc.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <memory>

#include "tests/qtapp.h"

namespace {

// Alpha, red, green, blue from the top byte down. Pixels of an RGB32 image read back with full
// alpha, so the constants need FF there to compare equal.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

// A white 120 x 120 image with a drawing context on it.
class PainterDCTest : public ::testing::Test {
protected:
    // The order is fixed: the painter is opened on the image, and the context is built on the
    // painter.
    void SetUp() override {
        EnsureQtApp();
        image = QImage(120, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<CPainterDC>(*painter);
    }
    void TearDown() override { Finish(); }
    // Ends painting so that the image holds everything drawn.
    void Finish() {
        // The context was built on the painter and has to go before it. A second call finds both
        // pointers empty and does nothing, so TearDown may follow a test that has already
        // finished.
        dc.reset();
        if (painter) {
            painter->end();
            painter.reset();
        }
    }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
    // The bounding box of every pixel that is not white, or an empty rectangle.
    QRect Inked() const {
        // Starts as a null rectangle. Uniting it with the first inked pixel gives just that pixel,
        // so position (0, 0) does not slip into the box.
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != kWhite) {
                    box = box.united(QRect(x, y, 1, 1));
                }
            }
        }
        return box;
    }

    // Members are destroyed in reverse order, so the image declared first outlives the painter,
    // and the painter outlives the context.
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CPainterDC> dc;
};

TEST_F(PainterDCTest, RectangleCoversLeftTopButNotRightBottom) {
    dc->SelectBrush(CBrush{COLOR_RED});
    dc->Rectangle(10, 20, 30, 25);
    Finish();
    // A QRect made from two points contains both of them. Rectangle(10, 20, 30, 25) therefore inks
    // columns 10 to 29 and rows 20 to 24.
    EXPECT_EQ(Inked(), QRect(QPoint(10, 20), QPoint(29, 24)));
    EXPECT_EQ(At(10, 20), kBlack);
    EXPECT_EQ(At(29, 24), kBlack);
    EXPECT_EQ(At(29, 20), kBlack);
    EXPECT_EQ(At(10, 24), kBlack);
    EXPECT_EQ(At(11, 21), kRed);
    EXPECT_EQ(At(28, 23), kRed);
}

TEST_F(PainterDCTest, RectangleWithNullPenFillsWholeAreaAndNullBrushLeavesInside) {
    // The second value makes it a null pen: no outline is drawn, and the fill has to reach the
    // edge pixels that the outline would have taken, 0 to 9 in both directions.
    dc->SelectPen(CPen{COLOR_BLACK, true});
    dc->SelectBrush(CBrush{COLOR_RED});
    dc->Rectangle(0, 0, 10, 10);
    dc->SelectPen(CPen{});
    dc->SelectBrush(CBrush{COLOR_WHITE, true});
    dc->Rectangle(20, 0, 30, 10);
    Finish();
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(9, 9), kRed);
    EXPECT_EQ(At(10, 9), kWhite);
    EXPECT_EQ(At(20, 0), kBlack);
    EXPECT_EQ(At(25, 5), kWhite);
    EXPECT_EQ(At(29, 9), kBlack);
}

TEST_F(PainterDCTest, SelectReturnsWhatWasSelectedBefore) {
    CPen red{COLOR_RED};
    // A new context starts with the default pen, so that is what the first selection hands back;
    // the second hands back the red one. Callers rely on this to restore what they replaced.
    EXPECT_EQ(dc->SelectPen(red), CPen{});
    EXPECT_EQ(dc->SelectPen(CPen{}), red);
    CBrush grey{COLOR_GREY};
    EXPECT_EQ(dc->SelectBrush(grey), CBrush{});
    EXPECT_EQ(dc->SelectBrush(CBrush{}), grey);
    CFont courier{"Courier New", 12};
    EXPECT_EQ(dc->SelectFont(courier), CFont{});
    EXPECT_EQ(dc->SelectFont(CFont{}), courier);
    // These four calls also pin the modes a new context starts with: left-top alignment, opaque
    // background, black text and plain copying.
    EXPECT_EQ(dc->SetTextAlign(TA_RIGHT_TOP), TA_LEFT_TOP);
    EXPECT_EQ(dc->SetBkMode(BK_TRANSPARENT), BK_OPAQUE);
    EXPECT_EQ(dc->SetTextColor(COLOR_RED), COLOR_BLACK);
    EXPECT_EQ(dc->SetROP2(ROP_NOT), ROP_COPY);
}

// lastDrawn is the pixel just before the end point: a line from (10, 50) to (40, 50) stops at (39,
// 50).
struct LineCase {
    CPoint from;
    CPoint to;
    CPoint lastDrawn;
};

// The first base brings the image and the context, the second the parameter.
class LineEndTest : public PainterDCTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEndTest, LineLeavesItsEndPointOut) {
    const LineCase& c = GetParam();
    dc->MoveTo(c.from.x, c.from.y);
    dc->LineTo(c.to.x, c.to.y);
    Finish();
    EXPECT_EQ(At(c.from.x, c.from.y), kBlack);
    EXPECT_EQ(At(c.lastDrawn.x, c.lastDrawn.y), kBlack);
    EXPECT_EQ(At(c.to.x, c.to.y), kWhite);
    QRect inked = Inked();
    EXPECT_TRUE(inked.contains(c.from.x, c.from.y));
    EXPECT_FALSE(inked.contains(c.to.x, c.to.y));
}

// Lines run both ways along each axis and along two diagonals, because the pixel left out must be
// the end of the line, not simply its right or lower one.
INSTANTIATE_TEST_SUITE_P(Directions, LineEndTest,
                         ::testing::Values(LineCase{{10, 50}, {40, 50}, {39, 50}},
                                           LineCase{{40, 50}, {10, 50}, {11, 50}},
                                           LineCase{{50, 10}, {50, 40}, {50, 39}},
                                           LineCase{{50, 40}, {50, 10}, {50, 11}},
                                           LineCase{{10, 10}, {40, 40}, {39, 39}},
                                           LineCase{{40, 10}, {10, 40}, {11, 39}}));

TEST_F(PainterDCTest, PolylineDrawsEachCornerOnce) {
    // Inverting shows double drawing: a pixel hit twice turns white again. The corner (40, 10) is
    // left out by the first line and drawn as the start of the second, so it is hit once and stays
    // black.
    dc->SetROP2(ROP_NOT);
    dc->MoveTo(10, 10);
    dc->LineTo(40, 10);
    dc->LineTo(40, 30);
    dc->LineTo(10, 30);
    Finish();
    EXPECT_EQ(At(40, 10), kBlack);
    EXPECT_EQ(At(40, 30), kBlack);
    // The last end point has no following line to draw it.
    EXPECT_EQ(At(10, 30), kWhite);
}

TEST_F(PainterDCTest, InvertingTwiceRestoresThePicture) {
    dc->FillSolidRect({0, 0, 60, 120}, RGB(12, 200, 77));
    dc->SelectBrush(CBrush{COLOR_GREY});
    dc->Rectangle(30, 30, 90, 80);
    dc->SelectBrush(CBrush{COLOR_WHITE, true});
    Finish();
    // A deep copy: drawing on the image later must not reach it.
    const QImage before = image.copy();

    // Finish() has closed the old painter and context, so a new pair is needed, and with it the
    // inverting mode has to be set again.
    painter = std::make_unique<QPainter>(&image);
    dc = std::make_unique<CPainterDC>(*painter);
    dc->SetROP2(ROP_NOT);
    // Captured by reference, so the second call draws with the context that exists by then.
    auto drawFeedback = [&] {
        dc->MoveTo(5, 5);
        dc->LineTo(100, 5);
        dc->MoveTo(20, 110);
        dc->LineTo(100, 60);
        dc->Rectangle(10, 15, 70, 100);
    };
    drawFeedback();
    Finish();
    EXPECT_NE(image, before);
    EXPECT_EQ(image.pixel(80, 5), qRgb(0, 0, 0));
    // This point lies in the coloured half, so (12, 200, 77) turns into (243, 55, 178); the point
    // before it lay on white and turns black.
    EXPECT_EQ(image.pixel(50, 5), qRgb(255 - 12, 255 - 200, 255 - 77));
    EXPECT_EQ(image.pixel(10, 50), qRgb(255 - 12, 255 - 200, 255 - 77));

    painter = std::make_unique<QPainter>(&image);
    dc = std::make_unique<CPainterDC>(*painter);
    dc->SetROP2(ROP_NOT);
    drawFeedback();
    Finish();
    // The shapes cross each other, so some pixels are inverted twice in one pass. Over two passes
    // any pixel is hit an even number of times and gets its old value back.
    EXPECT_EQ(image, before);
}

TEST_F(PainterDCTest, EllipseStaysInsideItsRectangle) {
    dc->SelectBrush(CBrush{COLOR_RED});
    dc->Ellipse(20, 20, 40, 40);
    Finish();
    // As with Rectangle, the right and bottom coordinate 40 is left out, so the ink ends at 39.
    EXPECT_EQ(Inked(), QRect(QPoint(20, 20), QPoint(39, 39)));
    EXPECT_EQ(At(30, 30), kRed);
    EXPECT_EQ(At(20, 20), kWhite);
    EXPECT_EQ(At(39, 39), kWhite);
    EXPECT_EQ(At(20, 30), kBlack);
}

TEST_F(PainterDCTest, PolygonIsFilledWithTheBrushAndOutlinedWithThePen) {
    // The fifth point repeats the first and closes the outline.
    const CPoint diamond[] = {{50, 10}, {90, 50}, {50, 90}, {10, 50}, {50, 10}};
    dc->SelectBrush(CBrush{COLOR_RED});
    dc->Polygon(diamond, 5);
    Finish();
    EXPECT_EQ(At(50, 50), kRed);
    EXPECT_EQ(At(50, 10), kBlack);
    EXPECT_EQ(At(12, 12), kWhite);
    // Corner points are drawn where they are given, so 90 is inked here, whereas Rectangle would
    // stop at 89.
    EXPECT_EQ(Inked(), QRect(QPoint(10, 10), QPoint(90, 90)));
}

TEST_F(PainterDCTest, RaisedEdgeIsLightTopLeftAndDarkBottomRight) {
    dc->FillSolidRect({10, 10, 40, 30}, COLOR_GREY);
    dc->DrawEdgeRaisedInner({10, 10, 40, 30});
    Finish();
    const QRgb light = CPainterDC::ToQColor(CPainterDC::EDGE_LIGHT).rgb();
    const QRgb dark = CPainterDC::ToQColor(CPainterDC::EDGE_DARK).rgb();
    const QRgb grey = CPainterDC::ToQColor(COLOR_GREY).rgb();
    // The top left corner belongs to the light lines, the bottom right corner to the dark ones.
    // The edge lies inside the rectangle, at columns 10 and 39 and rows 10 and 29, and leaves the
    // inside grey.
    EXPECT_EQ(At(10, 10), light);
    EXPECT_EQ(At(25, 10), light);
    EXPECT_EQ(At(10, 20), light);
    EXPECT_EQ(At(25, 29), dark);
    EXPECT_EQ(At(39, 20), dark);
    EXPECT_EQ(At(39, 29), dark);
    EXPECT_EQ(At(25, 20), grey);
    EXPECT_EQ(At(40, 20), kWhite);
    EXPECT_EQ(At(25, 30), kWhite);
}

TEST_F(PainterDCTest, FillAndPixelIgnoreInvertingMode) {
    // Under this mode a pen line would turn the white ground black. Solid fills and single pixels
    // have to come out in their own colour all the same.
    dc->SetROP2(ROP_NOT);
    dc->FillSolidRect({0, 0, 5, 5}, COLOR_RED);
    dc->SetPixel(10, 10, COLOR_RED);
    Finish();
    EXPECT_EQ(At(4, 4), kRed);
    EXPECT_EQ(At(5, 4), kWhite);
    EXPECT_EQ(At(10, 10), kRed);
}

TEST_F(PainterDCTest, WindowOriginMapsLogicalPointsToTheImage) {
    // The origin is the logical point that lands on the image's top left pixel, so image = logical
    // - origin: (0, 20) goes to (0 + 30, 20 - 20) = (30, 0).
    dc->SetWindowOrg({-30, 20});
    // The clip box is given in logical coordinates: the 120 pixels start at -30 and at 20.
    EXPECT_EQ(dc->GetClipBox(), (CRect{-30, 20, 90, 140}));
    dc->SetPixel(0, 20, COLOR_RED);
    dc->FillSolidRect({10, 30, 12, 32}, COLOR_BLACK);
    Finish();
    EXPECT_EQ(At(30, 0), kRed);
    EXPECT_EQ(At(40, 10), kBlack);
    EXPECT_EQ(At(41, 11), kBlack);
    EXPECT_EQ(At(42, 12), kWhite);
}

TEST_F(PainterDCTest, PixelsOutsideTheImageAreIgnored) {
    // One column left of the image, the first column past its right edge, and a row far below it.
    dc->SetPixel(-1, 0, COLOR_BLACK);
    dc->SetPixel(120, 0, COLOR_BLACK);
    dc->SetPixel(0, 500, COLOR_BLACK);
    Finish();
    EXPECT_TRUE(Inked().isEmpty());
}

TEST_F(PainterDCTest, PixelAgreesWithRectanglesUnderAScaledPainter) {
    painter->scale(2, 2);
    // A second context on the same painter, created after the scaling so that it starts from the
    // doubled size.
    auto scaled = std::make_unique<CPainterDC>(*painter);
    // One logical pixel covers a block of 2 x 2: (5, 5) fills 10 and 11 in both directions.
    scaled->SetPixel(5, 5, COLOR_RED);
    EXPECT_EQ(scaled->GetClipBox(), (CRect{0, 0, 60, 60}));
    // This context must be gone before Finish() ends the painter it draws with.
    scaled.reset();
    Finish();
    EXPECT_EQ(At(10, 10), kRed);
    EXPECT_EQ(At(11, 11), kRed);
    EXPECT_EQ(At(12, 12), kWhite);
}

TEST(PainterDCFont, NamedFacesResolveToTheirMetricTwinsAtNinetySixDpi) {
    EnsureQtApp();
    struct Case {
        CFont font;
        const char* family;
        int pixels;
    };
    // Points become pixels by 96 / 72: 8 points are 10.67, rounded to 11, and 12 points are 16.
    const Case cases[] = {
        {{"Arial", 8}, "Liberation Sans", 11},
        {{"Arial", 12}, "Liberation Sans", 16},
        {{"MS Sans Serif", 8}, "Liberation Sans", 11},
        {{"Courier New", 12}, "Liberation Mono", 16},
    };
    for (const Case& c : cases) {
        QFont font = CPainterDC::ToQFont(c.font);
        // QFontInfo tells which font was really found, not which was asked for, so the test needs
        // the Liberation fonts on the machine.
        EXPECT_EQ(QFontInfo(font).family(), c.family) << c.font.face;
        // Qt reports -1 here for a font sized in points, so the size has to be set in pixels.
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.font.face;
    }
}

TEST_F(PainterDCTest, TextExtentIsMeasuredInTheSelectedFont) {
    dc->SelectFont(CFont{"Courier New", 12});
    CSize one = dc->GetTextExtent("X");
    CSize four = dc->GetTextExtent("XXXX");
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    // Holds because the font has a fixed pitch: four characters are exactly four times as wide as
    // one.
    EXPECT_EQ(four.cx, 4 * one.cx);
    EXPECT_EQ(four.cy, one.cy);
    EXPECT_EQ(dc->GetTextExtent("").cx, 0);

    dc->SelectFont(CFont{"Arial", 8});
    CSize small = dc->GetTextExtent("Text");
    dc->SelectFont(CFont{"Arial", 12});
    CSize big = dc->GetTextExtent("Text");
    EXPECT_GT(big.cx, small.cx);
    EXPECT_GT(big.cy, small.cy);
    EXPECT_GT(dc->GetTextExtent("Texte").cx, big.cx);
}

TEST_F(PainterDCTest, TextStartsAtItsTopLeftReference) {
    dc->SelectFont(CFont{"Courier New", 12});
    dc->SetBkMode(BK_TRANSPARENT);
    CSize extent = dc->GetTextExtent("HH");
    dc->TextOut(20, 30, "HH");
    Finish();
    QRect ink = Inked();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 20);
    EXPECT_GE(ink.top(), 30);
    // The ink must stay within the measured size, counted from the reference point.
    EXPECT_LE(ink.right(), 20 + extent.cx);
    EXPECT_LE(ink.bottom(), 30 + extent.cy);
    EXPECT_GT(ink.width(), ink.height());
}

TEST_F(PainterDCTest, RightAlignedTextEndsAtItsReference) {
    dc->SelectFont(CFont{"Arial", 12});
    dc->SetBkMode(BK_TRANSPARENT);
    dc->SetTextAlign(TA_RIGHT_TOP);
    dc->TextOut(100, 30, "Name");
    Finish();
    QRect ink = Inked();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right(), 100);
    // Keeps the text from ending too far left; the few pixels of play allow for the blank strip
    // beside the last letter.
    EXPECT_GE(ink.right(), 95);
    EXPECT_GE(ink.top(), 30);
}

TEST_F(PainterDCTest, EscapementTextRunsDownwardsWithTopsFacingRight) {
    // The angle is in tenths of a degree, counted anticlockwise: 2700 is 270 degrees, which points
    // straight down.
    CFont turned{"Courier New", 12, 2700};
    dc->SelectFont(turned);
    dc->SetBkMode(BK_TRANSPARENT);
    CSize extent = dc->GetTextExtent("TTTT");
    dc->TextOut(60, 10, "TTTT");
    Finish();
    QRect ink = Inked();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 2 * ink.width());
    EXPECT_LE(ink.right(), 60);
    // The extent is measured along the text, not on the screen. Once turned, its height lies to
    // the left of the reference point and its width runs downwards.
    EXPECT_GE(ink.left(), 60 - extent.cy);
    EXPECT_GE(ink.top(), 10);
    EXPECT_LE(ink.bottom(), 10 + extent.cx);
    // A T's bar is its top: with the tops facing right the bar is the rightmost column.
    int barColumn = ink.right();
    int inkInBar = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        inkInBar += At(barColumn, y) != kWhite ? 1 : 0;
    }
    // The bars of four Ts nearly fill their column. With the tops facing left this column would
    // hold only the thin feet of the stems.
    EXPECT_GT(inkInBar, ink.height() / 2);
}

TEST_F(PainterDCTest, TransparentBackgroundKeepsWhatLiesUnderTheGlyphs) {
    dc->FillSolidRect({0, 0, 120, 120}, COLOR_GREY);
    dc->SelectFont(CFont{"Courier New", 12});
    dc->SetBkMode(BK_TRANSPARENT);
    dc->TextOut(10, 10, "i");
    dc->SetBkMode(BK_OPAQUE);
    dc->TextOut(10, 60, "i");
    // The font has not changed since, so this size holds for both letters.
    CSize extent = dc->GetTextExtent("i");
    Finish();
    const QRgb grey = CPainterDC::ToQColor(COLOR_GREY).rgb();
    // The corners of the character cell hold no glyph.
    EXPECT_EQ(At(10, 10), grey);
    EXPECT_EQ(At(10 + extent.cx - 1, 10 + extent.cy - 1), grey);
    // The opaque mode fills the whole character cell with the background colour, white by default,
    // up to its last row and column; the column after it stays grey.
    EXPECT_EQ(At(10, 60), kWhite);
    EXPECT_EQ(At(10 + extent.cx - 1, 60 + extent.cy - 1), kWhite);
    EXPECT_EQ(At(10 + extent.cx, 60), grey);
}

TEST_F(PainterDCTest, TextIsDrawnInTheTextColour) {
    dc->SelectFont(CFont{"Courier New", 12, 0, true});
    dc->SetTextColor(RGB(0, 0, 255));
    dc->TextOut(10, 10, "MMMM");
    Finish();
    int blue = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            QColor c = image.pixelColor(x, y);
            // Smoothed edges are mixtures of white and blue, in which red falls while blue stays
            // high. A darkened pixel with less blue than red would come from another colour.
            EXPECT_FALSE(c.red() < 200 && c.blue() < c.red());
            // Counts only strongly blue pixels; black text would give none.
            blue += (c.blue() == 255 && c.red() < 100) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20);
}

TEST_F(PainterDCTest, CentredTextSitsInTheMiddleOfItsRectangle) {
    dc->SelectFont(CFont{"Arial", 12});
    dc->SetBkMode(BK_TRANSPARENT);
    dc->DrawTextCentered({0, 0, 120, 100}, "IC 12");
    Finish();
    QRect ink = Inked();
    ASSERT_FALSE(ink.isEmpty());
    // The text cell is centred, not the ink. The blank space around the letters shifts the ink
    // slightly, hence the tolerance.
    EXPECT_NEAR(ink.center().x(), 60, 3);
    EXPECT_NEAR(ink.center().y(), 50, 4);
}

TEST_F(PainterDCTest, CentredTextIsCutAtItsRectangle) {
    dc->SelectFont(CFont{"Arial", 12});
    dc->SetBkMode(BK_TRANSPARENT);
    dc->DrawTextCentered({40, 40, 60, 60}, "a rather long name");
    Finish();
    // The box equals its intersection with the rectangle only if it lies wholly inside. An empty
    // box would pass as well, so the next check rules that out.
    EXPECT_EQ(Inked().intersected(QRect(40, 40, 20, 20)), Inked());
    EXPECT_FALSE(Inked().isEmpty());
}

TEST_F(PainterDCTest, ClipBoxFollowsThePainterClip) {
    // Set before the context is built, which then has to report this clip and not the whole image.
    painter->setClipRect(QRect(10, 20, 30, 40));
    auto clipped = std::make_unique<CPainterDC>(*painter);
    clipped->SetWindowOrg({100, 100});
    // The clip spans 10 to 40 and 20 to 60 in pixels, and the origin adds 100 to each side.
    EXPECT_EQ(clipped->GetClipBox(), (CRect{110, 120, 140, 160}));
}

}  // namespace

TEST(PainterDCScale, IsTheDevicePixelsOfOneLogicalUnit) {
    EnsureQtApp();
    // The scale is zoom times pixel ratio: 0.75 * 2.0 = 1.5. The text is too small at zoom 0.75 on
    // a plain display but readable on one with doubled pixels, so legibility has to follow the
    // scale and not the zoom alone.
    const struct {
        double zoom;
        double ratio;
        double scale;
        bool pinNamesReadable;
    } cases[] = {{1.0, 1.0, 1.0, true},
                 {0.75, 1.0, 0.75, false},
                 {0.75, 2.0, 1.5, true},
                 {0.5, 1.0, 0.5, false},
                 {2.0, 1.0, 2.0, true}};
    for (const auto& c : cases) {
        QImage image(40, 40, QImage::Format_RGB32);
        // Set before the painter is opened, so that the painter starts with this ratio.
        image.setDevicePixelRatio(c.ratio);
        QPainter painter(&image);
        painter.scale(c.zoom, c.zoom);
        CPainterDC dc(painter);
        EXPECT_DOUBLE_EQ(dc.GetScale(), c.scale) << c.zoom << " " << c.ratio;
        EXPECT_EQ(IsTextReadable(dc, CFont{"Arial", 8}), c.pinNamesReadable)
            << c.zoom << " " << c.ratio;
    }
}
