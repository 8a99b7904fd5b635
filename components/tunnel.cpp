/*
 * Carries a net's value between tunnels of one name under the same parent. Simulate has FindFeeds
 * work out once which siblings to serve, takes the value from its own input or puts it together
 * from the bits of several sources, and hands it to each feed's Give. Give remembers the value,
 * merges it with what other ends drive on that net and sends a changed result through the output
 * port. Code that alters the links has to renew m_feeds, m_sources and m_drives, because Simulate
 * goes by m_bFeedsFound and does not search again.
 */
#include "components/tunnel.h"

#include "components/circuitreader.h"
#include "components/wiringresolver.h"
#include "draw/dc.h"
#include "draw/textstate.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

namespace {

const CFont kNameFont{"Arial", 8, 0, false};

}  // namespace

CTunnel::CTunnel(CComponent* parent, const CComponentFrame& frame, const std::string& id)
    : CComponent(parent, frame, id) {
    m_pFrame->name = "A";
    CreatePorts();
    m_pFrame->minWidth = 30;
    FitSizeToPorts();
}

CTunnel::CTunnel(CComponent* parent, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), std::string()) {
    *m_pFrame = reader->ReadFrame();
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this);
    // One pair of ports at one place; a file that says otherwise gets a fresh pair.
    const bool fits = m_inputs.size() == 1 && m_outputs.size() == 1 &&
                      m_inputs[0]->m_pLocation->side == m_outputs[0]->m_pLocation->side &&
                      m_inputs[0]->m_pLocation->index == m_outputs[0]->m_pLocation->index &&
                      m_inputs[0]->m_nWidth == m_outputs[0]->m_nWidth;
    // The size tests stand first in fits, so the [0] accesses run only when there is one port of
    // each kind. The lists must be emptied before CreatePorts, which only appends.
    if (!fits) {
        for (CInputPort* in : m_inputs) delete in;
        for (COutputPort* out : m_outputs) delete out;
        m_inputs.clear();
        m_outputs.clear();
        CreatePorts();
    }
}

void CTunnel::CreatePorts() {
    // Both ports share one location, as the check after reading also demands. The remainder wraps
    // the side, so a rotation of 4 gives the same side as 0.
    const CPortLocation location{(SIDE_LEFT + m_pFrame->rotation) % 4, 0};
    m_inputs.push_back(new CInputPort(this, location, ""));
    m_outputs.push_back(new COutputPort(this, location, ""));
}

void CTunnel::SetBusWidth(int width) {
    for (CInputPort* in : m_inputs)
        if (in->m_nWidth != width)
            in->SetWidth(width);
    for (COutputPort* out : m_outputs)
        if (out->m_nWidth != width)
            out->SetWidth(width);
}

int CTunnel::GetBusWidth() const {
    return m_inputs.empty() ? 1 : m_inputs.front()->m_nWidth;
}

void CTunnel::FindFeeds() {
    if (m_bFeedsFound)
        return;
    // Set before the early return below, so a tunnel without a linked input is not examined again
    // at every evaluation.
    m_bFeedsFound = true;
    m_feeds.clear();
    m_sources.clear();
    if (m_pParent == nullptr || m_inputs.empty() || m_inputs.front()->m_pLink == nullptr)
        return;
    // An output with receivers marks a sibling that has something to drive. m_sources stays empty
    // on this path, which makes Simulate take this tunnel's input as the whole value.
    for (CComponent* sibling : m_pParent->m_children) {
        auto* tunnel = KindCast<CTunnel>(sibling);
        if (tunnel != nullptr && tunnel != this && !tunnel->m_outputs.empty() &&
            !tunnel->m_outputs.front()->m_receivers.empty() && tunnel->GetName() == GetName())
            m_feeds.push_back(tunnel);
    }
}

void CTunnel::Simulate(CSimulator* sim) {
    FindFeeds();
    if (m_inputs.empty() || m_outputs.empty())
        return;
    if (!m_feeds.empty()) {
        CBusValue value = m_inputs.front()->GetBus();
        if (!m_sources.empty()) {
            // Each source brings its own bits of the name; the others stay open.
            const int width = m_outputs.front()->m_nWidth;
            // Every bit starts open and each source then replaces the bits under its mask in all
            // three fields. With width 4, bits 0xC and a part whose value is 0x4, the mask is 0xC:
            // value becomes 0x4 and open shrinks from 0xF to 0x3. Where two sources claim a bit,
            // the later one in the list wins.
            value = BusOfLevel(LEVEL_OPEN, width);
            for (const auto& [source, bits] : m_sources) {
                if (source->m_inputs.empty())
                    continue;
                const CBusValue part = source->m_inputs.front()->GetBus();
                const std::uint64_t mask = bits & WidthMask(width);
                value.value = (value.value & ~mask) | (part.value & mask);
                value.undefined = (value.undefined & ~mask) | (part.undefined & mask);
                value.open = (value.open & ~mask) | (part.open & mask);
            }
        }
        for (CTunnel* feed : m_feeds) feed->Give(value, sim);
    }
    // Another end that drives bits of this tunnel's net changed: the merge is made again.
    if (m_bGiven && !m_drives.empty() && !m_drives.front().others.empty())
        Give(m_given, sim);
}

void CTunnel::Give(const CBusValue& value, CSimulator* sim) {
    if (m_outputs.empty())
        return;
    // The value is kept as it came, before the merge, so that Simulate can merge it again with
    // newer contributions from the other ends.
    m_given = value;
    m_bGiven = true;
    COutputPort* out = m_outputs.front();
    const CBusValue driven =
        MergeDrive(m_drives.empty() ? nullptr : &m_drives.front(), value, out->m_nWidth);
    // Simulate may call this with the same value many times; the comparison with the port's
    // present bus keeps repeats from travelling, except when PassesFirst holds.
    if (driven != out->GetBus() || PassesFirst(out))
        PassOnAtOnce(out, driven, sim);
}

void CTunnel::CollectConnectionPoints(std::vector<CConnectionPoint>&) {}

void CTunnel::Draw(CDC* dc) {
    // A flag that points away from its connection: the name inside.
    const CRect body = GetRect();
    const int side = m_inputs.empty() ? SIDE_LEFT : m_inputs.front()->m_pLocation->side;
    const int cx = (body.left + body.right) / 2;
    const int cy = (body.top + body.bottom) / 2;
    CPoint shape[5];
    // Point 0 is the tip, on the side of the port; the slanted edges reach 6 units into the body.
    // For a body from (0, 0) to (30, 20) with the port on the left, the tip is (0, 10) and the
    // shoulders are (6, 0) and (6, 20).
    switch (side) {
        case SIDE_TOP:
            shape[0] = {cx, body.top};
            shape[1] = {body.right, body.top + 6};
            shape[2] = {body.right, body.bottom};
            shape[3] = {body.left, body.bottom};
            shape[4] = {body.left, body.top + 6};
            break;
        case SIDE_RIGHT:
            shape[0] = {body.right, cy};
            shape[1] = {body.right - 6, body.bottom};
            shape[2] = {body.left, body.bottom};
            shape[3] = {body.left, body.top};
            shape[4] = {body.right - 6, body.top};
            break;
        case SIDE_BOTTOM:
            shape[0] = {cx, body.bottom};
            shape[1] = {body.left, body.bottom - 6};
            shape[2] = {body.left, body.top};
            shape[3] = {body.right, body.top};
            shape[4] = {body.right, body.bottom - 6};
            break;
        default:
            shape[0] = {body.left, cy};
            shape[1] = {body.left + 6, body.top};
            shape[2] = {body.right, body.top};
            shape[3] = {body.right, body.bottom};
            shape[4] = {body.left + 6, body.bottom};
            break;
    }
    const CBrush oldBrush = dc->SelectBrush(CBrush{COLOR_GREY});
    const CPen oldPen = dc->SelectPen(CPen{COLOR_BLACK});
    dc->Polygon(shape, 5);
    // The caller's pen and brush go back before DrawPorts, so the ports are not drawn with the
    // flag's grey brush.
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);
    DrawPorts(dc);
    const CTextState text(dc, kNameFont, TA_LEFT_TOP);
    dc->DrawTextCentered(body, m_pFrame->name);
}

std::string CTunnel::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = "tunnel";
    return ComponentToXml(this, map, depth, element);
}

unsigned CTunnel::GetCommandId() const {
    return ID_INSERT_TUNNEL;
}
