/*
 * Lets a circuit act either as one closed box or as the sum of its children, decided by the
 * frame's status. Compact sends drawing, hit tests, moves and rectangles to the box or the base
 * class, visible sends them to the children, and a hidden circuit neither draws nor reacts.
 * Simulation, ids and text output go through the children whatever the status. Pack turns the pins
 * among the children into outer ports; Repack discards those ports and packs anew, while
 * TakePinWidths only brings their widths up to date. StepInto hides the parent, and Repack shows
 * it again.
 */
#include "components/complexcomponent.h"

#include "components/circuitreader.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "model/hittest.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

CComplexComponent::CComplexComponent(CComponent* parent, const CComponentFrame& frame,
                                     const std::string& id)
    : CComponent(parent, frame, id) {
    m_pFrame->status = parent == nullptr ? STATUS_VISIBLE : STATUS_COMPACT;
}

CComplexComponent::CComplexComponent(CCircuitReader* reader, CComponent* parent)
    : CComponent(parent, CComponentFrame(), std::string()) {
    *m_pFrame = reader->ReadFrame();
    reader->Register(m_pFrame->id, this);
    m_pFrame->status = parent == nullptr ? STATUS_VISIBLE : STATUS_COMPACT;
    // Children are appended in text order, which later decides the order of drawing, hit testing
    // and evaluation. A null from ReadChild is not appended.
    reader->ReadContent(this, {}, [this, reader] {
        if (CComponent* child = reader->ReadChild(this)) {
            m_children.push_back(child);
        }
    });
    m_pFrame->minWidth = m_pFrame->width;
    m_pFrame->minHeight = m_pFrame->height;
}

std::string CComplexComponent::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = "complex";
    return ComponentToXml(this, map, depth, element, [this, depth](CIdMap* ids) {
        std::string text;
        for (CComponent* child : m_children) {
            text += child->ToXml(ids, depth + 1);
        }
        return text;
    });
}

void CComplexComponent::Simulate(CSimulator* sim) {
    // The fixed seed lets a run draw the same random numbers again. A nested IC is a child like
    // any other, so it seeds once more, and the children after it go on from that sequence.
    sim->SeedRandom(1);
    for (CComponent* child : m_children) {
        child->Simulate(sim);
    }
}

void CComplexComponent::Draw(CDC* dc) {
    switch (m_pFrame->status) {
        case STATUS_COMPACT:
            DrawBox(dc);
            break;
        case STATUS_VISIBLE:
            for (CComponent* child : m_children) {
                child->Draw(dc);
            }
            break;
        default:
            break;
    }
}

// Adds letters until text and dots no longer fit the room, and keeps the letter that went over;
// the width of a W held back from the body makes space for it. With a body of 60, a W of 12, dots
// of 9 and letters of 8, the room is 48: five letters make 40, 40 + 9 is 49, and the loop ends.
// The result is 49 wide, within the 60.
std::string CComplexComponent::FittedName(CDC* dc) const {
    const std::string& name = m_pFrame->name;
    int width = m_pFrame->width;
    if (dc->GetTextExtent(name).cx <= width) {
        return name;
    }
    int room = width - dc->GetTextExtent("W").cx;
    int dots = dc->GetTextExtent("...").cx;
    if (dots > room) {
        return "...";
    }
    std::string text;
    for (char c : name) {
        text += c;
        if (dc->GetTextExtent(text).cx + dots > room) {
            break;
        }
    }
    return text + "...";
}

void CComplexComponent::DrawBox(CDC* dc) {
    // The name lies between the grey body and the external ports with their marks.
    DrawBody(dc);
    const CRect body = GetRect();

    // The font has to be set before FittedName, which measures the name in it.
    CTextState state(dc, CFont{"Arial", 12, 0, false});
    std::string text = FittedName(dc);
    // Grey one unit down and right, then white in place: an embossed name.
    COLORREF oldColor = dc->SetTextColor(RGB(128, 128, 128));
    dc->DrawTextCentered({body.left + 1, body.top + 1, body.right + 1, body.bottom + 1}, text);
    dc->SetTextColor(COLOR_WHITE);
    dc->DrawTextCentered(body, text);
    dc->SetTextColor(oldColor);
    DrawPorts(dc);
}

bool CComplexComponent::HitTest(CHitTest* hit) {
    switch (m_pFrame->status) {
        case STATUS_COMPACT:
            return CComponent::HitTest(hit);
        case STATUS_VISIBLE:
            // Last drawn is on top, so it is found first.
            for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
                if ((*it)->HitTest(hit)) {
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

void CComplexComponent::DrawHandles(CDC* dc) {
    if (m_pFrame->status == STATUS_COMPACT) {
        CComponent::DrawHandles(dc);
    } else if (m_pFrame->status == STATUS_VISIBLE) {
        for (CComponent* child : m_children) {
            child->DrawHandles(dc);
        }
    }
}

// An open circuit moves its children and leaves its own frame alone, which holds its place as a
// closed IC in the parent.
void CComplexComponent::Offset(int dx, int dy) {
    if (m_pFrame->status == STATUS_COMPACT) {
        CComponent::Offset(dx, dy);
    } else if (m_pFrame->status == STATUS_VISIBLE) {
        for (CComponent* child : m_children) {
            child->Offset(dx, dy);
        }
    }
}

void CComplexComponent::SetPosition(int x, int y) {
    if (m_pFrame->status == STATUS_COMPACT) {
        CComponent::SetPosition(x, y);
    } else if (m_pFrame->status == STATUS_VISIBLE) {
        for (CComponent* child : m_children) {
            child->SetPosition(x, y);
        }
    }
}

CRect* CComplexComponent::GetRect(CRect* rect) {
    if (m_pFrame->status == STATUS_COMPACT) {
        return CComponent::GetRect(rect);
    }
    CRect bounds;
    if (m_pFrame->status == STATUS_VISIBLE) {
        for (CComponent* child : m_children) {
            CRect r;
            bounds = bounds.Union(*child->GetRect(&r));
        }
    }
    *rect = bounds;
    return rect;
}

// As GetRect, with each child's paint rectangle.
CRect CComplexComponent::GetPaintRect() {
    if (m_pFrame->status == STATUS_COMPACT) {
        return CComponent::GetPaintRect();
    }
    CRect bounds;
    if (m_pFrame->status == STATUS_VISIBLE) {
        for (CComponent* child : m_children) {
            bounds = bounds.Union(child->GetPaintRect());
        }
    }
    return bounds;
}

void CComplexComponent::CollectConnectionPoints(std::vector<CConnectionPoint>& points) {
    if (m_pFrame->status == STATUS_COMPACT) {
        CComponent::CollectConnectionPoints(points);
    } else if (m_pFrame->status == STATUS_VISIBLE) {
        for (CComponent* child : m_children) {
            child->CollectConnectionPoints(points);
        }
    }
}

void CComplexComponent::AssignIds(CIdMap* map) {
    // The outermost circuit takes no id here. Children are visited even in a closed IC, so its
    // inner parts are reached as well.
    if (m_pParent != nullptr) {
        CComponent::AssignIds(map);
    }
    for (CComponent* child : m_children) {
        child->AssignIds(map);
    }
}

bool CComplexComponent::CanPack() const {
    bool input = false;
    bool output = false;
    for (const CComponent* child : m_children) {
        const ComponentKind kind = child->GetKind();
        input = input || kind == ComponentKind::INPUT_PIN;
        output = output || kind == ComponentKind::OUTPUT_PIN;
    }
    return input && output;
}

// Ports are numbered per side in child order: pins in the order input, output, input give left 0,
// right 0 and left 1. Reordering the pins therefore moves the outer ports. Existing ports are not
// cleared here; Repack does that before it calls.
void CComplexComponent::Pack(CComponent* newParent) {
    int inputs = 0;
    int outputs = 0;
    for (CComponent* child : m_children) {
        auto* pin = KindCast<CIoDevice>(child);
        if (pin == nullptr) {
            continue;
        }
        if (pin->GetKind() == ComponentKind::INPUT_PIN) {
            auto* port = new CInputPort(this, {SIDE_LEFT, inputs++}, "e0");
            m_inputs.push_back(port);
            pin->m_pIcInput = port;
            port->m_strName = pin->GetName();
            if (pin->GetBusWidth() > 1)
                port->SetWidth(pin->GetBusWidth());
        } else if (pin->GetKind() == ComponentKind::OUTPUT_PIN) {
            auto* port = new COutputPort(this, {SIDE_RIGHT, outputs++}, "a0");
            m_outputs.push_back(port);
            pin->m_pIcOutput = port;
            port->m_strName = pin->GetName();
            if (pin->GetBusWidth() > 1)
                port->SetWidth(pin->GetBusWidth());
        }
    }
    // With both minimums at 0 the first fit takes the size from the ports alone, and the height it
    // gives becomes the minimum height. The second fit then applies the minimum width of 60.
    m_pFrame->minWidth = 0;
    m_pFrame->minHeight = 0;
    FitSizeToPorts();
    m_pFrame->minWidth = 60;
    m_pFrame->minHeight = m_pFrame->height;
    FitSizeToPorts();
    m_pFrame->status = STATUS_COMPACT;
    m_pParent = newParent;
}

CComponent* CComplexComponent::Repack() {
    // Nothing outside may keep pointing at the ports about to go; the caller's rebuild
    // links the outer wires to the new ones.
    if (m_pParent != nullptr) {
        for (CComponent* sibling : m_pParent->m_children) {
            for (CInputPort* in : sibling->m_inputs) {
                // The owner is read through the port, so this must come before the ports are
                // deleted below.
                if (in->m_pLink != nullptr && in->m_pLink->m_pOwner == this) {
                    in->m_pLink = nullptr;
                }
            }
        }
    }
    for (CInputPort* in : m_inputs) {
        delete in;
    }
    m_inputs.clear();
    for (COutputPort* out : m_outputs) {
        delete out;
    }
    m_outputs.clear();

    // Until Pack has run, the pins inside still point at deleted ports; it gives each of them a
    // new one.
    Pack(m_pParent);
    if (m_pParent != nullptr) {
        m_pParent->m_pFrame->status = STATUS_VISIBLE;
    }
    // Pack lays the ports out for an unturned IC. Starting again from 0 and turning as often as
    // before, three calls for a rotation of 3, brings ports and rotation back into step.
    int turns = m_pFrame->rotation;
    m_pFrame->rotation = 0;
    for (int i = 0; i < turns; ++i) {
        Rotate();
    }
    return m_pParent;
}

bool CComplexComponent::TakePinWidths() {
    bool changed = false;
    auto take = [&changed](CPort* port, int width) {
        if (port != nullptr && port->m_nWidth != width) {
            port->SetWidth(width);
            changed = true;
        }
    };
    for (CComponent* child : m_children) {
        auto* pin = KindCast<CIoDevice>(child);
        if (pin == nullptr)
            continue;
        // Only ports this IC owns: a pin copied in from elsewhere is no pin of it yet.
        if (pin->GetKind() == ComponentKind::INPUT_PIN && pin->m_pIcInput != nullptr &&
            pin->m_pIcInput->m_pOwner == this)
            take(pin->m_pIcInput, pin->GetBusWidth());
        if (pin->GetKind() == ComponentKind::OUTPUT_PIN && pin->m_pIcOutput != nullptr &&
            pin->m_pIcOutput->m_pOwner == this)
            take(pin->m_pIcOutput, pin->GetBusWidth());
    }
    // Done once after all pins, and only if a width differed: a second call with unchanged pins
    // returns false and rebuilds nothing.
    if (changed && m_pParent != nullptr) {
        // The parent links to the outer ports while it is shown and this IC is closed.
        const int status = m_pFrame->status;
        const int parentStatus = m_pParent->m_pFrame->status;
        // Both statuses are set as they would be after leaving the IC, just for the rebuild, and
        // put back afterwards so that an open IC stays open.
        m_pFrame->status = STATUS_COMPACT;
        m_pParent->m_pFrame->status = STATUS_VISIBLE;
        RebuildConnections(m_pParent);
        m_pFrame->status = status;
        m_pParent->m_pFrame->status = parentStatus;
    }
    return changed;
}

// A hidden parent draws no children, so drawing and hit tests must then start at the returned IC.
// Only the direct parent is hidden here.
CComplexComponent* CComplexComponent::StepInto() {
    if (m_pParent != nullptr) {
        m_pParent->m_pFrame->status = STATUS_INVISIBLE;
    }
    m_pFrame->status = STATUS_VISIBLE;
    return this;
}
