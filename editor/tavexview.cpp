/*
 * Runs the work area of the circuit editor: mouse, keyboard, wheel and command messages become
 * calls on the document, the simulation's pacer or the current tool. Tool() picks that tool from
 * m_pDrag and m_nMode, so these two decide where input goes. Device points pass through the origin
 * and the zoom before the level is tested. The document tells the view before and after a change,
 * which keeps the stored origins, the loop marks and the arrow run in step. Painting adds the
 * tool's feedback to the level, and a simulation over its event limit is ended here with a
 * message.
 */
#include "editor/tavexview.h"

#include <algorithm>

#include "components/complexcomponent.h"
#include "components/memoryloader.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "draw/offscreendc.h"
#include "editor/editcommands.h"
#include "editor/iccommands.h"
#include "editor/selectionmove.h"
#include "editor/timelinerecorder.h"
#include "editor/toolset.h"
#include "editor/viewpainter.h"
#include "editor/viewtools.h"
#include "editor/viewwindow.h"
#include "model/commandids.h"
#include "sim/simulator.h"

namespace {

// Rounds towards minus infinity, so that a point left of the origin stays left of it.
int FloorDiv(long long a, long long b) {
    // C++ division cuts towards zero, so an inexact quotient of operands with different signs
    // comes out one too high: -50 / 100 gives 0 with a remainder and becomes -1, while -100 / 100
    // is exact and stays -1.
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

// The zoom step nearest to `percent` and its place in the list.
int StepIndex(int percent) {
    int best = 0;
    for (int i = 0; i < static_cast<int>(std::size(ZOOM_STEPS)); ++i) {
        // Strictly less, so of two steps equally far away the earlier one in the list is kept.
        if (std::abs(ZOOM_STEPS[i] - percent) < std::abs(ZOOM_STEPS[best] - percent))
            best = i;
    }
    return best;
}

}  // namespace

// Rounds to the nearest grid line, halves away from zero: 14 becomes 1.9 and is cut to one pitch,
// 15 becomes 2.0 and gives two, -15 gives minus two. The factor 0.1 and GRID_PITCH belong
// together; changing one alone breaks the snapping.
int SnapToGrid(int v) {
    double scaled = v * 0.1;
    scaled += scaled >= 0 ? 0.5 : -0.5;
    return GRID_PITCH * static_cast<int>(scaled);
}

CTavexView::CTavexView(CViewWindow* window)
    : m_pWindow(window),
      m_pacer(window),
      m_levelIndex(CViewPainter::CULL_MARGIN),
      m_pTools(std::make_unique<CToolSet>(*this)) {
    // OnCommand and OnUpdateCommand ask the targets in the order they are added here, and the
    // first to accept an id ends the search.
    AddCommandTarget(std::make_unique<CEditCommands>(this));
    AddCommandTarget(std::make_unique<CIcCommands>(this));
    auto timeline = std::make_unique<CTimelineRecorder>(this);
    // The list of targets owns the recorder; this plain pointer is taken before ownership moves
    // there and is valid as long as the list holds it.
    m_pTimeline = timeline.get();
    m_pacer.SetTimeline(m_pTimeline);
    AddCommandTarget(std::move(timeline));
    // The image goes before the recorder hears of a change, which then starts from it.
    CTavexDoc* document = GetDocument();
    document->Subscribe(&m_pacer);
    document->Subscribe(m_pTimeline);
    document->Subscribe(&m_levelIndex);
    document->Subscribe(this);
}

CTavexView::~CTavexView() {
    m_pArrowRun.reset();
    CTavexDoc* document = GetDocument();
    // All four listeners are withdrawn while they still exist, so the document is left with no
    // pointer to a destroyed one.
    document->Unsubscribe(this);
    document->Unsubscribe(&m_levelIndex);
    document->Unsubscribe(m_pTimeline);
    document->Unsubscribe(&m_pacer);
    // The recorder the pacer would tell goes before the pacer.
    m_pacer.SetTimeline(nullptr);
    delete m_pSelection;
}

CTavexDoc* CTavexView::GetDocument() const {
    return m_pWindow->GetDocument();
}

CComplexComponent* CTavexView::GetLevel() const {
    return GetDocument()->GetCurrentLevel();
}

const CEditHistory* CTavexView::GetHistory() const {
    return GetDocument()->GetHistory();
}

// Not an exact inverse of ToDevice: at 200 percent the device points 30 and 31 both lie 15 logical
// units past the origin, and going back gives 30 for either.
CPoint CTavexView::ToLogical(CPoint device) const {
    return {m_ptOrigin.x + FloorDiv(device.x * 100LL, m_nZoom),
            m_ptOrigin.y + FloorDiv(device.y * 100LL, m_nZoom)};
}

CPoint CTavexView::ToDevice(CPoint logical) const {
    return {Scaled(logical.x - m_ptOrigin.x), Scaled(logical.y - m_ptOrigin.y)};
}

int CTavexView::Scaled(int logical) const {
    // Widened before the multiplication, so that a large coordinate times the zoom does not
    // overflow an int.
    return FloorDiv(static_cast<long long>(logical) * m_nZoom, 100);
}

// ---- scrolling and zoom ----

CSize CTavexView::GetVisibleSize() const {
    // In logical units: a client area 800 pixels wide shows 400 units at 200 percent and 1600 at
    // 50.
    const CRect client = m_pWindow->GetClientRect();
    return {FloorDiv(client.Width() * 100LL, m_nZoom), FloorDiv(client.Height() * 100LL, m_nZoom)};
}

// The level's bounds with one visible size added on every side: an extent from 0 to 1000 with 400
// units visible gives -400 to 1400. The part shown is joined to it, so the present origin lies
// inside the area even when the view was scrolled beyond that margin. An empty level has just the
// part shown.
CRect CTavexView::GetScrollArea() {
    const CSize visible = GetVisibleSize();
    const CRect shown{m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + visible.cx,
                      m_ptOrigin.y + visible.cy};
    const CRect extent = m_levelIndex.Bounds(GetLevel());
    if (extent.IsEmpty())
        return shown;
    const CRect margin{extent.left - visible.cx, extent.top - visible.cy, extent.right + visible.cx,
                       extent.bottom + visible.cy};
    return margin.Union(shown);
}

void CTavexView::ScrollTo(CPoint origin) {
    if (origin == m_ptOrigin)
        return;
    m_ptOrigin = origin;
    Repaint();
}

// Takes distances in device pixels, so the picture moves equally far on the screen at any zoom:
// 100 pixels shift the origin by 50 logical units at 200 percent.
void CTavexView::ScrollBy(int dx, int dy) {
    ScrollTo({m_ptOrigin.x + FloorDiv(dx * 100LL, m_nZoom),
              m_ptOrigin.y + FloorDiv(dy * 100LL, m_nZoom)});
}

void CTavexView::SetZoom(int percent, CPoint anchor) {
    percent = std::clamp(percent, ZOOM_STEPS[0], ZOOM_STEPS[std::size(ZOOM_STEPS) - 1]);
    if (percent == m_nZoom)
        return;
    // The anchor is converted with the old and the new zoom at the same origin, and the difference
    // goes to the origin, so the same logical point stays under the mouse. With origin 0 and
    // anchor 100, going from 100 to 200 percent gives 100 and 50; the origin becomes 50 and the
    // anchor shows 100 again.
    const CPoint fixed = ToLogical(anchor);
    m_nZoom = percent;
    const CPoint moved = ToLogical(anchor);
    m_ptOrigin.x += fixed.x - moved.x;
    m_ptOrigin.y += fixed.y - moved.y;
    Repaint();
}

void CTavexView::ZoomBy(int steps, CPoint anchor) {
    const int last = static_cast<int>(std::size(ZOOM_STEPS)) - 1;
    // Counts from the step nearest the present zoom, which need not be a step itself, and stops at
    // either end of the list.
    SetZoom(ZOOM_STEPS[std::clamp(StepIndex(m_nZoom) + steps, 0, last)], anchor);
}

// Takes the last step in the list at which the whole extent fits and centres it. Where none fits,
// the first step stays; an empty level gets the original zoom and keeps its origin.
void CTavexView::ZoomToFit() {
    const CRect extent = m_levelIndex.Bounds(GetLevel());
    const CRect client = m_pWindow->GetClientRect();
    int percent = ZOOM_STEPS[0];
    if (extent.IsEmpty()) {
        percent = ZOOM_ORIGINAL;
    } else {
        for (int step : ZOOM_STEPS) {
            // Both sides are multiplied out to avoid a rounding division: an extent of 1000 in a
            // client width of 800 fits at 75, as 75000 is below 80000, but not at 100.
            if (static_cast<long long>(extent.Width()) * step <= client.Width() * 100LL &&
                static_cast<long long>(extent.Height()) * step <= client.Height() * 100LL)
                percent = step;
        }
    }
    m_nZoom = percent;
    if (!extent.IsEmpty()) {
        // Read after the zoom is set, since the visible size depends on it. Half of the spare room
        // goes to each side: 1200 units visible for an extent from 0 to 1000 put the origin at
        // -100.
        const CSize visible = GetVisibleSize();
        m_ptOrigin = {extent.left - (visible.cx - extent.Width()) / 2,
                      extent.top - (visible.cy - extent.Height()) / 2};
    }
    Repaint();
}

void CTavexView::OnMouseWheel(unsigned flags, int delta, CPoint point) {
    if ((flags & MK_CONTROL) != 0) {
        // Turning away from the user enlarges; each notch is one step.
        ZoomBy(delta / WHEEL_DELTA, point);
        return;
    }
    // Negative for a turn away from the user, which moves the view up or left. The multiplication
    // comes first, so that a delta below one notch is not cut to zero before it is scaled.
    const int distance = -delta * WHEEL_SCROLL / WHEEL_DELTA;
    if ((flags & MK_SHIFT) != 0) {
        ScrollBy(distance, 0);
    } else {
        ScrollBy(0, distance);
    }
}

bool CTavexView::OnKeyDown(unsigned key, unsigned flags) {
    const CRect client = m_pWindow->GetClientRect();
    // Only another arrow key can go on with a run; any other key ends it, and the next arrow press
    // begins a record of its own.
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
        m_pArrowRun.reset();
    switch (key) {
        case VK_ESCAPE:
            // Whatever a right click ends, Escape ends too, and nothing more.
            Tool().OnEscape();
            // Cleared only after the tool has heard of the key, because Tool() chooses by these
            // two members.
            m_nMode = 0;
            m_pDrag = nullptr;
            m_pWindow->CommandStateChanged();
            return true;
        case VK_PRIOR:
            ScrollBy(0, -client.Height());
            return true;
        case VK_NEXT:
            ScrollBy(0, client.Height());
            return true;
        case VK_LEFT:
            ArrowKey(-1, 0, flags);
            return true;
        case VK_RIGHT:
            ArrowKey(1, 0, flags);
            return true;
        case VK_UP:
            ArrowKey(0, -1, flags);
            return true;
        case VK_DOWN:
            ArrowKey(0, 1, flags);
            return true;
        default:
            return false;
    }
}

// Moves the selection by one grid pitch. With nothing selected, a tool chosen or a drag under way,
// the arrows scroll the view instead and the run ends.
void CTavexView::ArrowKey(int dx, int dy, unsigned flags) {
    if (m_pSelection == nullptr || m_pSelection->m_children.empty() || m_nMode != 0 ||
        m_pDrag != nullptr) {
        m_pArrowRun.reset();
        ScrollBy(dx * ARROW_SCROLL, dy * ARROW_SCROLL);
        return;
    }
    // Alt moves the parts alone and leaves their wires where they are.
    const bool withWires = (flags & MK_ALT) == 0;
    CTavexDoc* document = GetDocument();
    // A press right after the last one of a run, on the same selection held the same way,
    // goes on with that move: one undo takes back the run.
    if (m_pArrowRun != nullptr && (m_pArrowRun->withWires != withWires ||
                                   m_pArrowRun->move.GetSelected() != m_pSelection->m_children))
        m_pArrowRun.reset();
    const int stepX = dx * GRID_PITCH;
    const int stepY = dy * GRID_PITCH;
    // The document calls AfterChange during the step, and without this flag that would reset
    // m_pArrowRun while the step still uses it. It has to be cleared again below, or later changes
    // would no longer end the run.
    m_bArrowStep = true;
    bool extended = false;
    if (m_pArrowRun != nullptr) {
        CSelectionMove* move = &m_pArrowRun->move;
        // If the document does not extend the recorded move, the block below makes the step as the
        // start of a new run.
        extended = document->ExtendMove(m_pArrowRun->action, stepX, stepY,
                                        [move, stepX, stepY] { move->Step(stepX, stepY); });
    }
    if (!extended) {
        // One grid step, recorded as a move the way a drag is; the wires are planned where
        // the parts stand before it.
        m_pArrowRun = std::make_unique<ArrowRun>(ArrowRun{
            CSelectionMove(GetLevel(), m_pSelection->m_children, withWires), nullptr, withWires});
        CSelectionMove* move = &m_pArrowRun->move;
        // The record is made before the step runs, while the move's total is still zero, so the
        // step is passed along as the part still to come.
        document->Record(move->MakeAction({stepX, stepY}),
                         [move, stepX, stepY] { move->Step(stepX, stepY); });
        // Kept so that the next press can name this record to ExtendMove.
        m_pArrowRun->action = document->GetHistory()->GetCurrent();
    }
    m_bArrowStep = false;
    Repaint();
    m_pWindow->CommandStateChanged();
}

// The hit carries the point twice, exact and snapped to the grid; the level is tested at the exact
// one, so a part can be hit between grid lines.
CTavexView::Hit CTavexView::HitAt(CPoint device) const {
    CPoint logical = ToLogical(device);
    Hit hit{
        logical, {SnapToGrid(logical.x), SnapToGrid(logical.y)}, CHitTest(logical.x, logical.y)};
    GetLevel()->HitTest(&hit.test);
    return hit;
}

// Starts afresh on the document's contents. Stored origins are keyed by level pointers and the
// selection points at components, so neither may carry over to another tree.
void CTavexView::OnInitialUpdate() {
    m_ptOrigin = {};
    m_levelOrigins.clear();
    m_levelIndex.Invalidate();
    DropSelection();
    m_pTimeline->Reset();
    Repaint();
}

// ---- selection ----

CComplexComponent* CTavexView::EnsureSelection() {
    if (m_pSelection == nullptr) {
        m_pSelection = new CComplexComponent(nullptr, CComponentFrame(0, 0), "Selection");
        // The members remain the level's components; the flag marks the group as one that shares
        // them.
        m_pSelection->m_bSharedChildren = true;
    }
    return m_pSelection;
}

void CTavexView::DropSelection() {
    delete m_pSelection;
    m_pSelection = nullptr;
}

// The view takes ownership of the group, which must not be the present selection, since that one
// is deleted first.
void CTavexView::SetSelection(CComplexComponent* group) {
    DropSelection();
    group->m_bSharedChildren = true;
    m_pSelection = group;
}

// Lets go of members that are no longer direct children of the level shown. The group may stay
// behind empty, so callers have to test its children as well as the pointer.
void CTavexView::PruneSelection() {
    if (m_pSelection == nullptr)
        return;
    CComplexComponent* level = GetLevel();
    std::erase_if(m_pSelection->m_children, [level](CComponent* c) { return !level->HasChild(c); });
}

void CTavexView::EndSelectionDrag() {
    if (m_pDrag == &m_pTools->move)
        m_pTools->move.Finish();
}

// ---- edits ----

void CTavexView::RecordAction(CEditAction* action) {
    GetDocument()->Record(action);
    Repaint();
}

void CTavexView::BeforeChange(unsigned what) {
    // The change has not happened yet, so GetLevel() still names the level being left; in
    // AfterChange it names the one entered.
    if ((what & CHANGE_LEVEL_SHOWN) != 0)
        m_levelOrigins[GetLevel()] = m_ptOrigin;
}

// The old level keeps its origin for a return, the new one gets its own back (the top-left
// corner on a first visit).
void CTavexView::BeforeDestroy(const std::vector<CComponent*>& doomed) {
    // The marks of a runaway loop are pointers to components; all of them go before any component
    // is destroyed, so painting cannot follow a dead one.
    if (!doomed.empty())
        m_runaway.clear();
}

void CTavexView::AfterChange(unsigned what) {
    // Any change but the run's own ends a run of arrow presses.
    if (!m_bArrowStep)
        m_pArrowRun.reset();
    if ((what & CHANGE_LEVEL_SHOWN) == 0)
        return;
    const auto found = m_levelOrigins.find(GetLevel());
    m_ptOrigin = found != m_levelOrigins.end() ? found->second : CPoint{};
}

void CTavexView::Repaint() {
    m_pWindow->Invalidate(nullptr, false);
}

// ---- mouse ----

CViewTool& CTavexView::Tool() const {
    if (m_pDrag != nullptr)
        return *m_pDrag;
    CToolSet& tools = *m_pTools;
    switch (m_nMode) {
        case 0:
            return tools.idle;
        case ID_TOOL_WIRE:
            return tools.wire;
        case ID_TOOL_PAN:
            return tools.pan;
        case ID_TOOL_DELETE:
        case ID_TOOL_NEGATION:
        case ID_TOOL_ROTATE:
            return tools.click;
        case ID_SIMULATE:
            return tools.simulate;
        default:
            break;
    }
    // Any mode not listed above is taken as a component to place.
    return tools.place;
}

void CTavexView::OnLButtonDown(unsigned flags, CPoint point) {
    m_pArrowRun.reset();
    // A click into a past moment shown goes on in the present.
    m_pTimeline->ReturnToPresent();
    Tool().OnPress(flags, HitAt(point));
    m_pWindow->CommandStateChanged();
}

void CTavexView::OnMouseMove(unsigned /*flags*/, CPoint point) {
    const Hit hit = HitAt(point);
    // Read before the tool moves on, while the part hit surely exists.
    const CBusHover hover = m_pDrag == nullptr ? BusHoverOf(hit.Component()) : CBusHover{};
    // Remembered for RefreshHover, which tests the same spot again when the simulation changes a
    // bus under a resting mouse.
    m_hoverPoint = point;
    m_bMouseInside = true;
    Tool().OnMove(point, hit);
    ShowHover(hover);
}

void CTavexView::ShowHover(const CBusHover& hover) {
    // The window hears only of a difference, so moving along one bus does not set the same text
    // again and again.
    if (!(hover == m_hover)) {
        m_hover = hover;
        m_pWindow->ShowHoverText(m_hover.status, m_hover.tip);
    }
}

void CTavexView::RefreshHover() {
    // Only a bus shown under a still mouse in the window can change its text.
    if (m_hover.status.empty() || !m_bMouseInside || m_pDrag != nullptr)
        return;
    ShowHover(BusHoverOf(HitAt(m_hoverPoint).Component()));
}

void CTavexView::OnMouseLeave() {
    m_bMouseInside = false;
    // What follows the mouse without a drag goes with it.
    if (m_pDrag == nullptr && &Tool() == &m_pTools->place)
        m_pTools->place.Abandon();
}

void CTavexView::OnLButtonUp(unsigned flags, CPoint point) {
    Tool().OnRelease(flags, HitAt(point));
    m_pWindow->CommandStateChanged();
}

void CTavexView::OnLButtonDblClk(unsigned /*flags*/, CPoint point) {
    m_pArrowRun.reset();
    Tool().OnDoubleClick(HitAt(point));
    m_pWindow->CommandStateChanged();
}

// The cast is unchecked: the caller must pass a CComplexComponent. The selection goes because its
// members belong to the level just left.
void CTavexView::StepInto(CComponent* ic) {
    GetDocument()->StepInto(static_cast<CComplexComponent*>(ic));
    DropSelection();
}

void CTavexView::OnRButtonDown(unsigned /*flags*/, CPoint point) {
    m_pArrowRun.reset();
    // Without a tool, a right click on the selection offers what can be done with it.
    if (m_nMode == 0 && m_pDrag == nullptr && m_pSelection != nullptr) {
        CComponent* component = HitAt(point).Component();
        // Only a click on a selected part opens the menu, and the tool is then not told; elsewhere
        // the click goes on to the tool below.
        if (component != nullptr && m_pSelection->HasChild(component)) {
            m_pWindow->ShowContextMenu({ID_TIMELINE_SHOW, ID_TIMELINE_HIDE}, point);
            return;
        }
    }
    // Comes before the mode and the drag are cleared, as Tool() needs both to find the receiver;
    // in simulation mode this call is what stops the run.
    Tool().OnRightClick();
    m_nMode = 0;
    m_pDrag = nullptr;
    m_pWindow->CommandStateChanged();
}

void CTavexView::AbandonDrag() {
    // The mode's tool is told even without a drag, so a push button held in the simulation is let
    // go here, too.
    Tool().Abandon();
    m_pDrag = nullptr;
}

bool CTavexView::OnSetCursor() {
    if (m_nMode != ID_TOOL_PAN)
        return false;
    m_pWindow->SetCursor(IDC_CURSOR_PAN);
    return true;
}

// Widens the area with the zoom: at three times the original by 4, below the original by 1.
void CTavexView::InvalidateFeedback(const CRect& device) {
    CRect area = device;
    // Zoomed, a line of one logical unit covers more than one pixel and rounds either way.
    if (m_nZoom != ZOOM_ORIGINAL)
        area = area.Inflated(m_nZoom / ZOOM_ORIGINAL + 1);
    m_pWindow->Invalidate(&area, false);
}

// ---- simulation ----

void CTavexView::StartSimulation() {
    // Done while the old mode still stands, so that the tool being left, not the simulation's,
    // cleans up.
    AbandonDrag();
    m_nMode = ID_SIMULATE;
    m_runaway.clear();
    // Memories are filled before the pacer starts, because starting evaluates the level and should
    // read the loaded contents.
    LoadMemories();
    m_pacer.Start(GetLevel(), GetDocument()->GetEventLimit());
    // That first evaluation can already exceed the event limit.
    StopWhenOverBudget();
}

void CTavexView::LoadMemories() {
    CComponent* root = GetDocument()->GetRoot();
    if (!HasMemoriesToLoad(root))
        return;
    // Beside the circuit's file; a circuit never saved takes the working folder.
    const std::filesystem::path folder = m_pTimeline != nullptr
                                             ? m_pTimeline->GetDocumentPath().parent_path()
                                             : std::filesystem::path();
    std::vector<std::string> messages;
    // Made as a change of the document, so that its listeners hear of the new contents.
    GetDocument()->Change(CHANGE_CONTENTS,
                          [&] { messages = LoadMemoriesAtStart(root, folder, true); });
    if (messages.empty())
        return;
    std::string text;
    for (const std::string& message : messages) text += (text.empty() ? "" : "\n") + message;
    m_pWindow->MessageBox(text, "tavex", MB_OK | MB_ICONEXCLAMATION);
}

// Leaves the mode alone when another tool was chosen during the run; that tool then stays active.
void CTavexView::StopSimulation() {
    if (m_nMode == ID_SIMULATE)
        m_nMode = 0;
    m_pacer.Stop();
}

void CTavexView::TickSimulation() {
    m_pacer.Tick();
}

// True means that the run was ended, the view repainted and the user told, so callers skip their
// own repaint.
bool CTavexView::StopWhenOverBudget() {
    const CSimulator* simulator = GetSimulator();
    if (simulator == nullptr || !simulator->IsOverBudget())
        return false;
    // The circuit keeps the levels it had; only the simulation ends.
    const std::string at =
        "Die Simulation wurde zur Zeit " + std::to_string(simulator->GetTime()) + " angehalten: ";
    // Everything taken from the simulator, down to the loop's history, has to be gathered before
    // StopSimulation, which deletes it.
    const std::size_t limit = simulator->GetEventLimit();
    const std::size_t asked = m_pacer.GetAskedEventLimit();
    std::string text =
        simulator->IsOutOfMemory()
            ? at + "Der Arbeitsspeicher reicht nicht."
            : at + "mehr als " + std::to_string(limit) + " Ereignisse stehen aus." +
                  (limit < asked ? " Die Ereignisgrenze " + std::to_string(asked) +
                                       " der Einstellungen wurde auf " + std::to_string(limit) +
                                       " gesenkt, mehr hält der Arbeitsspeicher nicht."
                                 : "");
    const COscillationFinder::CLoop loop = m_pacer.FindRunaway();
    if (!loop.Empty())
        text += "\n" + COscillationFinder::Describe(loop, true);
    m_runaway.clear();
    m_runaway.insert(loop.parts.begin(), loop.parts.end());
    // A diagram in use shows the loop's last ticks as well.
    std::vector<CTimelineRecorder::PastRow> past;
    if (m_pTimeline->GetTimeline().GetRowCount() > 0) {
        for (CComponent* part : loop.parts) {
            std::vector<CWaveRecording::Change> changes;
            for (const COscillationFinder::CChange& change : m_pacer.RunawayHistory(part))
                changes.push_back({change.time, change.level});
            past.emplace_back(part, std::move(changes));
        }
    }
    StopSimulation();
    m_pTimeline->ShowWithPast(past);
    m_pWindow->CommandStateChanged();
    Repaint();
    // Comes last because timer messages still arrive while the box is open; with the simulator
    // gone they find nothing to run and cannot raise a second box.
    m_pWindow->MessageBox(text, "tavex", MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CTavexView::OnTimer(int id) {
    // Nothing is painted when no event arrived, nor after a stop, which has repainted already.
    if (m_pacer.OnTimer(id) && !StopWhenOverBudget()) {
        Repaint();
        RefreshHover();
    }
}

// ---- painting ----

void CTavexView::OnDraw(CDC* target, COffscreenSurface* surface) {
    COffscreenDC dc(target, surface);
    // Filled by the dragging tool or, without a drag, by the place tool, whose part follows the
    // mouse before any press.
    CViewPainter::Feedback feedback;
    if (m_pDrag != nullptr)
        m_pDrag->AddFeedback(feedback);
    else if (&Tool() == &m_pTools->place)
        m_pTools->place.AddFeedback(feedback);
    CViewPainter::Paint(&dc, GetLevel(), m_pSelection, GetDocument()->GetGrid(), feedback,
                        &m_levelIndex, CViewPainter::GridStepAt(m_nZoom));
    // After the picture, so that the marks lie on top of the parts.
    CViewPainter::PaintMarks(&dc, GetLevel(), m_runaway);
}

// ---- commands ----

void CTavexView::ToggleTool(unsigned id) {
    AbandonDrag();
    // Choosing the active tool again returns to mode 0, the idle tool.
    m_nMode = m_nMode == id ? 0 : id;
}

// Tries the tools, then the view's own commands, then the targets; false means that none of them
// took the id. Except for the timeline's own commands, a past moment shown is left first, so the
// command acts on the present.
bool CTavexView::OnCommand(unsigned id) {
    m_pArrowRun.reset();
    if (!CTimelineRecorder::IsTimelineCommand(id))
        m_pTimeline->ReturnToPresent();
    if (IsToolCommand(id)) {
        ToggleTool(id);
        return true;
    }
    switch (id) {
        case ID_SIMULATE:
            // A simulator left running under another tool is stopped, never doubled.
            if (GetSimulator() != nullptr) {
                StopSimulation();
            } else {
                StartSimulation();
            }
            return true;
        case ID_VIEW_ZOOM_IN:
        case ID_VIEW_ZOOM_OUT: {
            const CRect client = m_pWindow->GetClientRect();
            // A command brings no mouse point, so the middle of the window is what stays in place.
            ZoomBy(id == ID_VIEW_ZOOM_IN ? 1 : -1, {client.Width() / 2, client.Height() / 2});
            return true;
        }
        case ID_VIEW_ZOOM_ORIGINAL: {
            const CRect client = m_pWindow->GetClientRect();
            SetZoom(ZOOM_ORIGINAL, {client.Width() / 2, client.Height() / 2});
            return true;
        }
        case ID_VIEW_ZOOM_FIT:
            ZoomToFit();
            return true;
        case ID_VIEW_GRID:
            GetDocument()->SetGrid(!GetDocument()->GetGrid());
            Repaint();
            return true;
        default:
            break;
    }
    for (auto& target : m_targets) {
        if (target->OnCommand(id))
            return true;
    }
    return false;
}

bool CTavexView::OnUpdateCommand(unsigned id, bool* enabled, bool* checked) {
    if (IsToolCommand(id)) {
        *enabled = true;
        *checked = m_nMode == id;
        return true;
    }
    switch (id) {
        // The check follows the mode, not the simulator: with another tool chosen it is off even
        // while a simulator runs.
        case ID_SIMULATE:
            *enabled = true;
            *checked = m_nMode == ID_SIMULATE;
            return true;
        case ID_VIEW_GRID:
            *enabled = true;
            *checked = GetDocument()->GetGrid();
            return true;
        // Each zoom command is enabled only while it would change something: zooming in below the
        // last step, out above the first, original at any other zoom.
        case ID_VIEW_ZOOM_IN:
        case ID_VIEW_ZOOM_OUT:
        case ID_VIEW_ZOOM_ORIGINAL:
            *enabled = m_nZoom != (id == ID_VIEW_ZOOM_IN    ? ZOOM_STEPS[std::size(ZOOM_STEPS) - 1]
                                   : id == ID_VIEW_ZOOM_OUT ? ZOOM_STEPS[0]
                                                            : ZOOM_ORIGINAL);
            *checked = false;
            return true;
        case ID_VIEW_ZOOM_FIT:
            *enabled = true;
            *checked = false;
            return true;
        case ID_INDICATOR_SIMULATION:
            // The status pane shows while a simulator runs, whatever tool is chosen; while a
            // past moment is shown the review's pane says what the work area shows instead.
            *enabled = GetSimulator() != nullptr && !m_pTimeline->IsInPast();
            *checked = false;
            return true;
        default:
            break;
    }
    for (auto& target : m_targets) {
        if (target->OnUpdateCommand(id, enabled, checked))
            return true;
    }
    return false;
}

void CTavexView::AddCommandTarget(std::unique_ptr<CCommandTarget> target) {
    m_targets.push_back(std::move(target));
}
