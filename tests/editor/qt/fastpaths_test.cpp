/*
 * Checks that the fast paths of CPainterDC give exactly the pixels of plain painter calls, for
 * whole random levels, for single texts and for random shapes. Each drawing is made with the fast
 * paths off and on, and the images are compared. The switch is static and so shared by all
 * CPainterDC objects; the helpers set it before drawing and turn it on again before they return.
 * These tests run at device pixel ratios 1 and 2, while the last one tests the bound of the text
 * cache alone.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "editor/qt/painterdc.h"
#include "editor/qt/textcache.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/qt/levelpicture.h"
#include "tests/qtapp.h"

namespace {

// Short and long texts, some with spaces and one with a byte outside ASCII, E4, which is ä in
// Latin-1.
const char* const kNames[] = {"",          "e0", "Out",      "s1", ">",   "Takt",
                              "Z\xE4hler", "Q",  "Daten 12", "W",  "...", "Ein langer Name"};

// An IC packed from input and output pins, named and with named ports.
CComplexComponent* RandomIc(CComplexComponent* level, const CComponentFrame& frame,
                            std::mt19937& rng) {
    auto* ic = new CComplexComponent(level, frame, "X");
    // One to four rows of pins, 30 apart, with inputs at x 0 and outputs at x 100; the fourth row
    // lies at y 90.
    const int pins = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < pins; ++i) {
        auto* in = new CIoDevice(ic, CComponentFrame(0, i * 30), "X", DEVICE_INPUT_PIN);
        in->SetName(kNames[rng() % std::size(kNames)]);
        ic->AddChild(in);
        auto* out = new CIoDevice(ic, CComponentFrame(100, i * 30), "X", DEVICE_OUTPUT_PIN);
        out->SetName(kNames[rng() % std::size(kNames)]);
        ic->AddChild(out);
    }
    // Packing waits until the last pin is in, because the IC is made from the pins it holds.
    ic->Pack(level);
    ic->SetName(rng() % 2 ? "Z\xE4hler" : "Ein recht langer Baustein");
    return ic;
}

// A crowded level of every kind of part with names, negated and turned ports, labels and
// ICs, partly outside the painted areas.
std::unique_ptr<CComplexComponent> RandomLevel(unsigned seed) {
    auto level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(0, 0), "Schaltung");
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % n); };
    for (int i = 0; i < 200; ++i) {
        // Positions run from -50 to 640 and from -50 to 440, so some parts start left of or above
        // the origin.
        CComponentFrame frame(pick(70) * 10 - 50, pick(50) * 10 - 50);
        CComponent* c = nullptr;
        switch (pick(6)) {
            case 0:
                c = new CGate(level.get(), frame, "X", pick(6));
                break;
            case 1:
                c = new CIoDevice(level.get(), frame, "X", pick(8));
                break;
            case 2:
                c = new CSequentialDevice(level.get(), frame, "X", pick(3) * 2);
                break;
            case 3:
                c = RandomIc(level.get(), frame, rng);
                break;
            case 4:
                c = new CIoDevice(level.get(), frame, "X", DEVICE_LABEL);
                break;
            default: {
                auto* wire = new CWire(level.get(), frame, "X");
                // The length runs from -40 to 40. A draw of 4 asks for a segment from a point to
                // itself, so that case occurs as well.
                wire->AddSegment(frame.x, frame.y, frame.x + (pick(9) - 4) * 10, frame.y);
                c = wire;
                break;
            }
        }
        // One part in three is given a name from the list, which replaces the one RandomIc has set
        // on an IC.
        if (pick(3) == 0)
            c->SetName(kNames[pick(std::size(kNames))]);
        for (CInputPort* in : c->m_inputs) {
            in->m_bNegated = pick(3) == 0;
            if (pick(3) == 0)
                in->m_strName = kNames[pick(std::size(kNames))];
        }
        for (COutputPort* out : c->m_outputs) out->m_bNegated = pick(3) == 0;
        // The number of turns, 0 to 3, is drawn once at the start of the loop.
        for (int turns = pick(4); turns > 0; --turns) c->Rotate();
        level->AddChild(c);
    }
    RebuildConnections(level.get());
    return level;
}

// Paints `area` of the level as the view does, through the fast paths or plain painter calls.
QImage Picture(CComplexComponent* level, CComplexComponent* selection, const CRect& area, int ratio,
               bool fast) {
    // Set before LevelPicture creates its CPainterDC, so the whole picture is painted one way.
    CPainterDC::SetFastPaths(fast);
    QImage screen = LevelPicture(level, selection, area, ratio);
    // The setting outlives the picture, so it is put back on for whatever paints next.
    CPainterDC::SetFastPaths(true);
    return screen;
}

// Draws onto a white image once through the fast paths and once through plain painter calls.
void ExpectSameBothWays(const std::function<void(CDC&)>& draw, int ratio, const std::string& what) {
    QImage pictures[2];
    // The drawing runs twice, so it must issue the same calls both times. A callback that draws
    // random shapes has to seed its generator inside itself.
    for (bool fast : {false, true}) {
        CPainterDC::SetFastPaths(fast);
        // The flag serves as the index: 0 is the plain picture, 1 the fast one.
        QImage& image = pictures[fast];
        // The image measures 160 x 120 in the units of the drawing at either ratio; at ratio 2
        // that is 320 x 240 device pixels.
        image = QImage(160 * ratio, 120 * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            // The inner block destroys the DC while the painter is still active, so nothing it
            // does at its end can reach a finished painter.
            CPainterDC dc(painter);
            draw(dc);
        }
        painter.end();
    }
    CPainterDC::SetFastPaths(true);
    EXPECT_TRUE(pictures[0] == pictures[1]) << what << " at ratio " << ratio;
}

// The parameter is the device pixel ratio.
class FastPathsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_P(FastPathsTest, RandomLevelsPaintTheSamePixelsAsPlainPainterCalls) {
    const int ratio = GetParam();
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        auto level = RandomLevel(seed);
        CComplexComponent selection(*level);
        selection.m_bSharedChildren = true;
        // Keeps the first fifth as the selection, 40 entries of a list of 200.
        selection.m_children.resize(selection.m_children.size() / 5);
        // Labels take their size when first drawn.
        Picture(level.get(), &selection, {-60, -60, 700, 500}, ratio, false);

        std::mt19937 rng(seed * 31);
        for (int i = 0; i < 6; ++i) {
            // Left runs from -100 to 499 and top from -100 to 299, with sizes from 40 x 30 to 439
            // x 329, so areas can cut through parts or reach past them.
            const int left = static_cast<int>(rng() % 600) - 100;
            const int top = static_cast<int>(rng() % 400) - 100;
            const CRect area{left, top, left + 40 + static_cast<int>(rng() % 400),
                             top + 30 + static_cast<int>(rng() % 300)};
            // The plain picture is painted once per area and serves both passes below.
            const QImage plain = Picture(level.get(), &selection, area, ratio, false);
            // Once with pictures still to be made, once from those kept.
            for (int pass = 0; pass < 2; ++pass) {
                EXPECT_TRUE(Picture(level.get(), &selection, area, ratio, true) == plain)
                    << "seed " << seed << " area " << area.left << "," << area.top << " "
                    << area.Width() << "x" << area.Height() << " pass " << pass;
            }
        }
    }
}

TEST_P(FastPathsTest, TextsInEveryFontTurnAlignmentBackgroundAndColourMatch) {
    const int ratio = GetParam();
    // The third value is the escapement in tenths of a degree, as GDI counts it: 2700 is 270
    // degrees, and 450 is the one slanted case.
    const CFont fonts[] = {{"Arial", 8, 0, false},
                           {"Arial", 8, 2700, false},
                           {"Arial", 12, 0, true},
                           {"Courier New", 12, 0, false},
                           {"Times New Roman", 10, 900, false},
                           {"Arial", 10, 450, false}};
    const int aligns[] = {TA_LEFT_TOP, TA_RIGHT_TOP, 6};
    const COLORREF colours[] = {COLOR_BLACK, COLOR_RED, RGB(12, 200, 90)};
    std::mt19937 rng(7);
    // Font, alignment, mode, colour and text allow 6 * 3 * 2 * 3 * 12 = 1296 combinations; the
    // fixed seed picks the same sample of 60 for both ratios.
    for (int i = 0; i < 60; ++i) {
        const CFont font = fonts[rng() % std::size(fonts)];
        const int align = aligns[rng() % std::size(aligns)];
        const int mode = rng() % 2 ? BK_OPAQUE : BK_TRANSPARENT;
        const COLORREF colour = colours[rng() % std::size(colours)];
        const std::string text = kNames[rng() % std::size(kNames)];
        // Reference points near and past every edge of the 160 x 120 picture.
        const int x = static_cast<int>(rng() % 200) - 20;
        const int y = static_cast<int>(rng() % 160) - 20;
        // Width runs from 0 to 59 and height from 0 to 29, so the box may be empty or smaller than
        // its text.
        const CRect box{x, y, x + static_cast<int>(rng() % 60), y + static_cast<int>(rng() % 30)};
        ExpectSameBothWays(
            [&](CDC& dc) {
                // The blue ground makes the background mode visible: opaque text covers it,
                // transparent text lets it show through. On white alone the two could look alike.
                dc.SelectBrush(CBrush{RGB(0, 0, 255)});
                dc.Rectangle(x - 10, y - 10, x + 30, y + 20);
                dc.SelectFont(font);
                dc.SetTextAlign(align);
                dc.SetBkMode(mode);
                dc.SetTextColor(colour);
                dc.TextOut(x, y, text);
                // The same text again at the same place, so that a picture kept from the first
                // call can be used by the second.
                dc.TextOut(x, y, text);
                dc.DrawTextCentered(box, text);
            },
            ratio,
            "text '" + text + "' font " + font.face + " " + std::to_string(font.pointSize) +
                " esc " + std::to_string(font.escapement) + " align " + std::to_string(align) +
                " mode " + std::to_string(mode) + " at " + std::to_string(x) + "," +
                std::to_string(y));
    }
}

TEST_P(FastPathsTest, ShapesPixelsAndInvertingMatch) {
    const int ratio = GetParam();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        ExpectSameBothWays(
            [seed](CDC& dc) {
                // Seeded inside the callback, so the plain and the fast run draw the same 30
                // shapes.
                std::mt19937 local(seed);
                // Gives -20 to 179, which passes the edges of the 160 x 120 picture on both axes.
                auto coordinate = [&local] { return static_cast<int>(local() % 200) - 20; };
                for (int n = 0; n < 30; ++n) {
                    dc.SelectPen(CPen{RGB(local() % 256, 0, 0), local() % 5 == 0});
                    dc.SelectBrush(CBrush{RGB(0, local() % 256, 0), local() % 5 == 0});
                    // One shape in four inverts what lies beneath it, so its result depends on the
                    // shapes drawn before.
                    dc.SetROP2(local() % 4 == 0 ? ROP_NOT : ROP_COPY);
                    // The four values are independent, so c may lie left of a and d above b;
                    // rectangles with swapped sides are drawn too.
                    const int a = coordinate(), b = coordinate(), c = coordinate(),
                              d = coordinate();
                    switch (local() % 7) {
                        case 0:
                            dc.Rectangle(a, b, c, d);
                            break;
                        case 1:
                            dc.MoveTo(a, b);
                            dc.LineTo(c, d);
                            break;
                        case 2:
                            dc.MoveTo(a, b);
                            // A short line of at most 4 in each direction; when both draws give 4
                            // it ends where it began.
                            dc.LineTo(a + static_cast<int>(local() % 9) - 4,
                                      b + static_cast<int>(local() % 9) - 4);
                            break;
                        case 3:
                            dc.SetPixel(a, b, RGB(192, 192, 192));
                            break;
                        case 4:
                            dc.FillSolidRect({a, b, c, d}, RGB(0, 0, local() % 256));
                            break;
                        case 5:
                            dc.DrawEdgeRaisedInner({a, b, c, d});
                            break;
                        default:
                            dc.Ellipse(a, b, a + 7, b + 7);
                            break;
                    }
                }
            },
            ratio, "shapes of seed " + std::to_string(seed));
    }
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, FastPathsTest, ::testing::Values(1, 2));

TEST(TextCache, ForgetsEverythingPastItsBound) {
    CTextCache cache;
    const CTextCache::Style style{nullptr, 0, false, false, COLOR_BLACK, 1};
    // The loop runs to kMaxEntries inclusive and so inserts one key more than the bound. That last
    // insert empties the full cache before it stores its own entry: with a bound of 3, keys 0 to 3
    // go in and only 3 remains.
    for (std::size_t i = 0; i <= CTextCache::kMaxEntries; ++i) {
        cache.Insert(style, std::to_string(i), {});
    }
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_NE(cache.Find(style, std::to_string(CTextCache::kMaxEntries)), nullptr);
    EXPECT_EQ(cache.Find(style, "0"), nullptr);
}

}  // namespace
