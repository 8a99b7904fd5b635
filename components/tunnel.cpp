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
    if (!fits) {
        for (CInputPort* in : m_inputs) delete in;
        for (COutputPort* out : m_outputs) delete out;
        m_inputs.clear();
        m_outputs.clear();
        CreatePorts();
    }
}

void CTunnel::CreatePorts() {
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
    m_bFeedsFound = true;
    m_feeds.clear();
    if (m_pParent == nullptr || m_inputs.empty() || m_inputs.front()->m_pLink == nullptr)
        return;
    for (CComponent* sibling : m_pParent->m_children) {
        auto* tunnel = KindCast<CTunnel>(sibling);
        if (tunnel != nullptr && tunnel != this && !tunnel->m_outputs.empty() &&
            !tunnel->m_outputs.front()->m_receivers.empty() && tunnel->GetName() == GetName())
            m_feeds.push_back(tunnel);
    }
}

void CTunnel::Simulate(CSimulator* sim) {
    if (!m_bFeedsFound)
        FindFeeds();
    if (m_feeds.empty() || m_inputs.empty())
        return;
    const CBusValue value = m_inputs.front()->GetBus();
    for (CTunnel* feed : m_feeds) {
        if (feed->m_outputs.empty())
            continue;
        COutputPort* out = feed->m_outputs.front();
        if (value != out->GetBus() || out->m_nLevel == LEVEL_UNDEFINED)
            PassOnAtOnce(out, value, sim);
    }
}

void CTunnel::CollectConnectionPoints(std::vector<CConnectionPoint>&) {}

void CTunnel::Draw(CDC* dc) {
    // A flag that points away from its connection: the name inside.
    const CRect body = GetRect();
    const int side = m_inputs.empty() ? SIDE_LEFT : m_inputs.front()->m_pLocation->side;
    const int cx = (body.left + body.right) / 2;
    const int cy = (body.top + body.bottom) / 2;
    CPoint shape[5];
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
