/*
 * Places parts in a scrolled and zoomed view with simulated mouse, wheel and command input and
 * checks that drawing, hit testing and scroll bars agree. Two coordinate systems meet here:
 * logical units, in which parts and the origin are kept, and device pixels, in which events,
 * grabbed pictures and bar values are given. The fixture converts between them with the view's own
 * mapping. The bars are read after a repaint, which Picture forces.
 */
#include "editor/qt/viewscrollarea.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>

#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/qt/tavexviewwidget.h"
#include "model/commandids.h"
#include "tests/qtapp.h"

namespace {

constexpr QColor SWITCH_GREY(192, 192, 192);

// The work area with its scroll bars on a fresh document, 400 x 300 pixels of drawing.
class ViewScrollAreaTest : public ::testing::Test {
protected:
    // The comma operator runs EnsureQtApp before doc and widget are built, as doc is the first
    // member. The bars' size hints are added so that 400 x 300 pixels remain for the drawing,
    // which the tests take as the window size.
    ViewScrollAreaTest()
        : doc((EnsureQtApp(), nullptr)), widget(new CTavexViewWidget(&doc)), area(widget) {
        area.resize(400 + area.VerticalBar()->sizeHint().width(),
                    300 + area.HorizontalBar()->sizeHint().height());
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
        widget->View().OnInitialUpdate();
    }

    CTavexView& View() { return widget->View(); }
    CComplexComponent* Level() { return doc.GetCurrentLevel(); }

    // Sends the tool's command, clicks, and sends the command again to put the tool down, so that
    // later clicks select and do not place. The new part is taken to be the last child of the
    // current level, so the click has to have placed one.
    CComponent* Place(unsigned tool, CPoint logical) {
        View().OnCommand(tool);
        const CPoint device = View().ToDevice(logical);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(device.x, device.y));
        View().OnCommand(tool);
        return Level()->m_children.back();
    }

    QImage Picture() {
        widget->repaint();
        return widget->grab().toImage();
    }
    // Pixels of the switch body's grey inside a device rectangle.
    static int GreyPixels(const QImage& picture, const QRect& rect) {
        int grey = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                grey += picture.pixelColor(x, y) == SWITCH_GREY ? 1 : 0;
        return grey;
    }
    // The right and bottom of a CRect lie just outside it, while QRect takes its corners as
    // inside, hence the - 1: 0 to 40 at 100 % becomes pixels 0 to 39.
    QRect DeviceRect(const CRect& logical) {
        const CPoint tl = View().ToDevice({logical.left, logical.top});
        const CPoint br = View().ToDevice({logical.right, logical.bottom});
        return QRect(QPoint(tl.x, tl.y), QPoint(br.x - 1, br.y - 1));
    }

    CTavexDoc doc;
    CTavexViewWidget* widget;
    CViewScrollArea area;
};

TEST_F(ViewScrollAreaTest, AtEveryZoomAClickLandsOnTheComponentDrawnUnderIt) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    for (int zoom : {25, 100, 400}) {
        SCOPED_TRACE(zoom);
        View().SetZoom(zoom, {0, 0});
        // A scrolled origin brings the offset into the mapping. At 400 % logical 100 lies at (100
        // - 60) * 4 = 160, still inside the window.
        View().ScrollTo({60, 60});
        const QImage picture = Picture();
        const CRect body = sw->GetRect();
        const QRect drawn = DeviceRect(body);
        // The body is drawn at its zoomed size where the view maps it...
        EXPECT_GT(GreyPixels(picture, drawn), drawn.width() * drawn.height() / 4);
        // A rectangle of equal size, starting 8 pixels past the body, holds no grey, so the body
        // is not drawn too wide.
        EXPECT_EQ(GreyPixels(picture, drawn.translated(drawn.width() + 8, 0)), 0);
        // ...and a click on its middle selects it, a click beside it selects nothing.
        const QPoint middle = drawn.center();
        QTest::mouseClick(widget, Qt::LeftButton, {}, middle);
        ASSERT_NE(View().GetSelection(), nullptr);
        EXPECT_EQ(View().GetSelection()->m_children, std::vector<CComponent*>{sw});
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(drawn.right() + 30, middle.y()));
        EXPECT_EQ(View().GetSelection(), nullptr);
    }
}

TEST_F(ViewScrollAreaTest, PlacingAndWiringSnapToTheSameGridAtEveryZoom) {
    for (int zoom : {25, 100, 400}) {
        SCOPED_TRACE(zoom);
        View().SetZoom(zoom, {0, 0});
        View().ScrollTo({0, 0});
        // A device point that maps to logical (43, 57) places at the snapped (40, 60).
        CComponent* gate = Place(ID_INSERT_AND, {43, 57});
        // At 25 % a pixel spans 4 units, so 43 cannot be hit exactly: the click lands on about 40
        // or 44, and both snap to 40.
        EXPECT_EQ(gate->GetPosition(), (CPoint{40, 60}));
    }
}

TEST_F(ViewScrollAreaTest, ZoomCommandsStepAndKeepTheCentreWhereItIs) {
    const CPoint centre{200, 150};
    const CPoint before = View().ToLogical(centre);
    // The steps run 25, 50, 75, 100, 150, 200, 300, 400. The repeated 400 and 25 show that the
    // zoom stays put at either end.
    const struct {
        unsigned command;
        int zoom;
    } steps[] = {
        {ID_VIEW_ZOOM_IN, 150}, {ID_VIEW_ZOOM_IN, 200},       {ID_VIEW_ZOOM_IN, 300},
        {ID_VIEW_ZOOM_IN, 400}, {ID_VIEW_ZOOM_IN, 400},       {ID_VIEW_ZOOM_ORIGINAL, 100},
        {ID_VIEW_ZOOM_OUT, 75}, {ID_VIEW_ZOOM_OUT, 50},       {ID_VIEW_ZOOM_OUT, 25},
        {ID_VIEW_ZOOM_OUT, 25}, {ID_VIEW_ZOOM_ORIGINAL, 100},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(View().OnCommand(step.command));
        EXPECT_EQ(View().GetZoom(), step.zoom) << step.command;
        const CPoint now = View().ToLogical(centre);
        // Four units are one pixel at 25 %, the coarsest step, so that much rounding is allowed.
        EXPECT_LE(std::abs(now.x - before.x), 4) << step.zoom;
        EXPECT_LE(std::abs(now.y - before.y), 4) << step.zoom;
    }
    // At the ends the command that would go further is greyed.
    bool enabled = true, checked = true;
    View().OnUpdateCommand(ID_VIEW_ZOOM_ORIGINAL, &enabled, &checked);
    EXPECT_FALSE(enabled);
    View().SetZoom(400, centre);
    View().OnUpdateCommand(ID_VIEW_ZOOM_IN, &enabled, &checked);
    EXPECT_FALSE(enabled);
}

TEST_F(ViewScrollAreaTest, WholeCircuitFitsTheLevelIntoTheWindow) {
    CComponent* first = Place(ID_INSERT_SWITCH, {100, 100});
    CComponent* last = Place(ID_INSERT_LED, {480, 400});
    // Scrolled far off first, so fitting has to set the origin as well as the zoom.
    View().ScrollTo({1500, 900});
    EXPECT_TRUE(View().OnCommand(ID_VIEW_ZOOM_FIT));
    EXPECT_LT(View().GetZoom(), 100);
    const QImage picture = Picture();
    for (CComponent* c : {first, last}) {
        const QRect drawn = DeviceRect(c->GetRect());
        EXPECT_TRUE(QRect(0, 0, 400, 300).contains(drawn)) << drawn.x() << "," << drawn.y();
    }
    EXPECT_GT(GreyPixels(picture, DeviceRect(first->GetRect())), 0);
}

TEST_F(ViewScrollAreaTest, WheelScrollsZoomsAboutTheCursorAndTheBarsFollow) {
    Place(ID_INSERT_SWITCH, {100, 100});
    Place(ID_INSERT_SWITCH, {2000, 1500});
    Picture();
    QScrollBar* vertical = area.VerticalBar();
    QScrollBar* horizontal = area.HorizontalBar();
    // The bars span the circuit with a window of margin: the far switch can be reached.
    EXPECT_LE(vertical->minimum(), 100 - 300);
    // A bar's maximum is the largest start position, so the window's 300 is added to get the
    // lowest pixel in reach.
    EXPECT_GE(vertical->maximum() + 300, 1500 + 300);
    EXPECT_GE(horizontal->maximum() + 400, 2000 + 400);

    const QPoint at(120, 80);
    QWheelEvent down(at, widget->mapToGlobal(at), {}, {0, -WHEEL_DELTA}, Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &down);
    // One notch moves the origin down by WHEEL_SCROLL units. At 100 % the bar then shows the same
    // number, as a pixel is one unit.
    EXPECT_EQ(View().GetOrigin(), (CPoint{0, WHEEL_SCROLL}));
    Picture();
    EXPECT_EQ(vertical->value(), WHEEL_SCROLL);

    QWheelEvent right(at, widget->mapToGlobal(at), {}, {0, -WHEEL_DELTA}, Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &right);
    EXPECT_EQ(View().GetOrigin(), (CPoint{WHEEL_SCROLL, WHEEL_SCROLL}));
    // A sideways turn without Umschalt scrolls sideways too.
    QWheelEvent tilted(at, widget->mapToGlobal(at), {}, {WHEEL_DELTA, 0}, Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &tilted);
    EXPECT_EQ(View().GetOrigin(), (CPoint{0, WHEEL_SCROLL}));
    QApplication::sendEvent(widget, &right);

    const CPoint under = View().ToLogical({at.x(), at.y()});
    QWheelEvent zoom(at, widget->mapToGlobal(at), {}, {0, WHEEL_DELTA}, Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &zoom);
    EXPECT_EQ(View().GetZoom(), 150);
    // The point under the cursor stays where it was, so the origin has to move along with the
    // zoom.
    EXPECT_EQ(View().ToLogical({at.x(), at.y()}), under);

    // Moving a bar moves the view: 90 pixels are 60 units at 150 %.
    Picture();
    const int top = View().GetOrigin().y;
    vertical->setValue(vertical->value() + 90);
    EXPECT_EQ(View().GetOrigin().y, top + 60);
}

}  // namespace
