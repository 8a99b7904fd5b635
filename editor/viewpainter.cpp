/*
 * Draws a level and what the editor lays over it, limited to the clip box of the context. The
 * children of an open level are culled by their paint rectangles, either here or through the level
 * index. Grid dots are counted from zero, not from the clip box, so a partial repaint puts them
 * where a full one does. PaintMarks is a pass of its own that restores the pen and brush it found.
 */
#include "editor/viewpainter.h"

#include "components/complexcomponent.h"
#include "draw/dc.h"
#include "editor/faintdc.h"
#include "editor/levelindex.h"

namespace {

bool MeetsArea(CComponent* component, const CRect& area) {
    const CRect rect = component->GetPaintRect();
    return !rect.Inflated(CViewPainter::CULL_MARGIN).Intersect(area).IsEmpty();
}

// The smallest multiple of `step` that is not below v.
int FirstGridLine(int v, int step) {
    // The remainder takes the sign of v: 13 with step 10 leaves 3 and gives 20, while -13 leaves
    // -3 and gives -10.
    int r = v % step;
    if (r == 0)
        return v;
    return r > 0 ? v - r + step : v - r;
}

// Searches the children at every depth, so a part on the level is framed even when the marked one
// sits several levels inside it.
bool HoldsMark(const CComponent* component, const std::unordered_set<const CComponent*>& marked) {
    if (marked.count(component) != 0)
        return true;
    for (const CComponent* child : component->m_children) {
        if (HoldsMark(child, marked))
            return true;
    }
    return false;
}

}  // namespace

void CViewPainter::PaintMarks(CDC* dc, CComplexComponent* level,
                              const std::unordered_set<const CComponent*>& marked) {
    if (marked.empty() || level->GetStatus() != STATUS_VISIBLE)
        return;
    const CRect area = dc->GetClipBox();
    const CPen oldPen = dc->SelectPen(CPen{MARK_COLOR});
    const CBrush oldBrush = dc->SelectBrush(CBrush{COLOR_WHITE, true});
    for (CComponent* child : level->m_children) {
        if (!MeetsArea(child, area) || !HoldsMark(child, marked))
            continue;
        // Two lines wide, a little outside the body and its pins' marks.
        for (int out : {4, 5}) {
            const CRect r = child->GetRect().Inflated(out);
            dc->Rectangle(r.left, r.top, r.right, r.bottom);
        }
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

void CViewPainter::PaintGrid(CDC* dc, const CRect& area, int step) {
    for (int y = FirstGridLine(area.top, step); y < area.bottom; y += step) {
        for (int x = FirstGridLine(area.left, step); x < area.right; x += step) {
            dc->SetPixel(x, y, COLOR_GREY);
        }
    }
}

int CViewPainter::GridStepAt(int zoom) {
    // At zoom 25 the limit is 500: 10 * 25 falls short and 20 * 25 just reaches it, so the step is
    // 20. The zoom must be positive, or the product never gets there.
    int step = GRID_PITCH;
    while (step * zoom < MIN_DOT_DISTANCE * 100) step *= 2;
    return step;
}

void CViewPainter::Paint(CDC* dc, CComplexComponent* level, CComplexComponent* selection, bool grid,
                         const Feedback& feedback, CLevelIndex* index, int gridStep) {
    dc->SelectPen(CPen{COLOR_BLACK});
    dc->SelectBrush(CBrush{COLOR_WHITE});
    const CRect area = dc->GetClipBox();
    if (grid)
        PaintGrid(dc, area, gridStep);

    // An open level draws its children in order; only those meeting the area are asked.
    if (level->GetStatus() == STATUS_VISIBLE && index != nullptr) {
        for (CComponent* child : index->Query(level, area)) child->Draw(dc);
        index->ConfirmHits();
    } else if (level->GetStatus() == STATUS_VISIBLE) {
        for (CComponent* child : level->m_children) {
            if (MeetsArea(child, area))
                child->Draw(dc);
        }
    } else {
        level->Draw(dc);
    }
    // The preview is not among the level's children, so the culling above has not covered it and
    // it needs its own test.
    if (feedback.preview != nullptr && MeetsArea(feedback.preview, area)) {
        CFaintDC faint(dc);
        feedback.preview->Draw(&faint);
    }
    if (selection != nullptr) {
        for (CComponent* member : selection->m_children) {
            if (MeetsArea(member, area))
                member->DrawHandles(dc);
        }
    }

    if (!feedback.frame && !feedback.lineFrom)
        return;
    // Inversion works on the pixels already there, so the level, preview and handles must be
    // finished before this point.
    int oldRop = dc->SetROP2(ROP_NOT);
    CBrush oldBrush = dc->SelectBrush(CBrush{COLOR_WHITE, true});
    if (feedback.frame && !feedback.frame->IsEmpty()) {
        const CRect& r = *feedback.frame;
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
    }
    if (feedback.lineFrom) {
        dc->MoveTo(feedback.lineFrom->x, feedback.lineFrom->y);
        dc->LineTo(feedback.lineTo.x, feedback.lineTo.y);
    }
    dc->SelectBrush(oldBrush);
    dc->SetROP2(oldRop);
}
