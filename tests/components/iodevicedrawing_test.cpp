/*
 * Draws CIoDevice objects into a CRecordingDC and compares the recorded calls with absolute
 * coordinates, which are the frame's origin plus a fixed offset. A recorded call carries the font,
 * brush, colours and alignment that were in force when it was made, while the context's own
 * getters show what is left after Draw. The tests use both: the first to see how a device draws,
 * the second to see that it put the caller's settings back. The shown value comes from m_nState,
 * which the tests set by hand, so no simulator is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/iodevice.h"
#include "recordingdc.h"
#include "sim/level.h"

namespace {

// The last text drawn by the device itself: the port names come first.
CRecordingDC::Op LastText(const CRecordingDC& dc) {
    // back() on an empty vector is undefined, so an empty Op is returned when nothing was written
    // and the caller's comparison of the text fails instead.
    auto texts = dc.Calls("TextOut");
    return texts.empty() ? CRecordingDC::Op{} : texts.back();
}

TEST(IoDeviceDrawing, TextsUseCourierNewTransparentLeftTopAndRestoreTheContext) {
    struct Case {
        int kind;
        int state;
        std::string text;
        // Distance of the text from the frame's left edge; it has no vertical offset. The number
        // display at x 30 with dx 5 writes its 9 at 35,40.
        int dx;
    };
    for (const Case& c : {Case{DEVICE_SWITCH, 1, "1", 3}, Case{DEVICE_CLOCK, 0, "0", 3},
                          Case{DEVICE_INPUT_PIN, 0, "In", 2}, Case{DEVICE_OUTPUT_PIN, 0, "Out", 2},
                          Case{DEVICE_NUMBER_DISPLAY, 9, "9", 5}}) {
        CIoDevice device(nullptr, CComponentFrame(30, 40), "X", c.kind);
        device.m_nState = c.state;
        CRecordingDC dc;
        // The device draws with left-top alignment, so starting from right-top lets the check
        // after Draw tell a restored alignment from one left behind.
        dc.SetTextAlign(TA_RIGHT_TOP);
        CFont before = dc.Font();
        device.Draw(&dc);
        CRecordingDC::Op text = LastText(dc);
        EXPECT_EQ(text.text, c.text) << c.kind;
        EXPECT_EQ(text.args, (std::vector<int>{30 + c.dx, 40})) << c.kind;
        EXPECT_EQ(text.font, (CFont{"Courier New", 12, 0, false})) << c.kind;
        EXPECT_EQ(text.bkMode, BK_TRANSPARENT);
        EXPECT_EQ(text.align, TA_LEFT_TOP);
        // From here the context itself is asked, not the recorded call: transparent mode, left-top
        // alignment and the font must have lasted only for the drawing.
        EXPECT_EQ(dc.Font(), before);
        EXPECT_EQ(dc.Align(), TA_RIGHT_TOP);
        EXPECT_EQ(dc.BkMode(), BK_OPAQUE);
    }
}

TEST(IoDeviceDrawing, SwitchAndClockShowNoDigitForOtherStates) {
    for (int kind : {DEVICE_SWITCH, DEVICE_CLOCK}) {
        CIoDevice device(nullptr, CComponentFrame(0, 0), "X", kind);
        // Only 0 and 1 have a digit. The check below wants no TextOut whatsoever, so a port name
        // written by these kinds would fail it too.
        device.m_nState = 2;
        CRecordingDC dc;
        device.Draw(&dc);
        EXPECT_TRUE(dc.Calls("TextOut").empty()) << kind;
    }
}

TEST(IoDeviceDrawing, ClockPulseLandscapeAndPortrait) {
    CIoDevice clock(nullptr, CComponentFrame(100, 200), "X", DEVICE_CLOCK);
    CRecordingDC landscape;
    clock.Draw(&landscape);
    // Relative to the frame at 100,200 the pulse runs along y 15, rises to y 5 between x 18 and x
    // 24, and falls back to y 15.
    std::vector<CPoint> wide = {{115, 215}, {118, 215}, {118, 205},
                                {124, 205}, {124, 215}, {127, 215}};
    EXPECT_EQ(landscape.Polylines().back(), wide);

    clock.Rotate();
    // The portrait points below only make sense for an upright frame, so the test stops here if
    // turning did not swap the proportions.
    ASSERT_LT(clock.m_pFrame->width, clock.m_pFrame->height);
    CRecordingDC portrait;
    clock.Draw(&portrait);
    // A landscape offset (dx, dy) becomes (20 - dy, dx): the corner 18,5 turns into 15,18, which
    // is 115,218 here.
    std::vector<CPoint> tall = {{105, 215}, {105, 218}, {115, 218},
                                {115, 224}, {105, 224}, {105, 227}};
    EXPECT_EQ(portrait.Polylines().back(), tall);
    CRecordingDC::Op digit = LastText(portrait);
    // Escapement counts tenths of a degree counterclockwise, so 2700 makes the text run downwards.
    // The glyph then extends to the left of its reference point, which is why x is moved right by
    // one character height; the landscape offset of 3 now counts along y.
    EXPECT_EQ(digit.font.escapement, 2700);
    EXPECT_EQ(digit.args,
              (std::vector<int>{100 + CRecordingDC::CharHeight({"Courier New", 12}), 203}));
}

TEST(IoDeviceDrawing, LedFillsByLevelAndKeepsTheCurrentBrushOtherwise) {
    struct Case {
        int level;
        CBrush brush;
    };
    // A colour that differs from the LED's grey and red, so an ellipse filled with it proves that
    // the LED selected no brush of its own.
    const CBrush callers{RGB(1, 2, 3)};
    for (const Case& c :
         {Case{LEVEL_LOW, CBrush{RGB(128, 128, 128)}}, Case{LEVEL_HIGH, {COLOR_RED}},
          Case{LEVEL_UNDEFINED, callers}, Case{LEVEL_OPEN, callers}}) {
        CIoDevice led(nullptr, CComponentFrame(10, 20), "X", DEVICE_LED);
        led.m_nState = c.level;
        CRecordingDC dc;
        dc.SelectBrush(callers);
        led.Draw(&dc);
        auto ellipses = dc.Calls("Ellipse");
        ASSERT_FALSE(ellipses.empty());
        // The last ellipse is the lamp: a circle 12 across, starting 4 inside the frame's origin
        // at 10,20.
        EXPECT_EQ(ellipses.back().args, (std::vector<int>{14, 24, 26, 36}));
        EXPECT_EQ(ellipses.back().brush, c.brush) << c.level;
        EXPECT_EQ(dc.Brush(), callers);
    }
}

TEST(IoDeviceDrawing, SevenSegmentDrawsTheSetSegmentsInRed) {
    CIoDevice display(nullptr, CComponentFrame(100, 0), "X", DEVICE_SEVEN_SEGMENT);
    display.m_nState = 0x06;  // segments b and c: a one
    CRecordingDC dc;
    display.Draw(&dc);
    auto polygons = dc.Calls("Polygon");
    ASSERT_EQ(polygons.size(), 2u);
    // Seven points, as the first is repeated to close the hexagon. Segment b is centred on x 140,
    // 4 to either side, from y 11 to 39; segment c is the same shape 30 lower.
    std::vector<int> b = {140, 11, 144, 15, 144, 35, 140, 39, 136, 35, 136, 15, 140, 11};
    std::vector<int> c = {140, 41, 144, 45, 144, 65, 140, 69, 136, 65, 136, 45, 140, 41};
    EXPECT_EQ(polygons[0].args, b);
    EXPECT_EQ(polygons[1].args, c);
    EXPECT_EQ(polygons[0].brush, CBrush{COLOR_RED});

    // Bit 0 is a and bit 6 is g, so 0x41 sets just these two. A fresh context keeps the polygons
    // of the first drawing out of the count.
    display.m_nState = 0x41;  // a and g, the horizontal shape
    CRecordingDC horizontal;
    display.Draw(&horizontal);
    polygons = horizontal.Calls("Polygon");
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].args,
              (std::vector<int>{111, 10, 115, 6, 135, 6, 139, 10, 135, 14, 115, 14, 111, 10}));
    EXPECT_EQ(polygons[1].args[1], 40);  // g sits at y + 35 + 5
    EXPECT_EQ(horizontal.Brush(), CBrush{});
}

TEST(IoDeviceDrawing, LabelDrawsBlueTextWithoutBodyAndTakesItsSize) {
    CIoDevice label(nullptr, CComponentFrame(60, 70), "X", DEVICE_LABEL);
    label.SetName("Hallo Welt");
    CRecordingDC dc;
    COLORREF before = dc.TextColor();
    label.Draw(&dc);
    EXPECT_TRUE(dc.Calls("Rectangle").empty());
    auto texts = dc.Calls("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Hallo Welt");
    EXPECT_EQ(texts[0].args, (std::vector<int>{60, 70}));
    EXPECT_EQ(texts[0].textColor, RGB(0, 0, 255));
    EXPECT_EQ(texts[0].font, (CFont{"Courier New", 12, 0, false}));
    EXPECT_EQ(dc.TextColor(), before);
    CFont font{"Courier New", 12, 0, false};
    // The frame was constructed with a position only; after Draw it must measure the text, ten
    // characters wide and one line high.
    EXPECT_EQ(label.m_pFrame->width, 10 * CRecordingDC::CharWidth(font));
    EXPECT_EQ(label.m_pFrame->height, CRecordingDC::CharHeight(font));
}

}  // namespace
