#pragma once

#include "draw/geometry.h"

class CDC;
class CWaveTimeline;

// Which part of the recording the diagram shows and how wide a time unit is.
struct CWaveView {
    int firstTime = 0;
    double pixelsPerTick = 4.0;
    // Width of the plot, right of the names.
    int plotWidth = 600;
    // The time cursor; none when negative.
    int cursorTime = -1;
    // How far back the running simulation can be taken; none when negative.
    int rewindFrom = -1;
};

// Draws the timing diagram: row names on the left (with the values at the cursor), one row
// per probe, a time axis in ticks above and a legend below. Levels 0 and 1 are lines low and
// high, undefined a filled band, open a dotted middle line, a bus a band with its value;
// what was not recorded is grey.
class CWaveDiagram {
public:
    static constexpr int kNameWidth = 130;
    static constexpr int kAxisHeight = 22;
    static constexpr int kRowHeight = 24;
    static constexpr int kLegendHeight = 22;

    // The whole picture for `view`, top-left at (0, 0).
    static CSize GetSize(const CWaveTimeline& timeline, const CWaveView& view);
    static void Draw(CDC* dc, const CWaveTimeline& timeline, const CWaveView& view);

    // The x of a time and the time under an x (plot coordinates include the name column).
    static int TimeToX(const CWaveView& view, int time);
    static int XToTime(const CWaveView& view, int x);
    // The last time shown.
    static int LastTime(const CWaveView& view);
    // The whole recording at most `maxPlotWidth` pixels wide and `maxPixelsPerTick` per tick,
    // as pictures show it.
    static CWaveView WholeRecording(const CWaveTimeline& timeline, int maxPlotWidth,
                                    double maxPixelsPerTick);
    // Spacing of the axis labels in ticks: 1, 2 or 5 times a power of ten, >= 60 pixels.
    static int LabelStep(double pixelsPerTick);
};
