#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/wire.h"
#include "editor/levelindex.h"
#include "editor/qt/painterdc.h"
#include "editor/viewpainter.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/level.h"
#include "tests/editor/qt/levelpicture.h"
#include "tests/qtapp.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGrey = 0xFFC0C0C0;
constexpr QRgb kShadow = 0xFF808080;
constexpr QRgb kBlue = 0xFF0000FF;

// Draws through the Qt drawing context on a white 250 x 250 image, as the view paints.
QImage Render(const std::function<void(CDC&)>& draw) {
    EnsureQtApp();
    QImage image(250, 250, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        CPainterDC dc(painter);
        draw(dc);
    }
    painter.end();
    return image;
}

QImage Render(CComponent& component) {
    return Render([&](CDC& dc) { component.Draw(&dc); });
}

// The bounding box of the pixels of one colour inside `area`.
QRect ColourBox(const QImage& image, const QRect& area, QRgb colour) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// A new and gate at (100, 100): body 30 x 40, inputs at y 110, 120, 130 (connection points
// x 90), output at (140, 120).
TEST(ComponentRendering, GateShowsBodyEdgeStubsDiamondsAndMarksItsDrivenInput) {
    CGate gate(nullptr, CComponentFrame(100, 100), "#0", GATE_AND);
    CGate driver(nullptr, CComponentFrame(0, 0), "#1", GATE_AND);
    gate.m_inputs[1]->SetLink(driver.m_outputs[0]);
    QImage image = Render(gate);

    // Body grey inside a raised edge: light top and left, dark bottom and right.
    EXPECT_EQ(image.pixel(115, 125), kGrey);
    EXPECT_EQ(image.pixel(115, 100), kWhite);
    EXPECT_EQ(image.pixel(129, 115), kShadow);
    EXPECT_EQ(image.pixel(115, 139), kShadow);
    EXPECT_EQ(image.pixel(130, 115), kWhite);
    EXPECT_EQ(image.pixel(115, 140), kWhite);

    for (int py : {110, 120, 130}) {
        // Stub from the body edge six units out, its end left out.
        EXPECT_EQ(image.pixel(97, py), kBlack) << py;
        EXPECT_EQ(image.pixel(95, py), kBlack) << py;
        // Diamond of radius 4 around the connection point (90, py).
        EXPECT_EQ(image.pixel(86, py), kBlack) << py;
        EXPECT_EQ(image.pixel(90, py - 4), kBlack) << py;
        EXPECT_EQ(image.pixel(90, py + 4), kBlack) << py;
        EXPECT_EQ(image.pixel(88, py - 2), kBlack) << py;
        EXPECT_EQ(image.pixel(85, py), kWhite) << py;
    }
    // Only the driven input carries the red 3 x 3 mark at its connection point.
    EXPECT_EQ(ColourBox(image, QRect(0, 0, 250, 250), kRed), QRect(89, 119, 3, 3));
    EXPECT_EQ(image.pixel(90, 110), kWhite);

    // Output stub and diamond on the right at y 120.
    EXPECT_EQ(image.pixel(131, 120), kBlack);
    EXPECT_EQ(image.pixel(135, 120), kBlack);
    EXPECT_EQ(image.pixel(144, 120), kBlack);
    EXPECT_EQ(image.pixel(140, 116), kBlack);

    // The symbol "&" is the first input's name, inside the body near its top-left corner.
    QRect symbol = ColourBox(image, QRect(102, 102, 26, 15), kBlack);
    ASSERT_FALSE(symbol.isEmpty());
    EXPECT_GE(symbol.left(), 103);
    EXPECT_GE(symbol.top(), 103);
}

TEST(ComponentRendering, NegatedOutputDrawsItsCircleAcrossTheBodyEdge) {
    CGate gate(nullptr, CComponentFrame(100, 100), "#0", GATE_NOT);
    // A not gate is 30 x 20 with its negated output at index 0: y 110 on the right side.
    QImage image = Render(gate);
    // Ellipse (127, 106) to (134, 113): its outline crosses the edge at x 130.
    EXPECT_EQ(image.pixel(127, 109), kBlack);
    EXPECT_EQ(image.pixel(133, 109), kBlack);
    EXPECT_EQ(image.pixel(130, 106), kBlack);
    EXPECT_EQ(image.pixel(135, 106), kWhite);
}

class WireColourTest : public ::testing::TestWithParam<std::pair<int, QRgb>> {};

// A wire from (20, 50) to (120, 50) to (120, 150), with a branch from (70, 50) to (70, 100):
// the node at (70, 50) holds three ends and is drawn as a junction dot.
TEST_P(WireColourTest, WireShowsItsLastLevelInItsColour) {
    CWire wire(nullptr, CComponentFrame(0, 0), "X");
    wire.AddSegment(20, 50, 120, 50);
    wire.AddSegment(120, 50, 120, 150);
    wire.AddSegment(70, 50, 70, 100);
    wire.m_nLastLevel = GetParam().first;
    QRgb colour = GetParam().second;
    // Without a level the wire keeps the pen the caller selected: blue here.
    QImage image = Render([&](CDC& dc) {
        dc.SelectPen(CPen{RGB(0, 0, 255)});
        wire.Draw(&dc);
    });

    EXPECT_EQ(image.pixel(40, 50), colour);
    EXPECT_EQ(image.pixel(100, 50), colour);
    EXPECT_EQ(image.pixel(120, 100), colour);
    EXPECT_EQ(image.pixel(70, 80), colour);
    EXPECT_EQ(image.pixel(40, 49), kWhite);
    EXPECT_EQ(image.pixel(121, 100), kWhite);
    // The junction dot is black whatever the level; the branch, drawn after its node, runs
    // over the dot's middle column.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            QRgb expected = dx == 0 && dy >= 0 ? colour : kBlack;
            EXPECT_EQ(image.pixel(70 + dx, 50 + dy), expected) << dx << "," << dy;
        }
    }
    EXPECT_EQ(image.pixel(120, 48), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Levels, WireColourTest,
                         ::testing::Values(std::pair{LEVEL_HIGH, kRed},
                                           std::pair{LEVEL_LOW, kBlack},
                                           std::pair{LEVEL_UNDEFINED, kGrey},
                                           std::pair{LEVEL_OPEN, kGrey}, std::pair{-1, kBlue}));

TEST(ComponentRendering, WireWithoutLevelUsesTheCurrentPenAndRestoresIt) {
    CWire wire(nullptr, CComponentFrame(0, 0), "X");
    wire.AddSegment(10, 10, 60, 10);
    wire.m_nLastLevel = LEVEL_HIGH;
    QImage image = Render([&](CDC& dc) {
        dc.SelectPen(CPen{RGB(0, 0, 255)});
        wire.Draw(&dc);
        dc.MoveTo(10, 20);
        dc.LineTo(60, 20);
    });
    EXPECT_EQ(image.pixel(30, 10), kRed);
    EXPECT_EQ(image.pixel(30, 20), kBlue);
}

// An LED at (100, 100): body 20 x 20, lamp in the body shrunk by 4.
TEST(ComponentRendering, LedLampFillsTheBodyShrunkByFour) {
    CIoDevice led(nullptr, CComponentFrame(100, 100), "X", DEVICE_LED);
    struct Case {
        int state;
        QRgb fill;
    };
    for (Case c : {Case{LEVEL_HIGH, kRed}, Case{LEVEL_LOW, kShadow}, Case{LEVEL_OPEN, kBlue}}) {
        led.m_nState = c.state;
        QImage image = Render([&](CDC& dc) {
            dc.SelectBrush(CBrush{RGB(0, 0, 255)});
            led.Draw(&dc);
        });
        EXPECT_EQ(image.pixel(110, 110), c.fill) << c.state;
        EXPECT_EQ(image.pixel(104, 110), kBlack) << c.state;
        EXPECT_EQ(image.pixel(110, 115), kBlack) << c.state;
        EXPECT_EQ(image.pixel(103, 110), kGrey) << c.state;
        EXPECT_EQ(image.pixel(110, 116), kGrey) << c.state;
        EXPECT_EQ(image.pixel(105, 105), kGrey) << c.state;
    }
}

// A seven-segment display at (100, 100) showing a two: segments a, b, g, e, d.
TEST(ComponentRendering, SevenSegmentDigitLightsExactlyItsSegments) {
    CIoDevice display(nullptr, CComponentFrame(100, 100), "X", DEVICE_SEVEN_SEGMENT);
    display.m_nState = (1 << 0) | (1 << 1) | (1 << 6) | (1 << 4) | (1 << 3);
    QImage image = Render(display);
    struct Segment {
        const char* name;
        QPoint centre;
        bool lit;
    };
    const Segment segments[] = {
        {"a", {125, 110}, true}, {"b", {140, 125}, true}, {"c", {140, 155}, false},
        {"d", {125, 170}, true}, {"e", {110, 155}, true}, {"f", {110, 125}, false},
        {"g", {125, 140}, true},
    };
    for (const Segment& s : segments) {
        EXPECT_EQ(image.pixel(s.centre), s.lit ? kRed : kGrey) << s.name;
    }
    // Segment a's outline in the current pen: its left point (x+11, y+10), its top edge.
    EXPECT_EQ(image.pixel(111, 110), kBlack);
    EXPECT_EQ(image.pixel(125, 106), kBlack);
    EXPECT_EQ(image.pixel(125, 105), kGrey);
    // Nothing of the digit reaches outside (x+6, y+6)-(x+44, y+74).
    QRect red = ColourBox(image, QRect(100, 100, 50, 80), kRed);
    EXPECT_TRUE(QRect(QPoint(106, 106), QPoint(144, 174)).contains(red));
}

// A compact IC 60 x 40 at (100, 100) with the name drawn embossed in Arial 12.
class IcNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(0, 0), "Schaltung");
        CComponentFrame frame(100, 100);
        frame.width = 60;
        frame.height = 40;
        ic = std::make_unique<CComplexComponent>(root.get(), frame, "#1");
    }
    // The white name pixels inside the body, the raised edge left out.
    QRect NameInk(const std::string& name) {
        ic->m_pFrame->name = name;
        image = Render(*ic);
        return ColourBox(image, QRect(101, 101, 58, 38), kWhite);
    }
    int Extent(const std::string& text) {
        int cx = 0;
        Render([&](CDC& dc) {
            dc.SelectFont(CFont{"Arial", 12});
            cx = dc.GetTextExtent(text).cx;
        });
        return cx;
    }
    std::unique_ptr<CComplexComponent> root;
    std::unique_ptr<CComplexComponent> ic;
    QImage image;
};

TEST_F(IcNameTest, NameThatFitsIsCentredWhole) {
    ASSERT_EQ(ic->GetStatus(), STATUS_COMPACT);
    QRect ink = NameInk("IC");
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 130, 2);
    EXPECT_NEAR(ink.center().y(), 120, 3);
    EXPECT_NEAR(ink.width(), Extent("IC"), 3);
    // The grey copy one unit down and to the right gives the embossed look.
    QRect shadow = ColourBox(image, QRect(102, 102, 56, 36), kShadow);
    EXPECT_EQ(shadow.bottom(), ink.bottom() + 1);
    EXPECT_EQ(shadow.right(), ink.right() + 1);
}

TEST_F(IcNameTest, LongNameIsShortenedWithDotsToFitTheBody) {
    const std::string name = "Zaehlerbaustein";
    ASSERT_GT(Extent(name), 60);
    // The text grows by one character until it and "..." pass the body less a "W".
    int room = 60 - Extent("W");
    std::string shortened;
    for (char c : name) {
        shortened += c;
        if (Extent(shortened) + Extent("...") > room) {
            break;
        }
    }
    shortened += "...";
    QRect ink = NameInk(name);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.width(), Extent(shortened), 3);
    EXPECT_LT(ink.width(), 56);
    EXPECT_NEAR(ink.center().x(), 130, 2);
    // It ends in three dots: the lowest rows of the rightmost ink are small separate marks.
    int dotsColumns = 0;
    for (int x = ink.right() - Extent("...") + 2; x <= ink.right(); ++x) {
        dotsColumns += image.pixel(x, ink.bottom()) == kWhite ? 1 : 0;
    }
    EXPECT_GE(dotsColumns, 3);
    EXPECT_EQ(image.pixel(ink.right() - Extent("...") / 2, ink.top() + 1), kGrey);
}

// The pixels in which two pictures of the same size differ.
QRect DiffBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// A device at (100, 100) drawn without and with a name: the name adds ink only beside the
// body, on the side without ports, inside the paint rectangle; the unnamed part is drawn
// as the body alone and claims no more than its rectangle.
TEST(ComponentRendering, NameOfADeviceStandsBesideTheBodyAwayFromItsPorts) {
    struct Case {
        int kind;
        int turns;
        bool above;
    };
    for (Case c :
         {Case{DEVICE_SWITCH, 0, true}, Case{DEVICE_LED, 0, true}, Case{DEVICE_CLOCK, 0, true},
          Case{DEVICE_SEVEN_SEGMENT, 0, true}, Case{DEVICE_NUMBER_DISPLAY, 0, false},
          Case{DEVICE_LED, 1, false}, Case{DEVICE_LED, 3, true}}) {
        CIoDevice device(nullptr, CComponentFrame(100, 100), "X", c.kind);
        for (int i = 0; i < c.turns; ++i) device.Rotate();
        const CRect body = device.GetRect();
        EXPECT_EQ(device.GetPaintRect(), body) << c.kind;
        const QImage plain = Render(device);

        device.SetName("Taster");
        const QImage named = Render(device);
        const QRect ink = DiffBox(plain, named);
        ASSERT_FALSE(ink.isEmpty()) << c.kind << " " << c.turns;
        EXPECT_TRUE(ToQRect(device.GetPaintRect()).contains(ink)) << c.kind << " " << c.turns;
        EXPECT_FALSE(ink.intersects(ToQRect(body))) << c.kind << " " << c.turns;
        if (c.above) {
            EXPECT_LT(ink.bottom(), body.top) << c.kind << " " << c.turns;
        } else {
            EXPECT_GE(ink.top(), body.bottom) << c.kind << " " << c.turns;
        }
        EXPECT_EQ(device.GetRect(), body) << c.kind;
    }
}

// Pins show their name inside the body, as before.
TEST(ComponentRendering, PinsKeepTheirNameInsideTheBody) {
    for (int kind : {DEVICE_INPUT_PIN, DEVICE_OUTPUT_PIN}) {
        CIoDevice pin(nullptr, CComponentFrame(100, 100), "X", kind);
        pin.SetName("Eingang");
        EXPECT_EQ(pin.GetPaintRect(), pin.GetRect()) << kind;
        const QImage image = Render(pin);
        EXPECT_TRUE(ColourBox(image, QRect(100, 60, 120, 39), kBlack).isEmpty()) << kind;
    }
}

// A view painted in parts through its index shows a long name beyond the cull margin, and
// after a move the name is at the new place only.
TEST(ComponentRendering, NameIsPaintedThroughTheIndexAndMovesWithThePart) {
    EnsureQtApp();
    CComplexComponent level(nullptr, CComponentFrame(0, 0), "Schaltung");
    auto* sw = new CIoDevice(&level, CComponentFrame(20, 40), "X", DEVICE_SWITCH);
    level.AddChild(sw);
    sw->SetName("Startknopf der Anlage");
    CLevelIndex index(CViewPainter::CULL_MARGIN);

    // Only the far end of the name, well right of the body and its pins.
    auto tail = [&](const CComponent& c) {
        const CRect body = c.GetRect();
        return CRect{body.right + CViewPainter::CULL_MARGIN + 10, body.top - 25, body.right + 120,
                     body.top};
    };
    auto hasInk = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == kBlack)
                    return true;
        return false;
    };
    const CRect before = tail(*sw);
    EXPECT_TRUE(hasInk(LevelPicture(&level, nullptr, before, 1, &index)));

    sw->Offset(200, 100);
    index.Invalidate();
    EXPECT_FALSE(hasInk(LevelPicture(&level, nullptr, before, 1, &index)));
    EXPECT_TRUE(hasInk(LevelPicture(&level, nullptr, tail(*sw), 1, &index)));
}

}  // namespace
