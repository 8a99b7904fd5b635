#pragma once

#include "editor/viewtool.h"

// The tools that act on what a click hits: delete a component, set or take away a
// negation point, turn a component (a double click turns it once more).
class CClickTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    void OnPress(unsigned flags, const Hit& hit) override;
    void OnDoubleClick(const Hit& hit) override;

private:
    void Rotate(CComponent* component);
};
