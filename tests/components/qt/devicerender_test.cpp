#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "editor/qt/painterdc.h"
#include "sim/level.h"
#include "tests/qtapp.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBodyGrey = 0xFFC0C0C0;
constexpr QRgb kLedOff = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Draws `component` on a white 300 x 300 image the way the view paints it.
QImage Render(CComponent& component) {
    EnsureQtApp();
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        CPainterDC dc(painter);
        component.Draw(&dc);
    }
    painter.end();
    return image;
}

TEST(DeviceRendering, LedIsRedWhenHighAndDarkGreyWhenLow) {
    CIoDevice led(nullptr, CComponentFrame(100, 100), "X", DEVICE_LED);
    led.m_nState = LEVEL_HIGH;
    EXPECT_EQ(Render(led).pixel(110, 110), kRed);
    led.m_nState = LEVEL_LOW;
    EXPECT_EQ(Render(led).pixel(110, 110), kLedOff);
    // The corner of the body, outside the ellipse, stays body grey.
    EXPECT_EQ(Render(led).pixel(102, 102), kBodyGrey);
}

TEST(DeviceRendering, SevenSegmentLightsOnlyTheSegmentsSet) {
    CIoDevice display(nullptr, CComponentFrame(100, 100), "X", DEVICE_SEVEN_SEGMENT);
    display.m_nState = 0x06;  // b and c: a one
    QImage image = Render(display);
    EXPECT_EQ(image.pixel(140, 125), kRed);       // inside b
    EXPECT_EQ(image.pixel(140, 155), kRed);       // inside c
    EXPECT_EQ(image.pixel(125, 110), kBodyGrey);  // a is off
    EXPECT_EQ(image.pixel(125, 140), kBodyGrey);  // g is off
    display.m_nState = 0x7F;
    image = Render(display);
    EXPECT_EQ(image.pixel(125, 110), kRed);
    EXPECT_EQ(image.pixel(125, 140), kRed);
    EXPECT_EQ(image.pixel(110, 155), kRed);  // inside e
}

TEST(DeviceRendering, RamMarksTheSelectedWordInWhite) {
    CSequentialDevice ram(nullptr, CComponentFrame(50, 30), "X", SEQ_RAM);
    ram.m_nChipSelect = LEVEL_HIGH;
    ram.m_nAddress = 3;
    ram.m_ramCells[0][3] = LEVEL_OPEN;  // no digit over the probed pixel
    QImage image = Render(ram);
    EXPECT_EQ(image.pixel(50 + 34, 30 + 57), kWhite);
    EXPECT_EQ(image.pixel(50 + 34, 30 + 67), kBodyGrey);
}

}  // namespace
