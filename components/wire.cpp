/*
 * Keeps an electrical net as one list of nodes and segments, and passes level changes from its
 * driver to its loads. AddSegment and RemoveSegment edit the geometry, with GetOrCreateNode and
 * ReleaseNode counting the ends that meet at each node. The ports are separate from the geometry:
 * a rebuild drops them, then calls ConnectDriver and AddLoad to link the wire again. Simulate runs
 * the shared Step or StepBus rule through a small adapter, and the last level it stores also
 * decides the colour in Draw.
 */
#include "components/wire.h"

#include <algorithm>

#include "components/busdraw.h"
#include "components/circuitreader.h"
#include "components/wirenode.h"
#include "components/wirepieceindex.h"
#include "components/wiresegment.h"
#include "draw/dc.h"
#include "model/hittest.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/level.h"

namespace {

constexpr const char* kPortName = "NLPART";

// A piece type that grows past PIECE_SLOT stops the build here.
static_assert(sizeof(CWireNode) <= PIECE_SLOT && sizeof(CWireSegment) <= PIECE_SLOT,
              "wire pieces fill one pool slot");

}  // namespace

CWire::CWire(CComponent* parent, const CComponentFrame& frame, const std::string& id)
    : CComponent(parent, frame, id) {}

CWire::CWire(CComponent* parent, CCircuitReader* reader)
    : CComponent(parent, CComponentFrame(), std::string()) {
    *m_pFrame = reader->ReadFrame();
    reader->Register(m_pFrame->id, this);
    reader->ReadContent(this, [this, reader] { ReadSegments(reader); });
    // A wire inside an IC is not rebuilt until its level is edited: its ports tell its width.
    for (const CPort* port : m_inputs) m_nWidth = std::max<std::uint8_t>(m_nWidth, port->m_nWidth);
    // The widest port wins, and a wire without ports keeps width 1. With ports of 1 and 8 bits the
    // wire gets 8; if the 1-bit port is the input, InputBus then reads undefined.
    for (const CPort* port : m_outputs) m_nWidth = std::max<std::uint8_t>(m_nWidth, port->m_nWidth);
}

CWire::CWire(const CWire& a, const CWire& b)
    : CComponent(a.m_pParent, *a.m_pFrame, a.m_pFrame->id) {
    // Nodes are not copied: AddSegment makes them anew from the segment ends, so the attach counts
    // come out right for the union. One index serves both wires, which lets segments of `b` find
    // nodes made for `a`.
    CWirePieceIndex index;
    for (const CWire* wire : {&a, &b}) {
        for (CWirePiece* piece : wire->m_pieces) {
            if (piece->GetPieceKind() == PIECE_SEGMENT) {
                auto* segment = static_cast<CWireSegment*>(piece);
                AddSegment(segment->m_pFirst->x, segment->m_pFirst->y, segment->m_pSecond->x,
                           segment->m_pSecond->y, &index);
            }
        }
    }
}

CWire::~CWire() {
    // The pieces are this wire's to delete only while m_bSharedChildren is not set.
    if (!m_bSharedChildren) {
        for (CWirePiece* piece : m_pieces) {
            delete piece;
        }
    }
}

CWireNode* CWire::GetOrCreateNode(int x, int y, CWirePieceIndex* index) {
    CWirePiece* piece = nullptr;
    // Without an index the first piece hit in list order is taken. A node answers within its 8 x 8
    // square and keeps its own place: asking for (12, 9) near a node at (10, 10) returns that
    // node, not a new one.
    if (index != nullptr) {
        piece = index->FindHit(x, y);
    } else if (CHitTest hit(x, y); HitTest(&hit)) {
        piece = hit.piece;
    }
    if (piece != nullptr && piece->GetPieceKind() == PIECE_NODE) {
        auto* node = static_cast<CWireNode*>(piece);
        ++node->m_nAttach;
        return node;
    }
    // On a segment: the segment stays whole and counts as two ends of the new node.
    auto* node = piece != nullptr ? new CWireNode(x, y, 2, 1) : new CWireNode(x, y, 0, 0);
    // A node on a segment starts with m_nAttach 2: two ends of the segment plus the new one, minus
    // one. A free node starts at 0 for its single end.
    AppendPiece(node, index);
    return node;
}

void CWire::AppendPiece(CWirePiece* piece, CWirePieceIndex* index) {
    m_pieces.push_back(piece);
    if (index != nullptr) {
        index->Add(piece);
    }
}

void CWire::ReleaseNode(CWireNode* node) {
    // A split node first gives back the two ends counted for the segment it lies on. Made with
    // attach 2 and split 1, it drops to 0 and 0 here and is then deleted, so removing the only
    // branch leaves the crossed segment without a stray node.
    if (node->m_nSplit > 0) {
        node->m_nAttach -= 2;
        node->m_nSplit -= 1;
    }
    if (node->m_nAttach > 0) {
        node->m_nAttach -= 1;
        return;
    }
    auto it = std::find(m_pieces.begin(), m_pieces.end(), node);
    if (it != m_pieces.end()) {
        m_pieces.erase(it);
        delete node;
    }
}

CWireSegment* CWire::AddSegment(int x1, int y1, int x2, int y2, CWirePieceIndex* index) {
    // The order of the two lookups fixes the order of new nodes in m_pieces. The second lookup can
    // also find the node just made by the first, so a very short segment may have the same node at
    // both ends.
    CWireNode* second = GetOrCreateNode(x2, y2, index);
    CWireNode* first = GetOrCreateNode(x1, y1, index);
    auto* segment = new CWireSegment(first, second);
    // Added after its nodes, so a search in list order meets a segment's ends before the segment
    // itself.
    AppendPiece(segment, index);
    return segment;
}

void CWire::RemoveSegment(CWireSegment* segment) {
    // The nodes go first because their pointers are read from the segment, which is deleted at the
    // end.
    ReleaseNode(segment->m_pFirst);
    ReleaseNode(segment->m_pSecond);
    auto it = std::find(m_pieces.begin(), m_pieces.end(), segment);
    if (it != m_pieces.end()) {
        m_pieces.erase(it);
    }
    delete segment;
}

void CWire::DropPorts() {
    for (COutputPort* out : m_outputs) {
        // Unlinked before deletion, so that the component at the other end is not left with a link
        // to a deleted port.
        out->Disconnect();
        delete out;
    }
    m_outputs.clear();
    // A file may give a wire more than one input; all of them go, none leaks.
    for (CInputPort* in : m_inputs) {
        in->Disconnect();
        delete in;
    }
    m_inputs.clear();
}

void CWire::ConnectDriver(COutputPort* driver) {
    for (CInputPort* in : m_inputs) {
        delete in;
    }
    m_inputs.clear();
    auto* in = new CInputPort(this, {SIDE_TOP, 0}, kPortName);
    m_inputs.push_back(in);
    // The link is made from both sides: the driver learns which component to notify, and the new
    // input learns where to read its value.
    driver->SetReceiver(this);
    in->SetLink(driver);
}

void CWire::AddLoad(CInputPort* load) {
    auto* out = new COutputPort(this, {SIDE_TOP, 0}, kPortName);
    // One output is added per call. The first one matters beyond its own load, since PassedBus
    // reads the wire's last bus value from it when it holds one.
    m_outputs.push_back(out);
    out->SetReceiver(load->m_pOwner);
    load->SetLink(out);
}

namespace {

// Step's view of a wire object.
class CWireObjectIo {
public:
    CWireObjectIo(CWire* wire, CSimulator* sim) : m_pWire(wire), m_pSim(sim) {}
    // A width error reads undefined, which never travels.
    int Input() const {
        if (m_pWire->m_bWidthError)
            return LEVEL_UNDEFINED;
        return m_pWire->m_inputs.empty() ? LEVEL_OPEN : m_pWire->m_inputs.front()->GetLevel();
    }
    int LastLevel() const { return m_pWire->GetLastLevel(); }
    void SetLastLevel(int level) const { m_pWire->SetLastLevel(level); }
    void SendToOutputs(int level) const {
        for (COutputPort* out : m_pWire->m_outputs) {
            out->Send(m_pSim, level, 1);
        }
    }

private:
    CWire* m_pWire;
    CSimulator* m_pSim;
};

// StepBus's view of a wire object.
class CWireBusObjectIo {
public:
    CWireBusObjectIo(CWire* wire, CSimulator* sim) : m_pWire(wire), m_pSim(sim) {}
    CBusValue InputBus() const {
        const int width = m_pWire->m_nWidth;
        // With every input bit undefined, StepBus keeps all the last bits, finds no change and
        // sends nothing.
        if (m_pWire->m_bWidthError)
            return BusOfLevel(LEVEL_UNDEFINED, width);
        if (m_pWire->m_inputs.empty())
            return BusOfLevel(LEVEL_OPEN, width);
        // An input of another width than the wire's (only from a damaged file) reads undefined.
        const CInputPort* in = m_pWire->m_inputs.front();
        return in->m_nWidth == width ? in->GetBus() : BusOfLevel(LEVEL_UNDEFINED, width);
    }
    CBusValue LastBus() const { return m_pWire->GetLastBus(); }
    void SetLastBus(const CBusValue& value) const {
        m_pWire->m_lastBus = value;
        // The summary is stored through SetLastLevel so that a simulation image sees it, and so
        // that GetLastBus knows a value has been passed on.
        m_pWire->SetLastLevel(CWire::SummaryLevel(value));
    }
    void SendBusToOutputs(const CBusValue& value) const {
        for (COutputPort* out : m_pWire->m_outputs) {
            out->SendBus(m_pSim, value, 1);
        }
    }

private:
    CWire* m_pWire;
    CSimulator* m_pSim;
};

}  // namespace

CBusValue CWire::GetLastBus() const {
    const int last = GetLastLevel();
    if (m_nWidth > 1)
        return last < 0 || m_bWidthError ? BusOfLevel(LEVEL_UNDEFINED, m_nWidth) : PassedBus();
    return BusOfLevel(last < 0 || m_bWidthError ? LEVEL_UNDEFINED : last, 1);
}

void CWire::Simulate(CSimulator* sim) {
    if (m_nWidth > 1) {
        CWireBusObjectIo io(this, sim);
        // For example, with last value 0101 and an input of value 1000 whose bit 0 is undefined,
        // the outputs get 1001: bit 0 is kept, bit 2 falls and bit 3 rises.
        StepBus(io);
        return;
    }
    CWireObjectIo io(this, sim);
    Step(io);
}

void CWire::Draw(CDC* dc) {
    if (m_nWidth > 1 || m_bWidthError) {
        DrawBusWire(dc, *this);
        return;
    }
    const int last = GetLastLevel();
    // Below LEVEL_LOW, as with -1 before anything was passed on, the pieces are drawn with the pen
    // already selected, and nothing needs restoring.
    bool penChosen = last >= LEVEL_LOW;
    CPen oldPen;
    if (penChosen) {
        COLORREF color = last == LEVEL_HIGH  ? COLOR_RED
                         : last == LEVEL_LOW ? COLOR_BLACK
                                             : COLOR_GREY;
        oldPen = dc->SelectPen(CPen{color, false});
    }
    for (CWirePiece* piece : m_pieces) {
        piece->Draw(dc);
    }
    if (penChosen) {
        dc->SelectPen(oldPen);
    }
}

bool CWire::HitTest(CHitTest* hit) {
    if (hit->mode != HITMODE_POINT && hit->mode != HITMODE_RECT) {
        return false;
    }
    // Leaving at the first piece hit also puts the wire into `selected` only once, however many of
    // its nodes the rectangle encloses.
    for (CWirePiece* piece : m_pieces) {
        if (!piece->HitTest(hit)) {
            continue;
        }
        hit->result = HIT_COMPONENT;
        if (hit->mode == HITMODE_POINT) {
            hit->component = this;
            return true;
        }
        // Selected by one enclosed node; the caller goes on collecting.
        hit->selected.push_back(this);
        return false;
    }
    return false;
}

void CWire::DrawHandles(CDC* dc) {
    for (CWirePiece* piece : m_pieces) {
        piece->DrawHandle(dc);
    }
}

void CWire::Offset(int dx, int dy) {
    for (CWirePiece* piece : m_pieces) {
        piece->Offset(dx, dy);
    }
}

void CWire::SetPosition(int x, int y) {
    for (CWirePiece* piece : m_pieces) {
        piece->SetPosition(x, y);
    }
}

CRect* CWire::GetRect(CRect* rect) {
    bool any = false;
    CRect bounds;
    for (CWirePiece* piece : m_pieces) {
        if (piece->GetPieceKind() != PIECE_NODE) {
            continue;
        }
        auto* node = static_cast<CWireNode*>(piece);
        // The first node sets all four sides, so the origin does not slip into the bounds. Nodes
        // at (10, 20) and (40, 5) give left 10, top 5, right 40, bottom 20; a straight horizontal
        // wire has height 0.
        if (!any) {
            bounds = {node->x, node->y, node->x, node->y};
            any = true;
        } else {
            bounds.left = std::min(bounds.left, node->x);
            bounds.top = std::min(bounds.top, node->y);
            bounds.right = std::max(bounds.right, node->x);
            bounds.bottom = std::max(bounds.bottom, node->y);
        }
    }
    *rect = bounds;
    return rect;
}

void CWire::CollectConnectionPoints(std::vector<CConnectionPoint>& points) {
    // Collecting points also forgets the last level, so the first defined level after the rebuild
    // is sent even if it equals the old one. New loads would otherwise miss it.
    SetLastLevel(-1);
    for (CWirePiece* piece : m_pieces) {
        if (piece->GetPieceKind() == PIECE_NODE) {
            auto* node = static_cast<CWireNode*>(piece);
            points.push_back({nullptr, this, node->x, node->y});
        }
    }
}

std::string CWire::ToXml(CIdMap* map, int depth) {
    CXmlElement element;
    element.type = "wire";
    return ComponentToXml(this, map, depth, element,
                          [this, depth](CIdMap*) { return DataToXml(depth + 1); });
}

std::string CWire::DataToXml(int depth) const {
    std::string text = DataStartToXml(depth);
    for (CWirePiece* piece : m_pieces) {
        text += piece->ToXml(depth);
    }
    return text + DataEndToXml(depth);
}

void CWire::ReadSegments(CCircuitReader* reader) {
    // The list grows in a buffer kept for the next wire and is copied once at its final
    // size: no doubling of every wire's list while it is read.
    thread_local std::vector<CWirePiece*> growing;
    growing.assign(m_pieces.begin(), m_pieces.end());
    m_pieces.swap(growing);
    // One index for every wire read on this thread: its arrays keep their room.
    thread_local CWirePieceIndex index;
    index.Clear();
    // Pieces already in the list are indexed first, so that new segments can join their nodes.
    for (CWirePiece* piece : m_pieces) {
        index.Add(piece);
    }
    reader->ReadSegments([this](CPoint p, CPoint q) { AddSegment(p.x, p.y, q.x, q.y, &index); });
    // The index outlives this wire and must not keep pointers to its pieces.
    index.Clear();
    // After the first swap `growing` holds the wire's former storage and m_pieces the large
    // buffer. The copy and second swap give the wire its own list and return the buffer, whose
    // room survives clear().
    growing.assign(m_pieces.begin(), m_pieces.end());
    m_pieces.swap(growing);
    growing.clear();
}
