#include "editor/tavexview.h"

#include <algorithm>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "document/simulationclick.h"
#include "document/tavexdoc.h"
#include "draw/offscreendc.h"
#include "editor/editcommands.h"
#include "editor/iccommands.h"
#include "editor/timelinerecorder.h"
#include "editor/viewpainter.h"
#include "editor/viewtools.h"
#include "editor/viewwindow.h"
#include "model/hittest.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

// The device rectangle a line from a to b touches.
CRect LineBounds(CPoint a, CPoint b) {
    return CRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                 std::max(a.y, b.y) + 1};
}

}  // namespace

int SnapToGrid(int v) {
    double scaled = v * 0.1;
    scaled += scaled >= 0 ? 0.5 : -0.5;
    return GRID_PITCH * static_cast<int>(scaled);
}

struct CTavexView::Hit {
    CPoint logical;
    CPoint snapped;
    CHitTest test;

    CComponent* Component() const {
        return test.result == HIT_COMPONENT ? test.component : nullptr;
    }
};

CTavexView::CTavexView(CViewWindow* window)
    : m_pWindow(window), m_levelIndex(CViewPainter::CULL_MARGIN) {
    // Components the document or its history destroy take their pending events along.
    GetDocument()->SetBeforeDestroy([this](const std::vector<CComponent*>& doomed) {
        m_levelIndex.Invalidate();
        DiscardEventsOf(m_pSimulator, doomed);
        m_pTimeline->Forget(doomed);
    });
    AddCommandTarget(std::make_unique<CEditCommands>(this));
    AddCommandTarget(std::make_unique<CIcCommands>(this));
    auto timeline = std::make_unique<CTimelineRecorder>(this);
    m_pTimeline = timeline.get();
    AddCommandTarget(std::move(timeline));
}

CTavexView::~CTavexView() {
    GetDocument()->SetBeforeDestroy(nullptr);
    delete m_pSelection;
    delete m_pSimulator;
}

CTavexDoc* CTavexView::GetDocument() const {
    return m_pWindow->GetDocument();
}

CComplexComponent* CTavexView::GetLevel() const {
    return GetDocument()->GetCurrentLevel();
}

CEditHistory* CTavexView::GetHistory() const {
    return GetDocument()->GetHistory();
}

CPoint CTavexView::ToLogical(CPoint device) const {
    return {device.x + m_ptOrigin.x, device.y + m_ptOrigin.y};
}

CPoint CTavexView::ToDevice(CPoint logical) const {
    return {logical.x - m_ptOrigin.x, logical.y - m_ptOrigin.y};
}

CTavexView::Hit CTavexView::HitAt(CPoint device) const {
    CPoint logical = ToLogical(device);
    Hit hit{
        logical, {SnapToGrid(logical.x), SnapToGrid(logical.y)}, CHitTest(logical.x, logical.y)};
    GetLevel()->HitTest(&hit.test);
    return hit;
}

void CTavexView::OnInitialUpdate() {
    m_ptOrigin = {};
    m_levelIndex.Invalidate();
    DropSelection();
    m_pTimeline->Reset();
    Repaint();
}

// ---- selection ----

CComplexComponent* CTavexView::EnsureSelection() {
    if (m_pSelection == nullptr) {
        m_pSelection = new CComplexComponent(nullptr, CComponentFrame(0, 0), "Selection");
        m_pSelection->m_bSharedChildren = true;
    }
    return m_pSelection;
}

void CTavexView::DropSelection() {
    delete m_pSelection;
    m_pSelection = nullptr;
}

void CTavexView::SetSelection(CComplexComponent* group) {
    DropSelection();
    group->m_bSharedChildren = true;
    m_pSelection = group;
}

void CTavexView::PruneSelection() {
    if (m_pSelection == nullptr)
        return;
    CComplexComponent* level = GetLevel();
    std::erase_if(m_pSelection->m_children, [level](CComponent* c) { return !level->HasChild(c); });
}

// ---- edits ----

void CTavexView::RecordAction(CEditAction* action) {
    GetHistory()->Record(action);
    GetDocument()->SetModifiedFlag(true);
    RebuildConnections();
    Repaint();
}

void CTavexView::RebuildConnections() {
    ::RebuildConnections(GetLevel());
    m_levelIndex.Invalidate();
    m_pTimeline->OnCircuitChanged();
}

void CTavexView::Repaint() {
    m_pWindow->Invalidate(nullptr, false);
}

// ---- mouse ----

void CTavexView::OnLButtonDown(unsigned flags, CPoint point) {
    // A click into a past moment shown goes on in the present.
    m_pTimeline->ReturnToPresent();
    Hit hit = HitAt(point);
    const CPoint p = hit.snapped;
    CComponent* component = hit.Component();
    CEditAction* action = nullptr;

    if (m_nMode == 0) {
        PressIdle(flags, hit);
    } else if (const CInsertTool* tool = FindInsertTool(m_nMode)) {
        action = tool->make(tool->kind, p);
    } else {
        switch (m_nMode) {
            case ID_TOOL_DELETE:
                if (component != nullptr) {
                    action = CEditAction::Delete(component);
                    if (m_pSelection != nullptr)
                        m_pSelection->RemoveChild(component);
                }
                break;
            case ID_TOOL_NEGATION: {
                CHitTest portTest(p.x, p.y);
                portTest.mode = HITMODE_PORT;
                GetLevel()->HitTest(&portTest);
                if (portTest.result == HIT_PORT) {
                    portTest.port->m_bNegated = !portTest.port->m_bNegated;
                    Repaint();
                }
                break;
            }
            case ID_TOOL_ROTATE:
                RotateComponent(component);
                break;
            case ID_SIMULATE:
                ClickSimulating(component);
                break;
            case ID_TOOL_PAN:
                m_ptPress = ToDevice(p);
                m_pWindow->SetCursor(IDC_CURSOR_PANNING);
                m_nMode = STATE_PANNING;
                m_pWindow->CaptureMouse();
                break;
            case ID_TOOL_WIRE:
                m_ptWireStart = m_ptWireEnd = p;
                m_nMode = STATE_DRAWING_WIRE;
                break;
            default:
                break;
        }
    }
    if (action != nullptr)
        RecordAction(action);
    m_pWindow->CommandStateChanged();
}

void CTavexView::PressIdle(unsigned flags, const Hit& hit) {
    const bool shift = (flags & MK_SHIFT) != 0;
    if (CComponent* component = hit.Component()) {
        if (shift) {
            CComplexComponent* group = EnsureSelection();
            if (group->RemoveChild(component) == nullptr)
                group->AddChild(component);
        } else {
            if (m_pSelection != nullptr && !m_pSelection->HasChild(component))
                DropSelection();
            if (m_pSelection == nullptr)
                EnsureSelection()->AddChild(component);
        }
        Repaint();
    } else if (!shift) {
        DropSelection();
        Repaint();
    }

    if (m_pSelection != nullptr) {
        m_ptLastMove = hit.snapped;
        m_nMode = STATE_PRESSED_ON_SELECTION;
    } else {
        m_rcRubber = {};
        m_ptRubberAnchor = ToDevice(hit.snapped);
        m_nMode = STATE_RUBBER_BAND;
        m_pWindow->CaptureMouse();
    }
}

void CTavexView::OnMouseMove(unsigned /*flags*/, CPoint point) {
    if (m_nMode == STATE_RUBBER_BAND) {
        InvalidateFeedback();
        m_rcRubber = CRect{m_ptRubberAnchor.x, m_ptRubberAnchor.y, point.x, point.y}.Normalized();
        InvalidateFeedback();
    }

    Hit hit = HitAt(point);
    CPoint p = hit.snapped;

    if (m_nMode == STATE_PANNING) {
        CPoint device = ToDevice(p);
        if (device == m_ptPress)
            return;
        m_ptOrigin.x += m_ptPress.x - device.x;
        m_ptOrigin.y += m_ptPress.y - device.y;
        m_ptPress = device;
        Repaint();
        return;
    }

    if (m_nMode == STATE_DRAWING_WIRE && p != m_ptWireEnd) {
        // Wires run along the dominant axis; a tie gives a vertical segment.
        if (std::abs(p.x - m_ptWireStart.x) > std::abs(p.y - m_ptWireStart.y)) {
            p.y = m_ptWireStart.y;
        } else {
            p.x = m_ptWireStart.x;
        }
        InvalidateFeedback();
        m_ptWireEnd = p;
        InvalidateFeedback();
    }

    if (m_nMode == STATE_DRAWING_WIRE || m_nMode == ID_TOOL_WIRE) {
        // A point test never reports ports, so the port cursor has its own port test.
        CHitTest portTest(hit.logical.x, hit.logical.y);
        portTest.mode = HITMODE_PORT;
        GetLevel()->HitTest(&portTest);
        if (portTest.result == HIT_PORT) {
            m_pWindow->SetCursor(IDC_CURSOR_PORT);
        } else if (hit.test.piece != nullptr) {
            m_pWindow->SetCursor(IDC_CURSOR_WIRE);
        }
    }

    if (m_nMode == STATE_PRESSED_ON_SELECTION && p != m_ptLastMove) {
        m_ptPress = m_ptLastMove;
        m_nMode = STATE_MOVING_SELECTION;
    }
    if (m_nMode == STATE_MOVING_SELECTION && p != m_ptLastMove) {
        m_pSelection->Offset(p.x - m_ptLastMove.x, p.y - m_ptLastMove.y);
        m_ptLastMove = p;
        RebuildConnections();
        Repaint();
    }

    // Moving the mouse makes the simulation run faster; a past moment shown stands still.
    if (m_nMode == ID_SIMULATE && m_pSimulator != nullptr && !m_pTimeline->IsInPast()) {
        m_pSimulator->Advance();
        m_pSimulator->Deliver();
        m_pTimeline->OnSimulationStepped(*m_pSimulator);
    }
}

void CTavexView::OnLButtonUp(unsigned flags, CPoint point) {
    if (m_nMode == STATE_RUBBER_BAND)
        ReleaseRubberBand(flags);

    Hit hit = HitAt(point);
    const CPoint p = hit.snapped;

    if (m_nMode == ID_TOOL_PAN) {
        // Released without a pan in progress: the second release of a double click.
        m_nMode = 0;
        m_pWindow->SetCursor(IDC_ARROW);
    } else if (m_nMode == STATE_PANNING) {
        m_nMode = ID_TOOL_PAN;
        m_pWindow->ReleaseMouse();
    }

    if (m_nMode == STATE_DRAWING_WIRE)
        ReleaseWire();

    if (m_nMode == STATE_PRESSED_ON_SELECTION) {
        m_nMode = 0;
    } else if (m_nMode == STATE_MOVING_SELECTION) {
        m_nMode = 0;
        m_pSelection->Offset(p.x - m_ptLastMove.x, p.y - m_ptLastMove.y);
        m_ptLastMove = p;
        RecordAction(CEditAction::MoveGroup(m_pSelection, m_ptPress.x - p.x, m_ptPress.y - p.y));
    }
    m_pWindow->CommandStateChanged();
}

void CTavexView::ReleaseRubberBand(unsigned flags) {
    m_nMode = 0;
    m_pWindow->ReleaseMouse();
    InvalidateFeedback();
    CPoint topLeft = ToLogical({m_rcRubber.left, m_rcRubber.top});
    CPoint bottomRight = ToLogical({m_rcRubber.right, m_rcRubber.bottom});
    CHitTest test(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    GetLevel()->HitTest(&test);
    if ((flags & MK_SHIFT) == 0)
        DropSelection();
    CComplexComponent* group = EnsureSelection();
    group->AddChildren(test.selected);
    if (group->m_children.empty())
        DropSelection();
    m_rcRubber = {};
    Repaint();
}

void CTavexView::ReleaseWire() {
    m_nMode = ID_TOOL_WIRE;
    InvalidateFeedback();
    const CPoint s = m_ptWireStart;
    const CPoint e = m_ptWireEnd;
    if (s == e)
        return;

    CHitTest atStart(s.x, s.y);
    CHitTest atEnd(e.x, e.y);
    GetLevel()->HitTest(&atStart);
    GetLevel()->HitTest(&atEnd);
    // A piece is only ever reported together with the wire that holds it.
    CWire* startWire = atStart.piece ? static_cast<CWire*>(atStart.component) : nullptr;
    CWire* endWire = atEnd.piece ? static_cast<CWire*>(atEnd.component) : nullptr;

    CEditAction* action = nullptr;
    if (atStart.result == HIT_NOTHING && atEnd.result == HIT_NOTHING) {
        action = CEditAction::NewWire(s, e);
    } else if (endWire != nullptr && startWire == nullptr) {
        action = CEditAction::ExtendWire(endWire, s, e);
    } else if (startWire != nullptr && endWire == nullptr) {
        action = CEditAction::ExtendWire(startWire, s, e);
    } else if (startWire != nullptr && endWire != nullptr && startWire != endWire) {
        action = CEditAction::JoinWires(startWire, endWire, s, e);
    }
    if (action == nullptr)
        return;
    RecordAction(action);
    // Joined wires leave the level; the selection must not keep them.
    PruneSelection();
}

// Not recorded in the history: turning is a property change, like a negation point.
void CTavexView::RotateComponent(CComponent* component) {
    if (component == nullptr)
        return;
    component->Rotate();
    RebuildConnections();
    Repaint();
}

void CTavexView::OnLButtonDblClk(unsigned /*flags*/, CPoint point) {
    Hit hit = HitAt(point);
    CComponent* component = hit.Component();
    switch (m_nMode) {
        case ID_TOOL_ROTATE:
            RotateComponent(component);
            break;
        case ID_SIMULATE:
            ClickSimulating(component);
            break;
        case 0:
            if (component != nullptr)
                DoubleClickIdle(component);
            break;
        default:
            break;
    }
    m_pWindow->CommandStateChanged();
}

void CTavexView::DoubleClickIdle(CComponent* component) {
    std::string text = component->GetName();
    switch (component->GetCommandId()) {
        case ID_INSERT_INPUT_PIN:
        case ID_INSERT_OUTPUT_PIN:
            if (m_pWindow->RunPinNameDialog(text))
                component->SetName(text);
            break;
        case ID_INSERT_LABEL:
            if (m_pWindow->RunLabelDialog(text))
                component->SetName(text);
            break;
        case ID_IC_LEAVE:
            StepInto(component);
            break;
        case ID_INSERT_CLOCK:
            m_pWindow->RunClockDialog(static_cast<CIoDevice*>(component));
            break;
        case ID_INSERT_SHIFT_REGISTER:
            m_pWindow->RunShiftRegisterEditor(static_cast<CSequentialDevice*>(component));
            break;
        case ID_INSERT_RAM:
            m_pWindow->RunRamEditor(static_cast<CSequentialDevice*>(component));
            break;
        default:
            return;
    }
    Repaint();
}

void CTavexView::StepInto(CComponent* ic) {
    GetDocument()->StepInto(static_cast<CComplexComponent*>(ic));
    DropSelection();
}

void CTavexView::ClickSimulating(CComponent* component) {
    if (component == nullptr)
        return;
    ClickWhileSimulating(component, m_pSimulator);
    if (m_pSimulator != nullptr) {
        m_pTimeline->OnSimulationClicked(component, *m_pSimulator);
    }
    Repaint();
}

void CTavexView::OnRButtonDown(unsigned /*flags*/, CPoint /*point*/) {
    AbandonDrag();
    if (m_nMode == ID_SIMULATE)
        StopSimulation();
    m_nMode = 0;
    m_pWindow->CommandStateChanged();
}

void CTavexView::AbandonDrag() {
    switch (m_nMode) {
        case STATE_RUBBER_BAND:
        case STATE_PANNING:
            m_pWindow->ReleaseMouse();
            m_pWindow->SetCursor(IDC_ARROW);
            break;
        case STATE_DRAWING_WIRE:
            break;
        default:
            return;
    }
    InvalidateFeedback();
}

bool CTavexView::OnSetCursor() {
    if (m_nMode != ID_TOOL_PAN)
        return false;
    m_pWindow->SetCursor(IDC_CURSOR_PAN);
    return true;
}

void CTavexView::InvalidateFeedback() {
    CRect area;
    if (m_nMode == STATE_RUBBER_BAND) {
        area = m_rcRubber;
        area.right += 1;
        area.bottom += 1;
    } else if (m_nMode == STATE_DRAWING_WIRE || m_nMode == ID_TOOL_WIRE) {
        area = LineBounds(ToDevice(m_ptWireStart), ToDevice(m_ptWireEnd));
    } else {
        return;
    }
    m_pWindow->Invalidate(&area, false);
}

// ---- simulation ----

void CTavexView::StartSimulation() {
    AbandonDrag();
    delete m_pSimulator;
    m_pSimulator = new CSimulator();
    m_nMode = ID_SIMULATE;
    m_pWindow->StartTimer(SIM_TIMER_ID, SIM_TIMER_PERIOD);
    GetLevel()->Simulate(m_pSimulator);
    m_pTimeline->OnSimulationStarted(*m_pSimulator);
}

void CTavexView::StopSimulation() {
    m_pTimeline->OnSimulationStopped();
    m_nMode = 0;
    delete m_pSimulator;
    m_pSimulator = nullptr;
    m_pWindow->KillTimer(SIM_TIMER_ID);
}

void CTavexView::OnTimer(int id) {
    if (id != SIM_TIMER_ID || m_pSimulator == nullptr || m_pTimeline->IsInPast())
        return;
    bool delivered = false;
    for (int i = 0; i < SIM_TICKS_PER_TIMER; ++i) {
        m_pSimulator->Advance();
        delivered = m_pSimulator->Deliver() || delivered;
        m_pTimeline->OnSimulationStepped(*m_pSimulator);
    }
    if (delivered)
        Repaint();
}

// ---- painting ----

void CTavexView::OnDraw(CDC* target, COffscreenSurface* surface) {
    COffscreenDC dc(target, surface);
    CViewPainter::Feedback feedback;
    if (m_nMode == STATE_RUBBER_BAND) {
        CPoint topLeft = ToLogical({m_rcRubber.left, m_rcRubber.top});
        feedback.frame = CRect{topLeft.x, topLeft.y, topLeft.x + m_rcRubber.Width(),
                               topLeft.y + m_rcRubber.Height()};
    } else if (m_nMode == STATE_DRAWING_WIRE) {
        feedback.lineFrom = m_ptWireStart;
        feedback.lineTo = m_ptWireEnd;
    }
    CViewPainter::Paint(&dc, GetLevel(), m_pSelection, GetDocument()->GetGrid(), feedback,
                        &m_levelIndex);
}

// ---- commands ----

void CTavexView::ToggleTool(unsigned id) {
    AbandonDrag();
    m_nMode = m_nMode == id ? 0 : id;
}

bool CTavexView::OnCommand(unsigned id) {
    if (!CTimelineRecorder::IsTimelineCommand(id))
        m_pTimeline->ReturnToPresent();
    if (IsToolCommand(id)) {
        ToggleTool(id);
        return true;
    }
    switch (id) {
        case ID_SIMULATE:
            if (m_nMode == ID_SIMULATE) {
                StopSimulation();
            } else {
                StartSimulation();
            }
            return true;
        case ID_VIEW_GRID:
            GetDocument()->SetGrid(!GetDocument()->GetGrid());
            Repaint();
            return true;
        case ID_IC_LEAVE:
            if (!GetDocument()->CanLeaveIc())
                return true;
            DropSelection();
            GetDocument()->LeaveIc();
            RebuildConnections();
            Repaint();
            return true;
        case ID_IC_PACK:
            if (!GetDocument()->CanPackIc())
                return true;
            DropSelection();
            GetDocument()->PackIc();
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
        *checked = m_nMode == id || (id == ID_TOOL_PAN && m_nMode == STATE_PANNING);
        return true;
    }
    switch (id) {
        case ID_SIMULATE:
            *enabled = true;
            *checked = m_nMode == ID_SIMULATE;
            return true;
        case ID_VIEW_GRID:
            *enabled = true;
            *checked = GetDocument()->GetGrid();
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
