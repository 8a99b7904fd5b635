// Buses through the model: widths found by the connection rebuild and their errors, bus
// values through wires and bitwise gates (against the one-bit rules per bit), input and
// output pins that make IC ports buses, the simulation image with bus cells against the
// objects, and the width attribute of the file.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/readcircuit.h"
#include "components/rebuildconnections.h"
#include "components/simimage.h"
#include "components/wire.h"
#include "model/connectionpoint.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

namespace {

// A source of a bus the test sets; one output on its right side.
class CBusSource : public CComponent {
public:
    // The width is set on the port before FitSizeToPorts runs, and the source keeps no state of
    // its own beyond that one output. It is never switched to a kind a circuit file knows, so a
    // document written from a level that holds it comes back without it.
    CBusSource(CComponent* parent, int x, int y, int width)
        : CComponent(parent, CComponentFrame(x, y), "X") {
        m_outputs.push_back(new COutputPort(this, CPortLocation{SIDE_RIGHT, 0}, ""));
        m_outputs.back()->SetWidth(width);
        FitSizeToPorts();
    }
    // Hands the value to the simulator as a delivery, so readers downstream see it after Tick has
    // run, not when Set returns.
    void Set(CSimulator* sim, const CBusValue& value) { m_outputs[0]->SendBus(sim, value, 1); }
};

// Asks the port's owner for its connection points and picks the one that carries this very port. A
// port the owner does not list gives a default point instead of a failure, so tests that depend on
// exact geometry assert the coordinates themselves.
CPoint PointOf(const CPort* port) {
    std::vector<CConnectionPoint> points;
    port->m_pOwner->CollectConnectionPoints(points);
    for (const CConnectionPoint& p : points)
        if (p.port == port)
            return {p.x, p.y};
    return {};
}

// A wire from the first port's point to each of the others'.
CWire* Connect(CComponent* level, const std::vector<const CPort*>& ports) {
    // The segments form a star around the first port, which may be an input as well as an output.
    // The wire knows nothing of the ports yet: they are joined by position when the caller runs
    // RebuildConnections, which has to follow the last Connect on a level.
    auto* wire = new CWire(level, CComponentFrame(), "X");
    const CPoint from = PointOf(ports.front());
    for (std::size_t k = 1; k < ports.size(); ++k) {
        const CPoint to = PointOf(ports[k]);
        wire->AddSegment(from.x, from.y, to.x, to.y);
    }
    level->AddChild(wire);
    return wire;
}

// A root level has no parent. The tests keep it in a unique_ptr and hold plain pointers to what
// they add, so the level has to outlive those pointers.
std::unique_ptr<CComplexComponent> NewLevel() {
    return std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
}

CGate* AddGate(CComponent* level, int kind, int x, int y, int width) {
    auto* gate = new CGate(level, CComponentFrame(x, y), "X", kind);
    // The width has to be in place before the caller's RebuildConnections, because that is where
    // the widths at the two ends of a connection are compared.
    gate->SetBusWidth(width);
    level->AddChild(gate);
    return gate;
}

// One tick is Advance followed by Deliver, in that order. Callers pass more ticks than the signal
// path needs, so that the values they read have settled.
void Tick(CSimulator& sim, int ticks) {
    for (int k = 0; k < ticks; ++k) {
        sim.Advance();
        sim.Deliver();
    }
}

// One wire with its ends and what the rebuild should find. The wire takes the driver's width, or
// that of the loads when there is no driver, and errorWidth is the width that disagrees: driver 8
// with loads 8 and 4 gives a wire of 8 and an error width of 4.
struct WidthCase {
    int driver;  // 0: no driver
    std::vector<int> loads;
    int wireWidth;
    int errorWidth;  // 0: no error
};

TEST(BusWidths, AWireTakesItsPinsWidthAndOtherWidthsMarkTheWireAndEveryEnd) {
    const WidthCase cases[] = {
        {1, {1, 1}, 1, 0}, {8, {8, 8}, 8, 0}, {0, {16, 16}, 16, 0},
        {8, {8, 4}, 8, 4}, {4, {8}, 4, 8},    {64, {1}, 64, 1},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "driver " << c.driver << ", first load " << c.loads[0]);
        auto level = NewLevel();
        std::vector<const CPort*> ends;
        // Without a driver the wire starts at an input of an or gate that has the first load's
        // width, so there is one more end than the case lists as loads and no output among them.
        if (c.driver > 0)
            ends.push_back(AddGate(level.get(), GATE_OR, 0, 0, c.driver)->m_outputs[0]);
        else
            ends.push_back(AddGate(level.get(), GATE_OR, 100, 0, c.loads[0])->m_inputs[2]);
        // The loads stand 100 apart, at y 100, 200 and so on, clear of the first gate at y 0, so
        // that no two ports meet by position and link without the wire.
        for (std::size_t k = 0; k < c.loads.size(); ++k)
            ends.push_back(
                AddGate(level.get(), GATE_AND, 100, 100 * int(k + 1), c.loads[k])->m_inputs[0]);
        CWire* wire = Connect(level.get(), ends);
        RebuildConnections(level.get());
        EXPECT_EQ(wire->GetWidth(), c.wireWidth);
        EXPECT_EQ(wire->HasWidthError(), c.errorWidth != 0);
        EXPECT_EQ(wire->GetErrorWidth(), c.errorWidth);
        for (const CPort* end : ends) EXPECT_EQ(end->m_bWidthError, c.errorWidth != 0);
        // The wire's own outputs keep the wire's width even when a load disagrees; an end is
        // marked, never resized.
        for (const CPort* own : wire->m_outputs) EXPECT_EQ(own->GetWidth(), c.wireWidth);

        // Mended, the marks go with the next rebuild.
        for (CComponent* child : level->m_children)
            if (auto* gate = KindCast<CGate>(child))
                gate->SetBusWidth(c.wireWidth);
        // The loop above changes gates alone, as KindCast gives null for the wire. With driver 8
        // and loads 8 and 4, the last gate goes from 4 to 8, and this rebuild then finds no
        // disagreement and has to take back the marks on the wire and on all ends, not just add
        // new ones.
        RebuildConnections(level.get());
        EXPECT_FALSE(wire->HasWidthError());
        for (const CPort* end : ends) EXPECT_FALSE(end->m_bWidthError);
    }
}

TEST(BusWidths, PortsOfTwoWidthsLinkedDirectlyAreMarkedAndReadUndefined) {
    auto level = NewLevel();
    CGate* a = AddGate(level.get(), GATE_OR, 0, 0, 8);
    // The and gate's first input sits on the or gate's output point.
    const CPoint out = PointOf(a->m_outputs[0]);
    // An and gate's first input point lies 10 left of and 10 below the gate's position, so this
    // offset puts it exactly on the or gate's output. The two asserts that follow catch a change
    // of gate geometry, which would otherwise leave the ports unlinked and the test without its
    // subject.
    CGate* b = AddGate(level.get(), GATE_AND, out.x + 10, out.y - 10, 4);
    ASSERT_EQ(PointOf(b->m_inputs[0]).x, out.x);
    ASSERT_EQ(PointOf(b->m_inputs[0]).y, out.y);
    RebuildConnections(level.get());
    // The link is made in spite of the differing widths. The error shows in the marks and in what
    // the input reads, not in a missing link.
    ASSERT_EQ(b->m_inputs[0]->m_pLink, a->m_outputs[0]);
    EXPECT_TRUE(a->m_outputs[0]->m_bWidthError);
    EXPECT_TRUE(b->m_inputs[0]->m_bWidthError);
    EXPECT_FALSE(b->m_inputs[1]->m_bWidthError);
    // The undefined value has the reading input's width of 4, not the 8 of the output it is linked
    // to.
    EXPECT_EQ(b->m_inputs[0]->GetBus(), BusOfLevel(LEVEL_UNDEFINED, 4));
    CSimulator sim;
    level->Simulate(&sim);
    Tick(sim, 30);
    // An undefined input makes an and gate's bit 0, as for one bit.
    EXPECT_EQ(b->m_outputs[0]->GetBus(), BusOfBits(0, 4));
}

TEST(BusWidths, ALevelWithoutBusesKeepsEveryWireAtOneBitWithoutMarks) {
    auto level = NewLevel();
    CGate* a = AddGate(level.get(), GATE_OR, 0, 0, 1);
    CGate* b = AddGate(level.get(), GATE_AND, 100, 0, 1);
    CWire* wire = Connect(level.get(), {a->m_outputs[0], b->m_inputs[1]});
    RebuildConnections(level.get());
    EXPECT_EQ(wire->GetWidth(), 1);
    EXPECT_FALSE(wire->HasWidthError());
    // A one-bit port carries no separate bus value, so a circuit without buses does not pay for
    // one.
    EXPECT_EQ(wire->m_outputs[0]->m_pBus, nullptr);
}

// A bus source through a wire into an 8-bit not gate's input.
struct CBusLine {
    // The level is built first because the other members are created inside it. The constructor
    // ends with a rebuild but does not call Simulate, so a test that needs the gate's initial
    // output has to do that itself.
    std::unique_ptr<CComplexComponent> level = NewLevel();
    CBusSource* source = nullptr;
    CGate* gate = nullptr;
    CWire* wire = nullptr;
    explicit CBusLine(int width, int gateWidth) {
        source = new CBusSource(level.get(), 0, 0, width);
        // The order of the children matters to the file test: source, gate, wire. As the source is
        // not written, the gate and the wire come back as children 0 and 1.
        level->AddChild(source);
        gate = AddGate(level.get(), GATE_NOT, 100, 0, gateWidth);
        wire = Connect(level.get(), {source->m_outputs[0], gate->m_inputs[0]});
        RebuildConnections(level.get());
    }
};

CBusValue Bits(const char* levels) {
    // Most significant bit first: 0, 1, x (undefined), z (open).
    CBusValue v;
    const int width = static_cast<int>(std::string(levels).size());
    // Bit i comes from character width - 1 - i: in "1100xz01" bit 0 is the last 1, bit 2 the z and
    // bit 3 the x. A character other than 1, x and z counts as low.
    for (int i = 0; i < width; ++i) {
        const char c = levels[width - 1 - i];
        SetBitLevel(v, i,
                    c == '1'   ? LEVEL_HIGH
                    : c == 'x' ? LEVEL_UNDEFINED
                    : c == 'z' ? LEVEL_OPEN
                               : LEVEL_LOW);
    }
    return v;
}

TEST(BusWire, AnUndefinedBitKeepsTheBitLastPassedOnAndAnUnchangedValueStays) {
    CBusLine line(8, 8);
    CSimulator sim;
    int wireDeliveries = 0;
    // Counts deliveries to the wire itself, which tells a wire that was woken from one that was
    // left alone, even when its value is the same afterwards.
    sim.SetDeliveryObserver(
        [&](const CSimTarget* target, int) { wireDeliveries += target == line.wire ? 1 : 0; });
    struct Step {
        const char* in;
        const char* passed;
    };
    // The steps build on one another, since each starts from the bits the previous one left. In
    // the third, 1010xxzz is followed by xxxx0101: the upper half is undefined and keeps 1010, the
    // lower half is defined and replaces xxzz, which gives 10100101. The last step shows that an
    // open bit is passed on and does not keep the old one.
    const Step steps[] = {
        {"xxxxxxxx", "xxxxxxxx"},  // nothing defined yet: nothing travels
        {"1010xxzz", "1010xxzz"},  // undefined bits without a previous bit stay undefined
        {"xxxx0101", "10100101"},  // the upper four keep their bits
        {"xxxxxxxx", "10100101"}, {"zzzz0000", "zzzz0000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.in);
        line.source->Set(&sim, Bits(s.in));
        Tick(sim, 5);
        EXPECT_EQ(line.wire->GetLastBus(), Bits(s.passed));
        EXPECT_EQ(line.gate->m_inputs[0]->GetBus(), Bits(s.passed));
    }
    // The same value again wakes the wire, which passes nothing on.
    const int before = wireDeliveries;
    line.source->Set(&sim, Bits("zzzz0000"));
    Tick(sim, 5);
    EXPECT_EQ(wireDeliveries, before + 1);
    // Nothing is left waiting in the simulator, so the wire did not schedule a delivery for the
    // repeated value.
    EXPECT_EQ(sim.GetPendingCount(), 0u);
}

TEST(BusWire, AWireWithAWidthErrorPassesNothingAndItsLoadsReadUndefined) {
    CBusLine line(8, 4);
    ASSERT_TRUE(line.wire->HasWidthError());
    CSimulator sim;
    line.level->Simulate(&sim);
    // All eight bits sent are defined, so the undefined values read below can come from the width
    // error alone.
    line.source->Set(&sim, BusOfBits(0x5A, 8));
    Tick(sim, 40);
    EXPECT_EQ(line.wire->GetLastBus(), BusOfLevel(LEVEL_UNDEFINED, 8));
    EXPECT_EQ(line.gate->m_inputs[0]->GetBus(), BusOfLevel(LEVEL_UNDEFINED, 4));
}

// A random bus of `width` bits with some undefined and open bits.
CBusValue RandomBus(std::mt19937_64& random, int width) {
    const std::uint64_t mask = WidthMask(width);
    const std::uint64_t a = random(), b = random(), c = random();
    const std::uint64_t open = a & b & c & mask;
    const std::uint64_t undefined = a & ~b & random() & mask & ~open;
    return {random() & mask & ~open & ~undefined, undefined, open};
}

TEST(BusGate, EveryKindComputesPerBitWhatTheOneBitRuleGives) {
    // The fixed seed makes a failing combination come back on the next run.
    std::mt19937_64 random(5);
    const int levels[] = {LEVEL_LOW, LEVEL_HIGH, LEVEL_UNDEFINED, LEVEL_OPEN};
    for (int kind = GATE_AND; kind <= GATE_MUX; ++kind) {
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                  std::size_t{5}, std::size_t{6}}) {
            for (int round = 0; round < 200; ++round) {
                // A third of the rounds use the full 64 bits, where masks and shifts are at their
                // limit. The others get 1 to 63, as random() % 63 gives 0 to 62.
                const int width = round % 3 == 0 ? 64 : 1 + static_cast<int>(random() % 63);
                std::vector<CBusValue> buses;
                std::vector<int> controls;
                for (std::size_t i = 0; i < count; ++i) {
                    buses.push_back(RandomBus(random, width));
                    controls.push_back(levels[random() % 4]);
                }
                // Each input is given both a bus and a single level, and the gate kind decides
                // which of them counts. A control input's one level applies to all bits of the
                // result, so the expected value below uses it unchanged for each bit.
                auto isControl = [&](std::size_t i) { return CGate::IsControlInput(kind, i); };
                const CBusValue result = CGate::EvaluateBusKind(
                    kind, count, width, [&](std::size_t i) { return buses[i]; },
                    [&](std::size_t i) { return controls[i]; });
                // The loop below looks at bits inside the width, so this is what catches an
                // inversion that also sets value bits above it.
                EXPECT_EQ(result.value & ~WidthMask(width), 0u);
                for (int bit = 0; bit < width; ++bit) {
                    const int expected = CGate::EvaluateKind(kind, count, [&](std::size_t i) {
                        return isControl(i) ? controls[i] : BitLevel(buses[i], bit);
                    });
                    ASSERT_EQ(BitLevel(result, bit), expected)
                        << "kind " << kind << ", " << count << " inputs, bit " << bit;
                }
            }
        }
    }
}

TEST(BusGate, ANegatedBusOutputAndInputInvertEveryDefinedBit) {
    CBusLine line(8, 8);
    CSimulator sim;
    line.level->Simulate(&sim);
    line.source->Set(&sim, Bits("1100xz01"));
    Tick(sim, 40);
    // The defined bits are inverted while undefined and open ones stay as they are: 1100xz01
    // becomes 0011xz10.
    EXPECT_EQ(line.gate->m_outputs[0]->GetBus(), Bits("0011xz10"));
    line.gate->m_inputs[0]->m_bNegated = true;
    // Setting m_bNegated is a plain assignment that no delivery follows, and the source sends
    // nothing new, so the gate has to be told to compute again. The two inversions then cancel out
    // and the source's own bits appear at the output.
    line.gate->Simulate(&sim);
    Tick(sim, 40);
    EXPECT_EQ(line.gate->m_outputs[0]->GetBus(), Bits("1100xz01"));
}

// An IC with 4-bit ports a and b and a 4-bit output a & b, made of pins, an and gate and
// wires, packed into `outer` at (x, y).
CComplexComponent* AddAndIc(CComponent* outer, int x, int y) {
    // The IC is put together as a level without a parent and handed to the outer one at the end.
    // Pin widths come first, then the gate and wires, then the rebuild of the inside, and Pack
    // last, since the ports it makes take their widths from the pins.
    auto* ic = new CComplexComponent(nullptr, CComponentFrame(x, y), "X");
    auto* a = new CIoDevice(ic, CComponentFrame(0, 0), "X", DEVICE_INPUT_PIN);
    auto* b = new CIoDevice(ic, CComponentFrame(0, 100), "X", DEVICE_INPUT_PIN);
    auto* y4 = new CIoDevice(ic, CComponentFrame(300, 50), "X", DEVICE_OUTPUT_PIN);
    for (CIoDevice* pin : {a, b, y4}) pin->SetBusWidth(4);
    ic->AddChildren({a, b, y4});
    CGate* gate = AddGate(ic, GATE_AND, 150, 50, 4);
    Connect(ic, {a->m_outputs[0], gate->m_inputs[0]});
    Connect(ic, {b->m_outputs[0], gate->m_inputs[1]});
    Connect(ic, {gate->m_outputs[0], y4->m_inputs[0]});
    RebuildConnections(ic);
    ic->Pack(outer);
    outer->AddChild(ic);
    return ic;
}

// Two 4-bit sources into one IC, its output and the second source into a second one.
struct CTwoIcs {
    std::unique_ptr<CComplexComponent> level = NewLevel();
    CBusSource* a = nullptr;
    CBusSource* b = nullptr;
    CComplexComponent* first = nullptr;
    CComplexComponent* second = nullptr;
    // The second IC gets the first one's output and b, so it computes (a & b) & b, which equals a
    // & b. Once settled, both outputs therefore agree, and since an and is symmetric the result
    // does not depend on which pin became which port.
    CTwoIcs() {
        a = new CBusSource(level.get(), 0, 0, 4);
        b = new CBusSource(level.get(), 0, 200, 4);
        level->AddChildren({a, b});
        first = AddAndIc(level.get(), 200, 0);
        second = AddAndIc(level.get(), 400, 200);
        Connect(level.get(), {a->m_outputs[0], first->m_inputs[0]});
        Connect(level.get(), {b->m_outputs[0], first->m_inputs[1], second->m_inputs[1]});
        Connect(level.get(), {first->m_outputs[0], second->m_inputs[0]});
        // Each IC has already rebuilt its inside; this joins the outer wires to the ports that
        // packing made.
        RebuildConnections(level.get());
    }
};

TEST(BusIc, PinsOfFourBitsMakeFourBitPortsAndTheIcWorksTwice) {
    CTwoIcs c;
    for (const CComplexComponent* ic : {c.first, c.second}) {
        ASSERT_EQ(ic->m_inputs.size(), 2u);
        for (const CPort* port : ic->m_inputs) EXPECT_EQ(port->GetWidth(), 4);
        EXPECT_EQ(ic->m_outputs[0]->GetWidth(), 4);
    }
    for (CComponent* child : c.level->m_children)
        if (auto* wire = KindCast<CWire>(child)) {
            EXPECT_EQ(wire->GetWidth(), 4);
            EXPECT_FALSE(wire->HasWidthError());
        }
    CSimulator sim;
    c.level->Simulate(&sim);
    c.a->Set(&sim, BusOfBits(0b1110, 4));
    c.b->Set(&sim, BusOfBits(0b0111, 4));
    // A change has to pass through both ICs in turn, with their inner wires and pins, hence far
    // more ticks than for a single gate.
    Tick(sim, 200);
    // 1110 & 0111 is 0110. With b changed to 0011 below, the result becomes 0010, which shows that
    // the chain follows a later change as well as the first values.
    EXPECT_EQ(c.first->m_outputs[0]->GetBus(), BusOfBits(0b0110, 4));
    EXPECT_EQ(c.second->m_outputs[0]->GetBus(), BusOfBits(0b0110, 4));
    c.b->Set(&sim, BusOfBits(0b0011, 4));
    Tick(sim, 200);
    EXPECT_EQ(c.second->m_outputs[0]->GetBus(), BusOfBits(0b0010, 4));
}

// Every bus and level the circuit holds, in tree order.
void Snapshot(const CComponent* c, std::vector<CBusValue>& state) {
    for (const CComponent* child : c->m_children) {
        for (const COutputPort* out : child->m_outputs) state.push_back(out->GetBus());
        if (auto* wire = dynamic_cast<const CWire*>(child)) {
            state.push_back(wire->GetLastBus());
            state.push_back(BusOfBits(static_cast<std::uint64_t>(wire->GetLastLevel() + 1), 8));
        }
        Snapshot(child, state);
    }
}

TEST(BusImage, BusCellsRunAsTheirObjectsDoAndLeaveTheSameValues) {
    // Each run builds its own circuit and starts the same random sequence, so the two differ in
    // nothing but who does the simulating: the objects or the image compiled from them.
    auto run = [](bool image) {
        CTwoIcs c;
        // A tristate and a multiplexer on the bus too, their controls one bit.
        CGate* tri = AddGate(c.level.get(), GATE_TRISTATE, 600, 0, 4);
        CGate* mux = AddGate(c.level.get(), GATE_MUX, 600, 300, 4);
        Connect(c.level.get(), {c.second->m_outputs[0], tri->m_inputs[1], mux->m_inputs[1]});
        // The controls from a one-bit source; a negated data input on the tristate.
        auto* control = new CBusSource(c.level.get(), 500, 500, 1);
        c.level->AddChild(control);
        Connect(c.level.get(), {control->m_outputs[0], tri->m_inputs[0], mux->m_inputs[4]});
        tri->m_inputs[1]->m_bNegated = true;
        // Rebuilds again for the gates and wires added since CTwoIcs made its own connections.
        // This has to come before the image is compiled, as the image is made from the connected
        // level.
        RebuildConnections(c.level.get());
        CSimulator sim;
        std::unique_ptr<CSimImage> compiled;
        if (image) {
            compiled = std::make_unique<CSimImage>(c.level.get());
            compiled->Simulate(&sim);
        } else {
            c.level->Simulate(&sim);
        }
        std::vector<std::pair<const void*, int>> deliveries;
        std::vector<std::vector<CBusValue>> states;
        std::mt19937_64 random(3);
        for (int k = 0; k < 600; ++k) {
            // The sources change every 37 ticks and the control every 53. After tick 0 the two do
            // not coincide again within the run (37 * 53 is 1961), so data changes under a
            // standing control and the other way round.
            if (k % 37 == 0) {
                c.a->Set(&sim, RandomBus(random, 4));
                c.b->Set(&sim, RandomBus(random, 4));
            }
            if (k % 53 == 0)
                control->Set(&sim, RandomBus(random, 1));
            sim.Advance();
            sim.Deliver();
            states.emplace_back();
            // The state is read from the objects in both runs, so while the image runs they have
            // to show its current values at each tick.
            Snapshot(c.level.get(), states.back());
        }
        // Destroying the image must leave its final values in the objects. The snapshot after it
        // is entry 601, following the 600 ticks.
        compiled.reset();
        states.emplace_back();
        Snapshot(c.level.get(), states.back());
        return states;
    };
    const auto objects = run(false);
    const auto image = run(true);
    ASSERT_EQ(objects.size(), image.size());
    for (std::size_t k = 0; k < objects.size(); ++k)
        ASSERT_EQ(objects[k], image[k]) << "tick " << k;
}

TEST(BusFile, WidthsAreWrittenOnlyAboveOneBitAndReadBackStable) {
    auto level = NewLevel();
    CGate* a = AddGate(level.get(), GATE_TRISTATE, 0, 0, 8);
    CGate* b = AddGate(level.get(), GATE_NOT, 100, 0, 8);
    Connect(level.get(), {a->m_outputs[0], b->m_inputs[0]});
    RebuildConnections(level.get());
    const std::string text = DocumentToXml(level.get());
    // The search is for literal text, so the order of the attributes and the spacing are part of
    // what is tested, not just the width.
    EXPECT_NE(text.find("<port type=\"input\" location=\"left,2\" id=\"#3\" link=\"\" width=\"8\" "
                        "name=\">\" />"),
              std::string::npos)
        << text;
    // The enable stays one bit and says nothing of a width.
    EXPECT_NE(text.find("location=\"left,0\" id=\"#2\" link=\"\"/>"), std::string::npos) << text;
    CReadCircuitResult read = ReadCircuit(text);
    ASSERT_NE(read.root, nullptr);
    EXPECT_EQ(read.errors, "");
    // Writing what was read must give the same text byte for byte, so a width that was lost or
    // added on reading shows up here.
    EXPECT_EQ(DocumentToXml(read.root.get()), text);
    auto* gate = KindCast<CGate>(read.root->m_children[0]);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetBusWidth(), 8);
    // The enable input has no width in the file and must still be one bit after the gate is read
    // as eight bits wide.
    EXPECT_EQ(gate->m_inputs[0]->GetWidth(), 1);
    EXPECT_EQ(KindCast<CWire>(read.root->m_children[2])->GetWidth(), 8);
}

TEST(BusFile, AReadCircuitKnowsItsWidthErrorsWithoutARebuild) {
    CBusLine line(8, 4);
    // The test's source is not written: the gate and the wire are read.
    CReadCircuitResult read = ReadCircuit(DocumentToXml(line.level.get()));
    ASSERT_NE(read.root, nullptr);
    const auto* wire = KindCast<CWire>(read.root->m_children.at(1));
    const CComponent* gate = read.root->m_children.at(0);
    ASSERT_NE(wire, nullptr);
    // No RebuildConnections is called here, so the marks have to come from reading alone. The wire
    // is still eight bits wide although its eight-bit driver was not written, and the gate's
    // four-bit input is what disagrees with it.
    EXPECT_TRUE(wire->HasWidthError());
    EXPECT_EQ(wire->GetErrorWidth(), 4);
    EXPECT_TRUE(gate->m_inputs[0]->m_bWidthError);
    CSimulator sim;
    read.root->Simulate(&sim);
    Tick(sim, 40);
    EXPECT_EQ(wire->GetLastBus(), BusOfLevel(LEVEL_UNDEFINED, 8));
}

TEST(BusFile, AMalformedWidthIsReportedAndReadsAsOneBit) {
    // The cases cover text that is no number, values on either side of the range 1 to 64, a number
    // with something after it, and one too large for an int.
    for (const char* width : {"abc", "0", "65", "", "8x", "-4", "999999999999"}) {
        SCOPED_TRACE(width);
        const std::string text = std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE tavex>\n") +
                                 " <component type=\"complex\" position=\"0,0\" size=\"0,0\" "
                                 "status=\"visible\" id=\"Schaltung\">\n  <ports>\n  </ports>\n"
                                 "  <component type=\"not\" position=\"0,0\" size=\"30,20\" "
                                 "status=\"compact\" id=\"#0\">\n   <ports>\n"
                                 "   <port type=\"input\" location=\"left,0\" id=\"#2\" link=\"\" "
                                 "width=\"" +
                                 width +
                                 "\"/>\n   <port type=\"output\" location=\"right,0\" id=\"#1\" "
                                 "width=\"8\" negat />\n   </ports>\n  </component>\n"
                                 " </component>\n";
        CReadCircuitResult read = ReadCircuit(text);
        // A bad width is not fatal: the circuit is still built, and the error text is how the
        // caller learns of it.
        ASSERT_NE(read.root, nullptr);
        EXPECT_NE(read.errors.find("Breite konnte nicht gelesen werden"), std::string::npos)
            << read.errors;
        const CComponent* gate = read.root->m_children.at(0);
        EXPECT_EQ(gate->m_inputs.at(0)->GetWidth(), 1);
        // The output's valid width in the same gate is kept, so the fallback to one bit stays with
        // the port whose attribute is malformed.
        EXPECT_EQ(gate->m_outputs.at(0)->GetWidth(), 8);
    }
}

}  // namespace
