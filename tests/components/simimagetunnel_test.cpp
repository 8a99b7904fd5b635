// Random circuits of library parts whose ports meet only through tunnels and splitters (one-bit
// and bus nets, by a wire or at the port's point, names driven once, twice or never, widths that
// fit and that do not), clicked at random: on a simulation image they deliver the same (target,
// time) sequence and hold the same levels, buses and part states at every tick as on their
// objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/rebuildconnections.h"
#include "components/splitter.h"
#include "components/tunnel.h"
#include "components/wire.h"
#include "imagevalues.h"
#include "library/librarykind.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

class CTunnelCircuit {
public:
    explicit CTunnelCircuit(unsigned seed) : m_random(seed) {}

    std::unique_ptr<CComplexComponent> Build() {
        m_root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
        // A clock and two switches drive the one-bit names that clocks and controls read.
        for (int s = 0; s < 3; ++s) {
            auto* source = new CIoDevice(m_root.get(), CComponentFrame(0, 100 * s), "X",
                                         s == 0 ? DEVICE_CLOCK : DEVICE_SWITCH);
            if (s == 0) {
                source->m_nLowTime = 15 + Pick(20);
                source->m_nHighTime = 15 + Pick(20);
            }
            m_root->AddChild(source);
            Drive(source->m_outputs.front(), "s" + std::to_string(s));
        }
        const int kinds[] = {LIB_REGISTER,   LIB_COUNTER,  LIB_ADDER,       LIB_WIDE_AND,
                             LIB_WIDE_OR,    LIB_WIDE_XOR, LIB_MULTIPLEXER, LIB_T_FLIPFLOP,
                             LIB_D_FLIPFLOP, LIB_ALU,      LIB_COMPARATOR,  LIB_DECODER};
        const int parts = 5 + Pick(5);
        std::vector<CLibraryDevice*> made;
        for (int k = 0; k < parts; ++k) {
            CLibrarySettings settings;
            settings.width = 1 + Pick(8);
            settings.inputs = 2 + Pick(3);
            const int kind = kinds[Pick(std::size(kinds))];
            if (kind == LIB_MULTIPLEXER)
                settings.inputs = Pick(2) == 0 ? 2 : 4;
            auto* part = new CLibraryDevice(m_root.get(), CComponentFrame(600 * (k + 1), 0), "X",
                                            kind, settings);
            m_root->AddChild(part);
            made.push_back(part);
            for (COutputPort* out : part->m_outputs) Drive(out, NameFor(out->m_nWidth, true));
        }
        // Inputs last, so that most read a name some output drives.
        for (CLibraryDevice* part : made)
            for (CInputPort* in : part->m_inputs) Read(in, NameFor(in->m_nWidth, false));
        RebuildConnections(m_root.get());
        return std::move(m_root);
    }

private:
    int Pick(std::size_t n) { return static_cast<int>(m_random() % n); }

    // A name of that width; now and then another width's, a fresh name, or (for a driver) a
    // name driven already.
    std::string NameFor(int width, bool driver) {
        std::vector<std::string>& names = m_names[width];
        const int choice = Pick(12);
        if (choice == 0 || (names.empty() && driver) || (driver && choice > 1)) {
            names.push_back("n" + std::to_string(width) + "_" + std::to_string(names.size()));
            return names.back();
        }
        if (choice == 1 && !m_names.empty()) {
            auto other = m_names.begin();
            std::advance(other, Pick(m_names.size()));
            if (!other->second.empty())
                return other->second[Pick(other->second.size())];
        }
        if (width == 1 && Pick(2) == 0)
            return "s" + std::to_string(Pick(3));
        return names.empty() ? "frei" : names[Pick(names.size())];
    }

    // A tunnel of `name` whose point is `at`.
    void Tunnel(CPoint at, const std::string& name) {
        auto* tunnel = new CTunnel(m_root.get(), CComponentFrame(at.x + 10, at.y - 10), "X");
        tunnel->SetName(name);
        m_root->AddChild(tunnel);
    }
    void Wire(CPoint from, CPoint to) {
        auto* wire = new CWire(m_root.get(), CComponentFrame(), "X");
        wire->AddSegment(from.x, from.y, to.x, to.y);
        m_root->AddChild(wire);
    }
    // The end of a short wire from `at` along x by `dx`, or `at` itself.
    CPoint Reach(CPoint at, int dx) {
        if (Pick(3) == 0)
            return at;
        const CPoint end{at.x + dx, at.y};
        Wire(at, end);
        return end;
    }

    // A splitter whose combined end is at `at`: each split end meets a tunnel, by a wire or
    // at its point.
    void Split(CPoint at, int width, const std::string& prefix) {
        auto* splitter = new CSplitter(m_root.get(), CComponentFrame(), "X");
        splitter->Configure(width, CSplitter::EvenRanges(width, 2 + Pick(2)));
        const CPoint combined = splitter->m_inputs.front()->GetConnectionPoint();
        splitter->SetPosition(at.x - combined.x, at.y - combined.y);
        m_root->AddChild(splitter);
        for (std::size_t j = 1; j < splitter->m_inputs.size(); ++j)
            Tunnel(Reach(splitter->m_inputs[j]->GetConnectionPoint(), 40),
                   prefix + std::to_string(j));
    }

    void Drive(COutputPort* out, const std::string& name) {
        const CPoint at = out->GetConnectionPoint();
        if (out->m_nWidth > 1 && Pick(4) == 0) {
            const CPoint end{at.x + 40, at.y};
            Wire(at, end);
            Split(end, out->m_nWidth, name + "_");
            return;
        }
        Tunnel(Reach(at, 60), name);
    }
    void Read(CInputPort* in, const std::string& name) {
        const CPoint at = in->GetConnectionPoint();
        if (in->m_nWidth > 1 && Pick(4) == 0) {
            // The split ends read the names a splitter of an output drives, where there is one.
            const CPoint start{at.x - 200, at.y};
            Wire(start, at);
            Split(start, in->m_nWidth, name + "_");
            return;
        }
        Tunnel(Reach(at, -60), name);
    }

    std::mt19937 m_random;
    std::unique_ptr<CComplexComponent> m_root;
    std::map<int, std::vector<std::string>> m_names;
};

struct CRun {
    std::vector<std::pair<int, int>> deliveries;  // (child number, time)
    std::vector<std::uint64_t> values;            // after every tick
    std::size_t tunnelDeliveries = 0;
};

CRun RunCircuit(unsigned seed, bool image, int ticks) {
    std::unique_ptr<CComplexComponent> root = CTunnelCircuit(seed).Build();
    std::vector<CComponent*> switches;
    for (CComponent* child : root->m_children) {
        if (auto* device = dynamic_cast<CIoDevice*>(child);
            device != nullptr && device->m_nKind == DEVICE_SWITCH)
            switches.push_back(child);
    }
    CRun run;
    CRecordedSimulation recorded(root.get(), image);
    CSimulator& sim = recorded.sim;
    std::mt19937 clicks(seed);
    for (int k = 0; k < ticks; ++k) {
        if (clicks() % 5 == 0) {
            CComponent* target = switches[clicks() % switches.size()];
            target->Activate();
            target->Simulate(&sim);
        }
        sim.Advance();
        sim.Deliver();
        AddImageValues(root.get(), run.values);
    }
    recorded.EndImage();
    AddImageValues(root.get(), run.values);
    run.deliveries = std::move(recorded.deliveries);
    run.tunnelDeliveries = recorded.tunnelDeliveries;
    return run;
}

TEST(SimImageTunnels, RandomBusCircuitsOfTunnelsAndSplittersRunOnTheImageAsOnTheirObjects) {
    std::size_t tunnelDeliveries = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const CRun objects = RunCircuit(seed, false, 600);
        const CRun image = RunCircuit(seed, true, 600);
        ASSERT_EQ(image.deliveries, objects.deliveries);
        ASSERT_EQ(image.values, objects.values);
        tunnelDeliveries += objects.tunnelDeliveries;
    }
    EXPECT_GT(tunnelDeliveries, 1000u) << "the tunnels pass changes on";
}

}  // namespace
