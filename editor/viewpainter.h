#pragma once

#include <optional>
#include <unordered_set>

#include "draw/dc.h"
#include "draw/geometry.h"

class CComplexComponent;
class CComponent;
class CDC;
class CLevelIndex;

constexpr int GRID_PITCH = 10;

// The picture of a view: grid dots, the level, the selection's handles and the drag
// feedback, drawn in that order onto one context, in logical units.
class CViewPainter {
public:
    // A line or frame that follows the mouse, drawn last in inverting mode.
    struct Feedback {
        std::optional<CRect> frame;
        std::optional<CPoint> lineFrom;
        CPoint lineTo;
        // A part about to be placed, drawn faintly over the level; not one of its children.
        CComponent* preview = nullptr;
    };

    // How far a component may paint outside its rectangle: pins 10 out, their diamonds 4 more.
    static constexpr int CULL_MARGIN = 16;

    // Only what meets the context's clip box is drawn. With an index (made with CULL_MARGIN)
    // the children of an open level are found through it instead of asking each of them.
    // The grid's dots stand `gridStep` units apart (a multiple of the grid pitch).
    static void Paint(CDC* dc, CComplexComponent* level, CComplexComponent* selection, bool grid,
                      const Feedback& feedback, CLevelIndex* index = nullptr,
                      int gridStep = GRID_PITCH);
    // A frame around every part of the level that is marked or holds a marked part inside:
    // where a runaway simulation ran away. The marks are compared, never followed.
    static void PaintMarks(CDC* dc, CComplexComponent* level,
                           const std::unordered_set<const CComponent*>& marked);
    // The marks' colour: apart from the red of a level 1.
    static constexpr COLORREF MARK_COLOR = RGB(255, 128, 0);
    // A single grey pixel at every multiple of `step` inside the area.
    static void PaintGrid(CDC* dc, const CRect& area, int step = GRID_PITCH);
    // The grid pitch, doubled until its dots stand at least MIN_DOT_DISTANCE pixels apart
    // at `zoom` percent: a reduced view thins its grid out instead of greying over.
    static int GridStepAt(int zoom);

    static constexpr int MIN_DOT_DISTANCE = 5;
};
