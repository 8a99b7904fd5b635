#pragma once

#include "editor/viewtool.h"

// A drag from empty ground: the frame follows the mouse; the release selects every
// component wholly inside it (with Umschalt in addition to the selection).
class CRubberBandTool : public CViewTool {
public:
    void OnMove(CTavexView& view, CPoint device, const Hit& hit) override;
    void OnRelease(CTavexView& view, unsigned flags, const Hit& hit) override;
    void Abandon(CTavexView& view) override;
};
