/*
 * Paints recorded signal values over time into a device context and converts between ticks and
 * pixels. Draw is the entry point: it paints the grid and axis first, then the name and trace of
 * each row, then the cursor, the rewind mark and the legend, so that later parts lie over earlier
 * ones. DrawRow asks the recording for a row's changes in the visible range and turns them into
 * segments, each reaching to the next change. Axis, traces and markers all place times with
 * TimeToX and end at LastTime, which keeps them aligned. Nothing is remembered between calls; the
 * view carries the whole setting.
 */
#include "timeline/wavediagram.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "draw/dc.h"
#include "sim/level.h"
#include "timeline/wavetimeline.h"

namespace {

constexpr COLORREF kLowColor = RGB(0, 0, 0);
constexpr COLORREF kHighColor = RGB(255, 0, 0);
constexpr COLORREF kUndefinedColor = RGB(255, 190, 110);
constexpr COLORREF kOpenColor = RGB(0, 0, 255);
constexpr COLORREF kLostColor = RGB(215, 215, 215);
constexpr COLORREF kBusColor = RGB(0, 110, 0);
constexpr COLORREF kGridColor = RGB(235, 235, 235);
constexpr COLORREF kCursorColor = RGB(200, 0, 200);
constexpr COLORREF kRewindColor = RGB(90, 90, 90);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
const CFont kFont{"Arial", 8, 0, false};

// Top and bottom of a row's trace, inside its row.
int HighY(int rowTop) {
    return rowTop + 5;
}
// With rows 24 pixels high a trace spans 5 to 18 below the row's top, which keeps it clear of the
// separator line that Draw puts at 23.
int LowY(int rowTop) {
    return rowTop + CWaveDiagram::kRowHeight - 6;
}

// The pen stays selected afterwards; Draw puts the caller's pen back once, at its end.
void Line(CDC* dc, COLORREF color, int x0, int y0, int x1, int y1) {
    dc->SelectPen(CPen{color, false});
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

// Dashes of two pixels start every four pixels and the last is cut at x1: from 0 to 9 they are
// 0-2, 4-6 and 8-9. An empty range draws nothing.
void DottedLine(CDC* dc, COLORREF color, int x0, int x1, int y) {
    for (int x = x0; x < x1; x += 4) {
        Line(dc, color, x, y, std::min(x + 2, x1), y);
    }
}

int LevelY(int value, int rowTop) {
    switch (value) {
        case LEVEL_LOW:
            return LowY(rowTop);
        case LEVEL_HIGH:
            return HighY(rowTop);
        // Undefined and open have no side of their own, so an edge to or from them stops halfway
        // up the row.
        default:
            return (HighY(rowTop) + LowY(rowTop)) / 2;
    }
}

void DrawSignalSegment(CDC* dc, int value, int x0, int x1, int top) {
    if (value == WAVE_VALUE_LOST) {
        dc->FillSolidRect(CRect{x0, HighY(top), x1, LowY(top) + 1}, kLostColor);
    } else if (value == LEVEL_UNDEFINED) {
        dc->FillSolidRect(CRect{x0, HighY(top), x1, LowY(top) + 1}, kUndefinedColor);
    } else if (value == LEVEL_OPEN) {
        DottedLine(dc, kOpenColor, x0, x1, LevelY(value, top));
    } else {
        const COLORREF color = value == LEVEL_HIGH ? kHighColor : kLowColor;
        Line(dc, color, x0, LevelY(value, top), x1, LevelY(value, top));
    }
}

// Lost values share the grey block of the signal rows. Any other value becomes a six-line outline,
// with its text inside if there is room.
void DrawBusSegment(CDC* dc, const CWaveTimeline& timeline, std::size_t row, int value, int x0,
                    int x1, int top) {
    if (value == WAVE_VALUE_LOST) {
        DrawSignalSegment(dc, value, x0, x1, top);
        return;
    }
    const int high = HighY(top);
    const int low = LowY(top);
    const int mid = (high + low) / 2;
    // The band narrows to a point at each change, so that adjacent values stay apart.
    const int bevel = std::min(3, std::max(0, (x1 - x0) / 2));
    Line(dc, kBusColor, x0, mid, x0 + bevel, high);
    Line(dc, kBusColor, x0 + bevel, high, x1 - bevel, high);
    Line(dc, kBusColor, x1 - bevel, high, x1, mid);
    Line(dc, kBusColor, x0, mid, x0 + bevel, low);
    Line(dc, kBusColor, x0 + bevel, low, x1 - bevel, low);
    Line(dc, kBusColor, x1 - bevel, low, x1, mid);
    const std::string text = timeline.ValueText(row, value);
    // The text is left out rather than cut. A segment 20 pixels wide has a bevel of 3, so its text
    // may take at most 20 - 6 - 2 = 12 pixels.
    if (dc->GetTextExtent(text).cx + 2 * bevel + 2 <= x1 - x0) {
        dc->DrawTextCentered(CRect{x0, high, x1, low + 1}, text);
    }
}

void DrawRow(CDC* dc, const CWaveTimeline& timeline, const CWaveView& view, std::size_t row,
             int top) {
    const int first = view.firstTime;
    const int last = CWaveDiagram::LastTime(view);
    // The first entry is the value at firstTime itself, so the trace starts at the plot's left
    // edge even if the last change was long before.
    const std::vector<CWaveRecording::Change> changes =
        timeline.GetRecording().ChangesBetween(row, first, last);
    const bool bus = timeline.GetProbe(row).IsBus();
    const int plotRight = CWaveDiagram::kNameWidth + view.plotWidth;
    // The last value holds on: time only runs on while something is due.
    const int end = plotRight;
    int previousValue = WAVE_VALUE_LOST;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const int x0 =
            std::max(CWaveDiagram::kNameWidth, CWaveDiagram::TimeToX(view, changes[i].time));
        const int x1 =
            i + 1 < changes.size() ? CWaveDiagram::TimeToX(view, changes[i + 1].time) : end;
        // LastTime is the time under the right edge, so a change at that time can start exactly at
        // `end`, with no room left for it.
        if (x0 >= end) {
            break;
        }
        const int value = changes[i].value;
        if (bus) {
            // A bus segment may shrink to no width when several changes share a pixel, while a
            // signal segment below keeps at least one pixel so that short pulses remain visible.
            DrawBusSegment(dc, timeline, row, value, x0, std::max(x0, x1), top);
        } else {
            // The edge between two known levels.
            if (i > 0 && previousValue != WAVE_VALUE_LOST && value != WAVE_VALUE_LOST) {
                Line(dc, kLowColor, x0, LevelY(previousValue, top), x0, LevelY(value, top) + 1);
            }
            DrawSignalSegment(dc, value, x0, std::max(x0 + 1, x1), top);
        }
        previousValue = value;
    }
}

void DrawAxis(CDC* dc, const CWaveView& view, int height) {
    const int step = CWaveDiagram::LabelStep(view.pixelsPerTick);
    const int last = CWaveDiagram::LastTime(view);
    // Rounds firstTime up to a multiple of the step, so labels stay on round times while the view
    // scrolls: from 35 with step 20, (35 + 19) / 20 * 20 = 40.
    int time = (view.firstTime + step - 1) / step * step;
    for (; time <= last; time += step) {
        const int x = CWaveDiagram::TimeToX(view, time);
        Line(dc, kGridColor, x, CWaveDiagram::kAxisHeight, x, height - CWaveDiagram::kLegendHeight);
        Line(dc, kTextColor, x, CWaveDiagram::kAxisHeight - 5, x, CWaveDiagram::kAxisHeight);
        dc->TextOut(x + 2, 3, std::to_string(time));
    }
    Line(dc, kTextColor, CWaveDiagram::kNameWidth, CWaveDiagram::kAxisHeight,
         CWaveDiagram::kNameWidth + view.plotWidth, CWaveDiagram::kAxisHeight);
}

void DrawLegend(CDC* dc, const CWaveTimeline& timeline, const CWaveView& view, int top) {
    int x = 4;
    const int mid = top + CWaveDiagram::kLegendHeight / 2;
    // Captures x by reference: each label moves it past its own text plus a gap of 14, so the
    // entries must be drawn in reading order.
    const auto label = [&](const std::string& text) {
        dc->TextOut(x, top + 4, text);
        x += dc->GetTextExtent(text).cx + 14;
    };
    Line(dc, kLowColor, x, mid + 4, x + 16, mid + 4);
    x += 20;
    label("0");
    Line(dc, kHighColor, x, mid - 4, x + 16, mid - 4);
    x += 20;
    label("1");
    dc->FillSolidRect(CRect{x, mid - 5, x + 16, mid + 6}, kUndefinedColor);
    x += 20;
    label("undefiniert");
    DottedLine(dc, kOpenColor, x, x + 16, mid);
    x += 20;
    label("offen");
    dc->FillSolidRect(CRect{x, mid - 5, x + 16, mid + 6}, kLostColor);
    x += 20;
    const CWaveRecording& recording = timeline.GetRecording();
    label(recording.HasLostChanges() ? "nicht aufgezeichnet (Aufzeichnung ab Tick " +
                                           std::to_string(recording.GetCompleteFrom()) + ")"
                                     : "nicht aufgezeichnet");
    if (view.rewindFrom >= 0) {
        DottedLine(dc, kRewindColor, x, x + 16, mid);
        x += 20;
        // The literal is split because a hex escape takes in every hex digit that follows; joined
        // up, the "c" would become part of the escape.
        label(
            "R\xFC"
            "ckblick ab Tick " +
            std::to_string(view.rewindFrom));
    }
}

}  // namespace

// At 4 pixels per tick and firstTime 100, time 110 lies at 130 + 40 = 170.
int CWaveDiagram::TimeToX(const CWaveView& view, int time) {
    return kNameWidth + static_cast<int>(std::lround((time - view.firstTime) * view.pixelsPerTick));
}

// Rounding down gives a tick all the pixels up to the next one: x 173 in the example above is
// 10.75 ticks in, thus time 110. It also puts x 129, left of the plot, at 99, where truncation
// would give 100. The scale must not be zero.
int CWaveDiagram::XToTime(const CWaveView& view, int x) {
    return view.firstTime + static_cast<int>(std::floor((x - kNameWidth) / view.pixelsPerTick));
}

int CWaveDiagram::LastTime(const CWaveView& view) {
    return XToTime(view, kNameWidth + view.plotWidth);
}

CWaveView CWaveDiagram::WholeRecording(const CWaveTimeline& timeline, int maxPlotWidth,
                                       double maxPixelsPerTick) {
    const CWaveRecording& recording = timeline.GetRecording();
    // Both end times count, so a recording of a single tick has duration 1 and not 0.
    const int duration = recording.GetEndTime() - recording.GetStartTime() + 1;
    CWaveView view;
    view.firstTime = recording.GetStartTime();
    view.pixelsPerTick =
        std::min(maxPixelsPerTick, static_cast<double>(maxPlotWidth) / std::max(1, duration));
    // The extra ten pixels leave a margin after the last tick. For 100 ticks, a limit of 600
    // pixels and 4 per tick, the scale stays 4 and the plot is 410 wide.
    view.plotWidth = static_cast<int>(std::ceil(duration * view.pixelsPerTick)) + 10;
    return view;
}

// Tries 1, 2, 5, 10, 20 and so on until the labels are far enough apart: at 4 pixels per tick, 10
// gives 40 and 20 gives 80, so the step is 20. The limit on `power` ends the search for a scale of
// zero or close to it, before the product could overflow an int.
int CWaveDiagram::LabelStep(double pixelsPerTick) {
    for (int power = 1;; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            if (factor * power * pixelsPerTick >= 60 || power >= 100'000'000) {
                return factor * power;
            }
        }
    }
}

CSize CWaveDiagram::GetSize(const CWaveTimeline& timeline, const CWaveView& view) {
    return CSize{
        kNameWidth + view.plotWidth,
        kAxisHeight + static_cast<int>(timeline.GetRowCount()) * kRowHeight + kLegendHeight};
}

void CWaveDiagram::Draw(CDC* dc, const CWaveTimeline& timeline, const CWaveView& view) {
    const CSize size = GetSize(timeline, view);
    // The default pen is selected just to learn the caller's pen, since Line selects its own each
    // time.
    const CPen oldPen = dc->SelectPen(CPen{});
    const CFont oldFont = dc->SelectFont(kFont);
    const int oldAlign = dc->SetTextAlign(TA_LEFT_TOP);
    const int oldMode = dc->SetBkMode(BK_TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(kTextColor);

    DrawAxis(dc, view, size.cy);
    // Governs the cursor line and its tick label. The values beside the names depend on cursorTime
    // >= 0 alone, so they still appear when the cursor is scrolled out of view.
    const bool cursor = view.cursorTime >= view.firstTime && view.cursorTime <= LastTime(view);
    for (std::size_t row = 0; row < timeline.GetRowCount(); ++row) {
        const int top = kAxisHeight + static_cast<int>(row) * kRowHeight;
        Line(dc, kGridColor, 0, top + kRowHeight - 1, size.cx, top + kRowHeight - 1);
        std::string name = timeline.GetRowName(row);
        if (view.cursorTime >= 0) {
            const std::string value =
                timeline.ValueText(row, timeline.GetRecording().ValueAt(row, view.cursorTime));
            name += " = " + (value.empty() ? std::string("?") : value);
        }
        dc->TextOut(4, top + 5, name);
        DrawRow(dc, timeline, view, row, top);
    }
    Line(dc, kTextColor, kNameWidth - 1, 0, kNameWidth - 1, size.cy - kLegendHeight);
    if (cursor) {
        const int x = TimeToX(view, view.cursorTime);
        Line(dc, kCursorColor, x, kAxisHeight - 2, x, size.cy - kLegendHeight);
        dc->SetTextColor(kCursorColor);
        dc->TextOut(4, 3, "Tick " + std::to_string(view.cursorTime));
        dc->SetTextColor(kTextColor);
    }
    // The mark is drawn only if its time is in view, whereas the legend names the tick whenever
    // rewindFrom is not negative.
    if (view.rewindFrom >= view.firstTime && view.rewindFrom <= LastTime(view)) {
        const int x = TimeToX(view, view.rewindFrom);
        for (int y = kAxisHeight; y < size.cy - kLegendHeight; y += 4) {
            Line(dc, kRewindColor, x, y, x, y + 2);
        }
    }
    DrawLegend(dc, timeline, view, size.cy - kLegendHeight);

    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
    dc->SelectFont(oldFont);
    dc->SelectPen(oldPen);
}
