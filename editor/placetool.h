#pragma once

#include <memory>

#include "editor/viewtool.h"

class CComponent;

// A placement tool (the mode is its command id): every press puts a new component with its
// top-left corner on the grid point under the mouse. Before that the part follows the mouse
// as a faint preview.
class CPlaceTool : public CViewTool {
public:
    using CViewTool::CViewTool;
    ~CPlaceTool() override;

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnMove(CPoint device, const Hit& hit) override;
    // The preview goes (the tool is left, the mouse left the window).
    void Abandon() override;
    void AddFeedback(CViewPainter::Feedback& feedback) const override;

    // The part shown where a click would place it, or null.
    const CComponent* GetPreview() const { return m_bShown ? m_pPreview.get() : nullptr; }

private:
    void InvalidatePreview();

    // A part of the tool's kind, outside the circuit; made anew when the tool changes.
    std::unique_ptr<CComponent> m_pPreview;
    unsigned m_nPreviewTool = 0;
    bool m_bShown = false;
};
