/*
 * Builds one object per mouse tool over a shared view context and hands the idle tool references
 * to two of its siblings.
 */
#pragma once

#include "editor/clicktool.h"
#include "editor/idletool.h"
#include "editor/movetool.h"
#include "editor/pantool.h"
#include "editor/placetool.h"
#include "editor/rubberbandtool.h"
#include "editor/simulatetool.h"
#include "editor/wiretool.h"

// The tools of one view, each holding its own drag state.
struct CToolSet {
    explicit CToolSet(CViewContext& view)
        : move(view),
          rubberBand(view),
          idle(view, move, rubberBand),
          wire(view),
          pan(view),
          click(view),
          simulate(view),
          place(view) {}

    // Members are constructed in declaration order, so move and rubberBand stay above idle, which
    // is given both.
    CMoveTool move;
    CRubberBandTool rubberBand;
    CIdleTool idle;
    CWireTool wire;
    CPanTool pan;
    CClickTool click;
    CSimulateTool simulate;
    CPlaceTool place;
};
