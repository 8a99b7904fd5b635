/*
 * Gives circuit components their common behaviour: a frame with position, size and id, lists of
 * input and output ports, and child components forming a tree. Drawing and hit testing work from
 * the frame's rectangle and the ports' connection points. Ports and children are held by plain
 * pointers that the destructor deletes unless m_bSharedChildren is set. Ids come from one counter
 * at the root of the tree, so a component must hang under the right parent before it is given any.
 */
#include "model/component.h"

#include <algorithm>
#include <unordered_map>

#include "draw/buslook.h"
#include "draw/dc.h"
#include "model/hittest.h"
#include "model/idmap.h"
#include "model/inputport.h"
#include "model/outputport.h"

CComponent::CComponent(CComponent* parent, const CComponentFrame& frame, const std::string& id)
    : m_pFrame(frame), m_pParent(parent) {
    // Status and id are set after the frame is taken over, so the values passed in with `frame`
    // for these two do not count.
    m_pFrame->status = STATUS_COMPACT;
    m_pFrame->id = id;
}

// The lists are copied as pointers, so both components refer to the same ports and children. If
// both still list them when destroyed, one must have m_bSharedChildren set, or they are deleted
// twice.
CComponent::CComponent(const CComponent& src)
    : m_pFrame(*src.m_pFrame),
      m_pParent(src.m_pParent),
      m_children(src.m_children),
      m_inputs(src.m_inputs),
      m_outputs(src.m_outputs) {}

CComponent::~CComponent() {
    // The frame goes before the children; GetName checks for a missing frame and gives an empty
    // string from here on.
    m_pFrame.reset();
    // The flag covers the ports as well as the children: none of them is deleted.
    if (m_bSharedChildren)
        return;
    for (CInputPort* port : m_inputs) delete port;
    for (COutputPort* port : m_outputs) delete port;
    for (CComponent* child : m_children) delete child;
}

void CComponent::Draw(CDC* dc) {
    // The body comes first, because it would paint over the ports and their marks.
    DrawBody(dc);
    DrawPorts(dc);
}

void CComponent::DrawBody(CDC* dc) const {
    const CRect body = GetRect();
    CBrush oldBrush = dc->SelectBrush(CBrush{COLOR_GREY});
    dc->Rectangle(body.left, body.top, body.right, body.bottom);
    dc->DrawEdgeRaisedInner(body);
    dc->SelectBrush(oldBrush);
}

void CComponent::DrawPorts(CDC* dc, const char* markedInput) const {
    // False just for a port whose name equals markedInput; with a null markedInput it is true for
    // every port.
    const auto named = [markedInput](const CPort* port) {
        return markedInput == nullptr || !(port->m_strName == markedInput);
    };
    // A small red square marks every pin that is connected.
    auto mark = [dc](const CPort* port) {
        const CPoint p = port->GetConnectionPoint();
        dc->FillSolidRect(CRect{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, COLOR_RED);
    };
    // A pin linked across widths carries the larger orange mark instead.
    for (const CInputPort* port : m_inputs) {
        port->DrawPort(dc, named(port));
        // The width error is tested before the link, so a pin gets one mark at most.
        if (port->m_bWidthError)
            DrawWidthErrorMark(dc, port->GetConnectionPoint());
        else if (port->m_pLink)
            mark(port);
    }
    // Only inputs are marked so (a clock is an input); an output of that name keeps it.
    for (const COutputPort* port : m_outputs) {
        port->DrawPort(dc, true);
        if (port->m_bWidthError)
            DrawWidthErrorMark(dc, port->GetConnectionPoint());
        else if (!port->m_receivers.empty())
            mark(port);
    }
}

void CComponent::Simulate(CSimulator*) {}

bool CComponent::HitTest(CHitTest* hit) {
    const CRect body = GetRect();
    switch (hit->mode) {
        case HITMODE_POINT:
            if (!body.PtInRect(hit->x, hit->y))
                return false;
            hit->result = HIT_COMPONENT;
            hit->component = this;
            return true;
        case HITMODE_RECT:
            // Collects and goes on: the caller gathers every enclosed component.
            if (hit->rect.Intersect(body) == body) {
                hit->selected.push_back(this);
                hit->result = HIT_COMPONENT;
            }
            return false;
        case HITMODE_PORT: {
            auto test = [hit](CPort* port) {
                const CPoint p = port->GetConnectionPoint();
                // The point is stored in the port even when the test then misses; ports after the
                // first hit are not reached and keep their old values.
                port->m_x = p.x;
                port->m_y = p.y;
                if (!CRect{p.x - 6, p.y - 6, p.x + 6, p.y + 6}.PtInRect(hit->x, hit->y)) {
                    return false;
                }
                hit->port = port;
                hit->result = HIT_PORT;
                return true;
            };
            // Inputs are tried before outputs, so where two catch areas overlap the input wins.
            for (CInputPort* port : m_inputs) {
                if (test(port))
                    return true;
            }
            for (COutputPort* port : m_outputs) {
                if (test(port))
                    return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void CComponent::DrawHandles(CDC* dc) {
    const CComponentFrame& f = *m_pFrame;
    const int w2 = f.width / 2;
    const int h2 = f.height / 2;
    // The corners and the middles of the edges. Halves round down, so a width of 60 gives handles
    // at 0, 30 and 60 from the left.
    const CPoint handles[8] = {
        {f.x, f.y},
        {f.x + w2, f.y},
        {f.x + 2 * w2, f.y},
        {f.x, f.y + h2},
        {f.x + f.width, f.y + h2},
        {f.x, f.y + f.height},
        {f.x + w2, f.y + f.height},
        {f.x + 2 * w2, f.y + f.height},
    };
    for (const CPoint& h : handles) dc->Rectangle(h.x - 3, h.y - 3, h.x + 4, h.y + 4);
}

void CComponent::Offset(int dx, int dy) {
    m_pFrame->x += dx;
    m_pFrame->y += dy;
}

void CComponent::SetPosition(int x, int y) {
    m_pFrame->x = x;
    m_pFrame->y = y;
}

void CComponent::Activate() {}

CRect* CComponent::GetRect(CRect* rect) {
    *rect = GetRect();
    return rect;
}

CRect CComponent::GetPaintRect() {
    CRect rect;
    return *GetRect(&rect);
}

void CComponent::SetName(const std::string& name) {
    m_pFrame->name = name;
}

std::string CComponent::GetName() const {
    return m_pFrame ? std::string(m_pFrame->name) : std::string();
}

// The port joins the list that the destructor deletes. The frame is not refitted here;
// FitSizeToPorts does that.
void CComponent::AddInputPort() {
    m_inputs.push_back(new CInputPort(this, CPortLocation{SIDE_TOP, 0}, "a0"));
}

// Appends to `points` without clearing it, so one vector can gather the points of several
// components.
void CComponent::CollectConnectionPoints(std::vector<CConnectionPoint>& points) {
    for (CInputPort* port : m_inputs) {
        const CPoint p = port->GetConnectionPoint();
        points.push_back(CConnectionPoint{port, nullptr, p.x, p.y});
    }
    for (COutputPort* port : m_outputs) {
        const CPoint p = port->GetConnectionPoint();
        points.push_back(CConnectionPoint{port, nullptr, p.x, p.y});
    }
}

std::string CComponent::ToXml(CIdMap*, int) {
    return std::string();
}

// Replaces the ids of the component and its ports and enters each in the map under its new id;
// children are not visited. With the counter at 5, one output and two inputs, the component gets
// #5, the output #6 and the inputs #7 and #8, unless the root's own id is among them.
void CComponent::AssignIds(CIdMap* map) {
    m_pFrame->id = MakeId();
    for (COutputPort* port : m_outputs) {
        port->m_strId = MakeId();
        map->Add(port->m_strId, port);
    }
    for (CInputPort* port : m_inputs) {
        port->m_strId = MakeId();
        map->Add(port->m_strId, port);
    }
    map->Add(m_pFrame->id, this);
}

void CComponent::Rotate() {
    // Each port moves on by one side, 3 wrapping to 0, and keeps its index along that side.
    for (CInputPort* port : m_inputs) port->m_pLocation->side = (port->m_pLocation->side + 1) % 4;
    for (COutputPort* port : m_outputs) {
        port->m_pLocation->side = (port->m_pLocation->side + 1) % 4;
    }
    std::swap(m_pFrame->minWidth, m_pFrame->minHeight);
    m_pFrame->rotation = (m_pFrame->rotation + 1) % 4;
    // Has to come last: it computes width and height from the new sides and the swapped minimums.
    FitSizeToPorts();
}

unsigned CComponent::GetCommandId() const {
    // Zero is none of the ids in commandids.h, so it stands for no insert command.
    return 0;
}

ComponentKind CComponent::GetKind() const {
    return ComponentKind::OTHER;
}

// Width follows the highest port index on top or bottom, height the highest on left or right; gaps
// between indices count too. A highest index of 3 on top gives (3 + 2) * 10 = 50, or minWidth if
// that is larger. Without ports the result is 20 or the minimum.
void CComponent::FitSizeToPorts() {
    int tb = 0;
    int lr = 0;
    auto account = [&tb, &lr](const CPort* port) {
        const CPortLocation& loc = *port->m_pLocation;
        int& highest = (loc.side == SIDE_TOP || loc.side == SIDE_BOTTOM) ? tb : lr;
        highest = std::max(highest, loc.index);
    };
    for (const CInputPort* port : m_inputs) account(port);
    for (const COutputPort* port : m_outputs) account(port);
    m_pFrame->width = std::max((tb + 2) * 10, m_pFrame->minWidth);
    m_pFrame->height = std::max((lr + 2) * 10, m_pFrame->minHeight);
}

CPoint CComponent::GetPosition() const {
    return {m_pFrame->x, m_pFrame->y};
}

CSize CComponent::GetSize() const {
    return {m_pFrame->width, m_pFrame->height};
}

CRect CComponent::GetRect() const {
    const CComponentFrame& f = *m_pFrame;
    return {f.x, f.y, f.x + f.width, f.y + f.height};
}

CComponent* CComponent::GetRoot() {
    CComponent* c = this;
    while (c->m_pParent) c = c->m_pParent;
    return c;
}

// The child's m_pParent is left as it is. It must lead up to this tree, since GetRoot and MakeId
// follow it, not the child lists.
void CComponent::AddChild(CComponent* child) {
    m_children.push_back(child);
}

void CComponent::AddChildren(const std::vector<CComponent*>& children) {
    m_children.insert(m_children.end(), children.begin(), children.end());
}

// Takes the child out of the list without deleting it, so the caller has to see to it from then
// on; null if it is not a direct child.
CComponent* CComponent::RemoveChild(CComponent* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return nullptr;
    m_children.erase(it);
    return child;
}

void CComponent::RemoveChildren(const std::vector<CComponent*>& children) {
    if (children.empty())
        return;
    // Each listed occurrence takes out one node, the first left, as RemoveChild would.
    std::unordered_map<const CComponent*, std::size_t> pending;
    pending.reserve(children.size());
    for (const CComponent* child : children) ++pending[child];
    std::size_t kept = 0;
    for (CComponent* child : m_children) {
        auto it = pending.find(child);
        if (it != pending.end() && it->second > 0) {
            --it->second;
            continue;
        }
        // `kept` never runs ahead of the loop, so writing here cannot overwrite a child not yet
        // looked at.
        m_children[kept++] = child;
    }
    m_children.resize(kept);
}

bool CComponent::HasChild(const CComponent* child) const {
    return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

std::string CComponent::MakeId() {
    CComponent* root = GetRoot();
    // The root is written with the id it was read with; no id made here may repeat it.
    std::string id;
    do {
        // The counter moves on even when the id is rejected: with the root's id "#4" and the
        // counter at 4, "#4" is skipped, "#5" is returned and the counter stands at 6.
        id = "#" + std::to_string(root->m_nNextId++);
    } while (id == root->m_pFrame->id);
    return id;
}
