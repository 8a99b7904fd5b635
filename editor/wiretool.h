#pragma once

#include "editor/viewtool.h"

// "Leitungen ziehen": a drag draws one straight segment along its dominant axis; the
// release makes a new wire, extends one or joins two. The cursor shows ports and wires.
class CWireTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnMove(CPoint device, const Hit& hit) override;
    void OnRelease(unsigned flags, const Hit& hit) override;
    void Abandon() override;
    void AddFeedback(CViewPainter::Feedback& feedback) const override;
    // The segment drawn so far, in logical units.
    CPoint GetStart() const { return m_ptStart; }
    CPoint GetEnd() const { return m_ptEnd; }

private:
    void FinishWire();
    void InvalidateLine();

    CPoint m_ptStart;
    CPoint m_ptEnd;
};
