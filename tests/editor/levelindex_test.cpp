/*
 * Checks that painting part of a level draws the same gates, in the same order, as a plain pass
 * over all its children would pick. The view draws into an offscreen surface whose device context
 * keeps just the gate bodies, and that list is compared with one worked out from the children's
 * rectangles. The comparison is repeated after each kind of edit, since a stale index would show
 * up as a missing, extra or misplaced body.
 */
#include "editor/levelindex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/complexcomponent.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "draw/offscreendc.h"
#include "editor/tavexview.h"
#include "editor/viewpainter.h"
#include "settings/memorysettingsstore.h"
#include "tests/editor/fakeviewwindow.h"
#include "tests/editor/viewfixture.h"

namespace {

// Records the bodies drawn: every component body is a rectangle in the grey brush.
class BodyDC : public CDC {
public:
    explicit BodyDC(CRect clip) : clip(clip) {}
    CPen SelectPen(const CPen& p) override { return std::exchange(pen, p); }
    CBrush SelectBrush(const CBrush& b) override { return std::exchange(brush, b); }
    CFont SelectFont(const CFont& f) override { return std::exchange(font, f); }
    int SetTextAlign(int a) override { return a; }
    int SetBkMode(int m) override { return m; }
    COLORREF SetTextColor(COLORREF c) override { return c; }
    int SetROP2(int r) override { return r; }
    void Rectangle(int l, int t, int r, int b) override {
        // The brush selected last tells bodies apart from other rectangles, such as those drawn in
        // another colour.
        if (brush == CBrush{COLOR_GREY})
            bodies.push_back({l, t, r, b});
    }
    void Ellipse(int, int, int, int) override {}
    void Polygon(const CPoint*, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void DrawEdgeRaisedInner(const CRect&) override {}
    void FillSolidRect(const CRect&, COLORREF) override {}
    void SetPixel(int, int, COLORREF) override {}
    void TextOut(int, int, const std::string&) override {}
    void DrawTextCentered(const CRect&, const std::string&) override {}
    // Fixed metrics make text sizes independent of fonts: three characters measure 18 by 12.
    CSize GetTextExtent(const std::string& s) override {
        return {static_cast<int>(s.size()) * 6, 12};
    }
    CRect GetClipBox() const override { return clip; }

    CRect clip;
    CPen pen;
    CBrush brush;
    CFont font;
    std::vector<CRect> bodies;
};

class BodySurface : public COffscreenSurface {
public:
    CDC* Begin(const CRect& area) override {
        // Each Begin makes a new context, so bodies of an earlier paint are dropped. The surface
        // owns it, and the returned pointer dies with the next Begin.
        memory = std::make_unique<BodyDC>(area);
        return memory.get();
    }
    void End() override {}
    std::unique_ptr<BodyDC> memory;
};

// The view on a document of gates; every paint is checked against the children that a
// plain pass over the level finds.
class LevelIndexViewTest : public ViewFixture<> {
protected:
    std::vector<CRect> Painted(const CRect& area) {
        BodyDC target(area);
        BodySurface surface;
        view.OnDraw(&target, &surface);
        // The bodies are read from the surface's context, not from the target, so the view has to
        // call Begin while drawing.
        return surface.memory->bodies;
    }
    std::vector<CRect> Expected(const CRect& area) {
        std::vector<CRect> out;
        for (CComponent* child : Level()->m_children) {
            CRect r;
            child->GetRect(&r);
            // The rectangle is widened by the painter's own margin before the test, so a child
            // just outside the area still counts, as it does for the painter.
            if (!r.Inflated(CViewPainter::CULL_MARGIN).Intersect(area).IsEmpty())
                out.push_back(r);
        }
        return out;
    }
    void ExpectPaintsRight(const char* step) {
        // A corner, a piece from the middle and an area around all the gates, so that both culling
        // and full paints are covered.
        const CRect areas[] = {{0, 0, 120, 120}, {180, 80, 260, 200}, {-50, -50, 1000, 800}};
        for (const CRect& area : areas) {
            EXPECT_EQ(Painted(area), Expected(area))
                << step << " at " << area.left << "," << area.top;
        }
    }
};

TEST_F(LevelIndexViewTest, PaintFollowsMovesDeletesAndUndo) {
    // Two rows of four: number 5, for example, lands at x = 40 + 90 * 1 = 130 and y = 40 + 120 * 1
    // = 160.
    for (int i = 0; i < 8; ++i) Place(ID_INSERT_AND, {40 + 90 * (i % 4), 40 + 120 * (i / 4)});
    ExpectPaintsRight("placed");

    // A drag moves the selection on every mouse move, before anything is recorded.
    view.OnLButtonDown(0, {45, 45});
    // The pointer goes 160 right and 60 down with the button held. Painting now, before the drop,
    // catches an index that is refreshed only when a step is recorded.
    view.OnMouseMove(MK_LBUTTON, {205, 105});
    ExpectPaintsRight("mid-drag");
    view.OnMouseMove(MK_LBUTTON, {405, 305});
    ExpectPaintsRight("dragged further");
    view.OnLButtonUp(0, {405, 305});
    ExpectPaintsRight("dropped");

    view.OnCommand(ID_TOOL_DELETE);
    // Hits the gate placed at (220,40), not the one just dragged away.
    Click({225, 45});
    view.OnCommand(ID_TOOL_DELETE);
    ExpectPaintsRight("deleted");

    // Undo runs backwards, so the deleted gate returns before the move is taken back.
    doc.Undo();
    ExpectPaintsRight("delete undone");
    doc.Undo();
    ExpectPaintsRight("move undone");
    doc.Redo();
    ExpectPaintsRight("move redone");

    view.OnCommand(ID_TOOL_ROTATE);
    Click({135, 45});
    view.OnCommand(ID_TOOL_ROTATE);
    ExpectPaintsRight("rotated");
}

TEST_F(LevelIndexViewTest, NewDocumentIsPaintedWithoutTheOldChildren) {
    Place(ID_INSERT_AND, {40, 40});
    ExpectPaintsRight("before");
    doc.OnNewDocument();
    view.OnInitialUpdate();
    // The area covers the place of the old gate, so an index still holding the former document's
    // children would paint it here.
    EXPECT_TRUE(Painted({0, 0, 1000, 800}).empty());
    Place(ID_INSERT_OR, {200, 100});
    ExpectPaintsRight("after");
}

}  // namespace
