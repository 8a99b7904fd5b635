#pragma once

#include "editor/viewtool.h"

// A drag from empty ground: the frame follows the mouse; the release selects every
// component wholly inside it (with Umschalt in addition to the selection).
class CRubberBandTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    // The press at `anchor` (device units) takes the mouse.
    void Press(CPoint anchor);
    void OnMove(CPoint device, const Hit& hit) override;
    void OnRelease(unsigned flags, const Hit& hit) override;
    void Abandon() override;
    void AddFeedback(CViewPainter::Feedback& feedback) const override;
    // The frame in device units, empty before the first move.
    const CRect& GetBand() const { return m_rcRubber; }

private:
    void InvalidateBand();

    CRect m_rcRubber;
    CPoint m_ptAnchor;
};
