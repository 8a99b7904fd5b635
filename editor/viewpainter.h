#pragma once

#include <optional>

#include "model/geometry.h"

class CComplexComponent;
class CDC;

// The picture of a view: grid dots, the level, the selection's handles and the drag
// feedback, drawn in that order onto one context, in logical units.
class CViewPainter {
public:
    // A line or frame that follows the mouse, drawn last in inverting mode.
    struct Feedback {
        std::optional<CRect> frame;
        std::optional<CPoint> lineFrom;
        CPoint lineTo;
    };

    // Only what meets the context's clip box is drawn.
    static void Paint(CDC* dc, CComplexComponent* level, CComplexComponent* selection, bool grid,
                      const Feedback& feedback);
    // A single grey pixel at every multiple of the grid pitch inside the area.
    static void PaintGrid(CDC* dc, const CRect& area);
};
