#pragma once

#include <string>
#include <vector>

#include "model/component.h"
#include "model/outputport.h"
#include "sim/busvalue.h"
#include "sim/level.h"

class CCircuitReader;
class CInputPort;
class COutputPort;
class CWireNode;
class CWirePiece;
class CWirePieceIndex;
class CWireSegment;

// One electrical net: segments between nodes, all carrying the same level. Its ports are
// made by the connection rebuild: at most one driver input and one output per touched input,
// all named "NLPART". A wire passes on only changed levels.
class CWire : public CComponent {
public:
    CWire(CComponent* parent, const CComponentFrame& frame, const std::string& id);
    // Consumes the wire's element: frame, ports and segment list.
    CWire(CComponent* parent, CCircuitReader* reader);
    // The union of two wires: parent and frame of `a`, then every segment of `a` and of `b`
    // in piece order; nodes at one place merge.
    CWire(const CWire& a, const CWire& b);

    void Draw(CDC* dc) override;
    void Simulate(CSimulator* sim) override;
    // What Simulate does, for the objects and the simulation image alike: io.Input() reads
    // the driver (open without one); a changed level other than undefined goes to every
    // output (io.SendToOutputs) and becomes the last level (io.LastLevel, io.SetLastLevel).
    template <class Io>
    static void Step(Io& io) {
        const int level = io.Input();
        if (level == io.LastLevel() || level == LEVEL_UNDEFINED) {
            return;
        }
        io.SendToOutputs(level);
        io.SetLastLevel(level);
    }
    // Step for a wire of more than one bit: the one-bit rule per bit. An undefined input bit
    // keeps the bit last passed on, and only a changed value goes on. io.InputBus() reads the
    // driver (undefined across a width error), io.LastBus() is all undefined when nothing has
    // been passed on since the last rebuild.
    template <class Io>
    static void StepBus(Io& io) {
        const CBusValue in = io.InputBus();
        const CBusValue last = io.LastBus();
        const CBusValue next{in.value | (last.value & in.undefined), last.undefined & in.undefined,
                             in.open | (last.open & in.undefined)};
        if (next == last) {
            return;
        }
        io.SendBusToOutputs(next);
        io.SetLastBus(next);
    }
    // The one level that stands for a bus as its last level: undefined when a bit is, else
    // open when a bit is, else whether any bit is 1.
    static int SummaryLevel(const CBusValue& value) {
        return value.undefined != 0 ? LEVEL_UNDEFINED
               : value.open != 0    ? LEVEL_OPEN
               : value.value != 0   ? LEVEL_HIGH
                                    : LEVEL_LOW;
    }
    bool HitTest(CHitTest* hit) override;
    void DrawHandles(CDC* dc) override;
    void Offset(int dx, int dy) override;
    void SetPosition(int x, int y) override;
    CRect* GetRect(CRect* rect) override;
    using CComponent::GetRect;
    void CollectConnectionPoints(std::vector<CConnectionPoint>& points) override;
    std::string ToXml(CIdMap* map, int depth) override;
    ~CWire() override;
    unsigned GetCommandId() const override { return 0; }
    ComponentKind GetKind() const override { return ComponentKind::WIRE; }
    static bool HasKind(ComponentKind kind) { return kind == ComponentKind::WIRE; }

    // The node hit at (x, y) with one more end attached, a new node on a segment hit there,
    // or a new free node. `index`, when given, holds every piece of the wire and is kept so.
    CWireNode* GetOrCreateNode(int x, int y, CWirePieceIndex* index = nullptr);
    // Takes one end off the node; deletes it when no end is left.
    void ReleaseNode(CWireNode* node);
    // A segment from (x1, y1) to (x2, y2); its end node is looked up first.
    CWireSegment* AddSegment(int x1, int y1, int x2, int y2, CWirePieceIndex* index = nullptr);
    // Releases both nodes, then unlinks and deletes the segment.
    void RemoveSegment(CWireSegment* segment);

    // The data element at `depth`: one line per segment, in piece order.
    std::string DataToXml(int depth) const;
    // The segment list of the wire's data element, with the reader just after "<data>".
    void ReadSegments(CCircuitReader* reader);

    // Connection rebuild: forget every port.
    void DropPorts();
    // Connection rebuild: `driver` becomes the wire's only driver.
    void ConnectDriver(COutputPort* driver);
    // Connection rebuild: a new output that drives `load`.
    void AddLoad(CInputPort* load);

    std::vector<CWirePiece*> m_pieces;
    // The level last passed on, or -1 for none since construction or the last rebuild. While a
    // simulation image holds the wire the level lives in the image (m_pImageLastLevel), which
    // writes it back here when it goes: so read and set it through these two.
    int GetLastLevel() const {
        return m_pImageLastLevel != nullptr ? *m_pImageLastLevel : m_nLastLevel;
    }
    void SetLastLevel(int level) {
        m_nLastLevel = level;
        if (m_pImageLastLevel != nullptr)
            *m_pImageLastLevel = level;
    }
    int m_nLastLevel = -1;
    // The bits the net carries (its pins' width; 1 without pins) and whether pins of
    // different widths meet on it, which makes it read undefined. Set by the connection
    // rebuild: the width is the first pin's met, m_nErrorWidth the first other width met
    // (0 without an error; the wire's own width when it is driven from two sides), for the
    // message that names both.
    std::uint8_t m_nWidth = 1;
    bool m_bWidthError = false;
    std::uint8_t m_nErrorWidth = 0;
    // The rebuild's note that a pin has given the width.
    bool m_bWidthSeen = false;
    int* m_pImageLastLevel = nullptr;
    int GetWidth() const { return m_nWidth; }
    bool HasWidthError() const { return m_bWidthError; }
    int GetErrorWidth() const { return m_nErrorWidth; }
    // The value last passed on, as a bus of GetWidth() bits; all undefined before the first
    // and across a width error.
    CBusValue GetLastBus() const;
    // A bus wire's value last passed on, valid while GetLastLevel() is not -1 (which then is
    // SummaryLevel of it): its first load holds it, so that whatever restores the ports'
    // values restores it too; a wire without loads keeps it in m_lastBus.
    const CBusValue& PassedBus() const {
        return !m_outputs.empty() && m_outputs.front()->m_pBus != nullptr
                   ? *m_outputs.front()->m_pBus
                   : m_lastBus;
    }
    CBusValue m_lastBus;

private:
    void AppendPiece(CWirePiece* piece, CWirePieceIndex* index);
};
