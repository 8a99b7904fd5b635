/*
 * Draws a netlist as an editor document and checks that the drawing connects what the netlist
 * says. The constructor places the clock and then, block by block, the gates, noting for each net
 * where its driver ends, which vertical track it uses and where its loads are. Only then does it
 * draw the wires, let RebuildConnections derive the links and compare them in CheckLinks. Net
 * numbers index the nets, the depths and m_drivers alike, so gates must be added in netlist order.
 */
#include "bench/peers/peerdocument.h"

#include <algorithm>
#include <stdexcept>

#include "bench/peers/peernetlist.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"

namespace {

// The editor's placeholder id of a component that was never saved.
const char kNewId[] = "X";
constexpr int kRow = 50;      // vertical pitch of the gates in a column
constexpr int kTrack = 10;    // pitch of the tracks in a channel
constexpr int kBandGap = 50;  // between the bands of two blocks
constexpr int kFirstBand = 100;

struct SNet {
    CPoint driver;
    int track = 0;
    std::vector<CPoint> loads;
};

}  // namespace

CPeerDocument::CPeerDocument(const CPeerNetlist& netlist, int halfPeriod)
    : m_pRoot(std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung")) {
    auto* clock = new CIoDevice(m_pRoot.get(), CComponentFrame(0, 0), kNewId, DEVICE_CLOCK);
    clock->m_nLowTime = halfPeriod;
    clock->m_nHighTime = halfPeriod;
    m_pRoot->AddChild(clock);
    m_drivers.push_back(clock);

    std::vector<SNet> nets(netlist.NetCount());
    nets[CPeerNetlist::kClock].driver = clock->m_outputs[0]->GetConnectionPoint();
    nets[CPeerNetlist::kClock].track = nets[CPeerNetlist::kClock].driver.x + 2 * kTrack;
    const int firstColumn = nets[CPeerNetlist::kClock].track + 4 * kTrack;

    std::vector<int> depth(netlist.NetCount(), 0);
    int bandTop = kFirstBand;
    // The end of the gate list closes the last block: starts 0 and 120 with 200 gates give the
    // ranges 0 to 119 and 120 to 199. The first block must start at gate 0, or m_drivers would not
    // match the net numbers.
    std::vector<std::size_t> starts = netlist.m_blockStarts;
    starts.push_back(netlist.m_gates.size());
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        // Columns by depth inside the block; rows in netlist order.
        std::vector<int> columnOf;
        std::vector<int> rows;
        // This first pass only counts the gates per column, because a column's place depends on
        // how many tracks stand left of it. Inputs come from earlier gates, so their depths are
        // already known.
        for (std::size_t g = starts[b]; g < starts[b + 1]; ++g) {
            int d = 0;
            for (const int in : netlist.m_gates[g].inputs) {
                d = std::max(d, depth[static_cast<std::size_t>(in)]);
            }
            depth[netlist.m_gates[g].output] = d + 1;
            columnOf.push_back(d);
            if (rows.size() <= static_cast<std::size_t>(d)) {
                rows.resize(static_cast<std::size_t>(d) + 1, 0);
            }
            ++rows[static_cast<std::size_t>(d)];
        }
        std::vector<int> columnX(rows.size());
        int x = firstColumn;
        for (std::size_t c = 0; c < rows.size(); ++c) {
            columnX[c] = x;
            // Output ends 10 right of the 30-wide body, then the tracks, then 20 to the inputs.
            x += 40 + kTrack * (rows[c] + 1) + 20;
        }
        std::vector<int> used(rows.size(), 0);
        for (std::size_t g = starts[b]; g < starts[b + 1]; ++g) {
            const CPeerNetlist::SGate& gate = netlist.m_gates[g];
            const auto c = static_cast<std::size_t>(columnOf[g - starts[b]]);
            const int row = used[c]++;
            auto* part = new CGate(m_pRoot.get(), CComponentFrame(columnX[c], bandTop + kRow * row),
                                   kNewId, gate.kind);
            m_pRoot->AddChild(part);
            m_drivers.push_back(part);
            SNet& out = nets[static_cast<std::size_t>(gate.output)];
            out.driver = part->m_outputs[0]->GetConnectionPoint();
            // One track per row, so no two nets of a column share one. In a column at x = 200 with
            // 3 gates the tracks are at 250, 260 and 270, and the next column starts at 300.
            out.track = columnX[c] + 40 + kTrack * (row + 1);
            for (std::size_t i = 0; i < gate.inputs.size(); ++i) {
                nets[static_cast<std::size_t>(gate.inputs[i])].loads.push_back(
                    part->m_inputs[i]->GetConnectionPoint());
            }
        }
        // The tallest column sets the band's height: with 3 rows the next band starts 200 lower.
        // The maximum is dereferenced, so a block needs at least one gate.
        bandTop += kRow * *std::max_element(rows.begin(), rows.end()) + kBandGap;
    }

    for (const CPeerNetlist::SOutput& out : netlist.m_outputs) {
        m_drivers[static_cast<std::size_t>(out.net)]->SetName(out.name);
    }
    for (const SNet& net : nets) {
        // A net that feeds no gate, such as a final output, gets no wire.
        if (net.loads.empty()) {
            continue;
        }
        auto* wire = new CWire(m_pRoot.get(), CComponentFrame(0, 0), kNewId);
        m_pRoot->AddChild(wire);
        const int t = net.track;
        wire->AddSegment(net.driver.x, net.driver.y, t, net.driver.y);
        int top = net.driver.y;
        int bottom = net.driver.y;
        for (const CPoint& load : net.loads) {
            top = std::min(top, load.y);
            bottom = std::max(bottom, load.y);
        }
        // With all loads at the driver's height the vertical part would have zero length and is
        // left out.
        if (top < bottom) {
            wire->AddSegment(t, top, t, bottom);
        }
        for (const CPoint& load : net.loads) {
            wire->AddSegment(t, load.y, load.x, load.y);
        }
    }
    RebuildConnections(m_pRoot.get());
    CheckLinks(netlist);
}

// Defined here, where CComplexComponent is a complete type, as the unique_ptr member needs for
// deletion.
CPeerDocument::~CPeerDocument() = default;

// Follows each gate input backwards: the linked port must belong to a wire with exactly one input,
// and that input must be linked to the first output of the net's driver.
void CPeerDocument::CheckLinks(const CPeerNetlist& netlist) const {
    for (std::size_t g = 0; g < netlist.m_gates.size(); ++g) {
        const CComponent* part = m_drivers[g + 1];
        const std::vector<int>& inputs = netlist.m_gates[g].inputs;
        for (std::size_t i = 0; i < part->m_inputs.size(); ++i) {
            const COutputPort* link = part->m_inputs[i]->m_pLink;
            // Ports beyond the netlist's inputs must stay unlinked.
            if (i >= inputs.size()) {
                if (link != nullptr) {
                    throw std::logic_error("Freier Eingang verbunden");
                }
                continue;
            }
            const auto* wire = link != nullptr ? KindCast<CWire>(link->m_pOwner) : nullptr;
            const CComponent* driver = m_drivers[static_cast<std::size_t>(inputs[i])];
            if (wire == nullptr || wire->m_inputs.size() != 1 ||
                wire->m_inputs[0]->m_pLink != driver->m_outputs[0]) {
                throw std::logic_error("Leitung verbindet anders als die Netzliste");
            }
        }
    }
}

std::string CPeerDocument::ToXml() const {
    return DocumentToXml(m_pRoot.get());
}
