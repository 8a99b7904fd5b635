#pragma once

#include "editor/viewtool.h"

// A placement tool (the mode is its command id): every press puts a new component with its
// top-left corner on the grid point under the mouse.
class CPlaceTool : public CViewTool {
public:
    using CViewTool::CViewTool;

    void OnPress(unsigned flags, const Hit& hit) override;
};
