/*
 * Exercises a circuit in its three states: open, where calls pass to the children; hidden, where
 * they have no effect; and closed, where it acts as one box with ports. The helpers build a
 * circuit, give it pins and gates, and PackInto closes it into a new top level. From there the
 * tests follow the ports that packing derives from the pins, what stepping in and out does to
 * them, ids and drawing. The last part simulates nested ICs and checks at exact times how levels
 * cross their borders and how gate delays are drawn.
 */
#include "components/complexcomponent.h"

#include <gtest/gtest.h>

#include <memory>

#include "components/gate.h"
#include "components/iodevice.h"
#include "devicetesting.h"
#include "model/hittest.h"
#include "model/idmap.h"
#include "recordingdc.h"
#include "sim/level.h"

namespace {

std::unique_ptr<CComplexComponent> MakeCircuit() {
    return std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
}

// The circuit owns the pin once it is added, so the pointer returned serves only for looking at it
// and must not be deleted.
CIoDevice* AddPin(CComponent* circuit, int kind, const std::string& name, int y = 0) {
    auto* pin = new CIoDevice(circuit, CComponentFrame(0, y), "X", kind);
    pin->SetName(name);
    circuit->AddChild(pin);
    return pin;
}

CGate* AddGate(CComponent* circuit, int kind, int x = 0, int y = 0) {
    auto* gate = new CGate(circuit, CComponentFrame(x, y), "X", kind);
    circuit->AddChild(gate);
    return gate;
}

// The document's pack command: the circuit becomes an IC at (50, 50) in a new top level.
CComplexComponent* PackInto(CComplexComponent* top, std::unique_ptr<CComplexComponent> circuit) {
    // Ownership passes from the unique_ptr to `top` through AddChild. Offset has to follow Pack:
    // on a closed IC it moves the box, on an open circuit it would move the children and leave the
    // box where it was.
    CComplexComponent* ic = circuit.release();
    ic->Pack(top);
    top->AddChild(ic);
    ic->Offset(50, 50);
    return ic;
}

// The names in port order, so that one comparison checks count, order and text.
std::vector<std::string> Names(const decltype(CComponent::m_inputs)& ports) {
    std::vector<std::string> names;
    for (const CPort* port : ports) names.push_back(port->m_strName);
    return names;
}

}  // namespace

TEST(ComplexConstruction, StatusFollowsTheParentAndTheKindIsAlwaysAnIc) {
    auto top = MakeCircuit();
    EXPECT_EQ(top->GetStatus(), STATUS_VISIBLE);
    EXPECT_EQ(top->m_pFrame->id, "Schaltung");
    // A circuit made with a parent starts closed, one without a parent starts open.
    CComplexComponent inner(top.get(), CComponentFrame(10, 10), "X");
    EXPECT_EQ(inner.GetStatus(), STATUS_COMPACT);
    EXPECT_EQ(top->GetCommandId(), 32805u);
    EXPECT_EQ(inner.GetCommandId(), 32805u);
}

TEST(ComplexPacking, PinsABAndQBecomeTheBoxPortsInChildOrder) {
    auto circuit = MakeCircuit();
    CIoDevice* a = AddPin(circuit.get(), DEVICE_INPUT_PIN, "A");
    // The gate between the pins shows that other children are passed over and leave no gap among
    // the ports.
    AddGate(circuit.get(), GATE_AND, 100, 0);
    CIoDevice* b = AddPin(circuit.get(), DEVICE_INPUT_PIN, "B", 30);
    CIoDevice* q = AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "Q", 60);
    ASSERT_TRUE(circuit->CanPack());

    auto top = MakeCircuit();
    CComplexComponent* ic = PackInto(top.get(), std::move(circuit));
    EXPECT_EQ(ic->m_pParent, top.get());
    EXPECT_EQ(ic->GetStatus(), STATUS_COMPACT);
    EXPECT_EQ(top->m_children, (std::vector<CComponent*>{ic}));
    EXPECT_EQ(ic->GetPosition(), (CPoint{50, 50}));
    // The height is 10 * (2 + 1) = 30, from the side with more ports, here the two inputs.
    EXPECT_EQ(ic->GetSize(), (CSize{60, 30}));

    ASSERT_EQ(ic->m_inputs.size(), 2u);
    ASSERT_EQ(ic->m_outputs.size(), 1u);
    EXPECT_EQ(Names(ic->m_inputs), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ic->m_outputs[0]->m_strName, "Q");
    // Packing gives the inputs one and the same placeholder id. They become distinct only when
    // AssignIds numbers the tree, so ports cannot be told apart by id before that.
    EXPECT_EQ(ic->m_inputs[0]->m_strId, "e0");
    EXPECT_EQ(ic->m_inputs[1]->m_strId, "e0");
    EXPECT_EQ(ic->m_outputs[0]->m_strId, "a0");
    // Ports connect 10 outside the body: inputs at x = 50 - 10, starting 10 below the top edge
    // with 10 between them. The output is at x = 110 + 10 and y = 80 - 10, counted from the
    // bottom.
    EXPECT_EQ(ic->m_inputs[0]->GetConnectionPoint(), (CPoint{40, 60}));
    EXPECT_EQ(ic->m_inputs[1]->GetConnectionPoint(), (CPoint{40, 70}));
    EXPECT_EQ(ic->m_outputs[0]->GetConnectionPoint(), (CPoint{120, 70}));
    // Each pin points to the port made for it; a level passes through the border along this
    // pointer.
    EXPECT_EQ(a->m_pIcInput, ic->m_inputs[0]);
    EXPECT_EQ(b->m_pIcInput, ic->m_inputs[1]);
    EXPECT_EQ(q->m_pIcOutput, ic->m_outputs[0]);
    EXPECT_EQ(a->GetPosition(), (CPoint{0, 0})) << "the inside does not move";

    CRecordingDC dc;
    top->Draw(&dc);
    std::vector<std::string> texts;
    // These are the port labels, inputs before outputs. The name on the body is drawn by another
    // call and does not show up in this list.
    for (const auto& op : dc.Calls("TextOut")) texts.push_back(op.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "Q"}));
}

TEST(ComplexPacking, TheTallerSideSetsTheHeightAndOutputsRunUpFromTheBottom) {
    auto circuit = MakeCircuit();
    // The output pins are added first on purpose: inputs and outputs are numbered apart, so the
    // mix of the two among the children does not matter.
    AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "Q");
    AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "R");
    for (const char* name : {"A", "B", "C"}) AddPin(circuit.get(), DEVICE_INPUT_PIN, name);
    auto top = MakeCircuit();
    CComplexComponent* ic = PackInto(top.get(), std::move(circuit));
    // Three inputs against two outputs: 10 * (3 + 1) = 40.
    EXPECT_EQ(ic->GetSize(), (CSize{60, 40}));
    // The body ends at y = 90, so the first output sits at 80 and the second above it at 70, while
    // the third input counts down from the top to 50 + 30 = 80.
    EXPECT_EQ(ic->m_outputs[0]->GetConnectionPoint(), (CPoint{120, 80}));
    EXPECT_EQ(ic->m_outputs[1]->GetConnectionPoint(), (CPoint{120, 70}));
    EXPECT_EQ(ic->m_inputs[2]->GetConnectionPoint(), (CPoint{40, 80}));
}

TEST(ComplexPacking, NeedsAnInputAndAnOutputPinAmongTheDirectChildren) {
    struct Case {
        const char* what;
        std::vector<int> pins;
        bool nestedOutput;
        bool canPack;
    };
    const Case cases[] = {
        {"empty", {}, false, false},
        {"inputs only", {DEVICE_INPUT_PIN, DEVICE_INPUT_PIN}, false, false},
        {"outputs only", {DEVICE_OUTPUT_PIN}, false, false},
        {"output only nested", {DEVICE_INPUT_PIN}, true, false},
        {"both", {DEVICE_OUTPUT_PIN, DEVICE_SWITCH, DEVICE_INPUT_PIN}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto circuit = MakeCircuit();
        // Even the case called empty has a gate, so it tests a circuit without pins and not one
        // without children.
        AddGate(circuit.get(), GATE_OR);
        for (int kind : c.pins) AddPin(circuit.get(), kind, "P");
        // The inner circuit has the output pin, but only direct children count, so the outer one
        // still cannot be packed.
        if (c.nestedOutput) {
            auto* inner = new CComplexComponent(circuit.get(), CComponentFrame(), "X");
            AddPin(inner, DEVICE_OUTPUT_PIN, "Q");
            circuit->AddChild(inner);
        }
        EXPECT_EQ(circuit->CanPack(), c.canPack);
    }
}

TEST(ComplexRepack, SteppingOutRebuildsThePortsAndKeepsOneQuarterTurn) {
    auto circuit = MakeCircuit();
    AddPin(circuit.get(), DEVICE_INPUT_PIN, "A");
    AddPin(circuit.get(), DEVICE_INPUT_PIN, "B");
    AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "Q");
    auto top = MakeCircuit();
    CComplexComponent* ic = PackInto(top.get(), std::move(circuit));
    ic->Rotate();
    // The turn swaps the sides of the 60 by 30 box.
    EXPECT_EQ(ic->GetSize(), (CSize{30, 60}));
    // Negation belongs to the port and not to the pin, so it is lost when the ports are built
    // anew, as checked further down.
    ic->m_inputs[0]->m_bNegated = true;
    // An outer gate driven by the IC's output until the ports are rebuilt.
    CGate* outer = AddGate(top.get(), GATE_NOT, 200, 200);
    // This link would be left pointing to a deleted port if rebuilding did not clear it. Code
    // holding port pointers of an IC has to fetch them again after Repack.
    outer->m_inputs[0]->SetLink(ic->m_outputs[0]);

    // StepInto and Repack both return the circuit that is now on display: first the IC, then its
    // parent.
    EXPECT_EQ(ic->StepInto(), ic);
    EXPECT_EQ(top->GetStatus(), STATUS_INVISIBLE);
    EXPECT_EQ(ic->GetStatus(), STATUS_VISIBLE);
    // The pin is added while the IC is open; the box learns of it only at Repack.
    CIoDevice* c = AddPin(ic, DEVICE_INPUT_PIN, "C");

    EXPECT_EQ(ic->Repack(), top.get());
    EXPECT_EQ(top->GetStatus(), STATUS_VISIBLE);
    EXPECT_EQ(ic->GetStatus(), STATUS_COMPACT);
    // The turn is kept and not applied twice. Three inputs make an unturned box of 60 by 40, which
    // turned is 40 by 60.
    EXPECT_EQ(ic->m_pFrame->rotation, 1);
    EXPECT_EQ(ic->GetSize(), (CSize{40, 60}));
    EXPECT_EQ(ic->GetPosition(), (CPoint{50, 50}));
    ASSERT_EQ(ic->m_inputs.size(), 3u);
    EXPECT_EQ(Names(ic->m_inputs), (std::vector<std::string>{"A", "B", "C"}));
    for (int i = 0; i < 3; ++i) {
        // Turning moves the inputs from the left side to the top, in the same index order.
        EXPECT_EQ(ic->m_inputs[i]->m_pLocation->side, SIDE_TOP);
        EXPECT_EQ(ic->m_inputs[i]->m_pLocation->index, i);
        EXPECT_FALSE(ic->m_inputs[i]->m_bNegated);
    }
    EXPECT_EQ(ic->m_outputs[0]->m_pLocation->side, SIDE_BOTTOM);
    // The output was last on the right side, so after the turn it is at the left end of the
    // bottom: x = 50 + 10, and y = 110 + 10 for the stub.
    EXPECT_EQ(ic->m_outputs[0]->GetConnectionPoint(), (CPoint{60, 120}));
    EXPECT_EQ(c->m_pIcInput, ic->m_inputs[2]);
    EXPECT_EQ(outer->m_inputs[0]->m_pLink, nullptr) << "no link to a deleted port";
}

TEST(ComplexStatus, AnOpenCircuitPassesEverythingToItsChildren) {
    auto circuit = MakeCircuit();
    CGate* lower = AddGate(circuit.get(), GATE_AND, 100, 100);
    CGate* upper = AddGate(circuit.get(), GATE_OR, 110, 110);

    // The point (115, 115) lies in both gates, so the answer depends on the search running from
    // the last child to the first.
    CHitTest overlap(115, 115);
    EXPECT_TRUE(circuit->HitTest(&overlap));
    EXPECT_EQ(overlap.component, upper) << "the child drawn last is on top";
    // A search by rectangle reports through its list and still returns false, so its return value
    // does not tell whether something was found. The list starts with the topmost part.
    CHitTest rect(0, 0, 500, 500);
    EXPECT_FALSE(circuit->HitTest(&rect));
    EXPECT_EQ(rect.selected, (std::vector<CComponent*>{upper, lower}));

    CRect r;
    // The rectangle is the union of the children: the corner (100, 100) comes from the lower gate
    // and (140, 150) from the upper one.
    EXPECT_EQ(*circuit->GetRect(&r), (CRect{100, 100, 140, 150}));
    circuit->Offset(10, 0);
    EXPECT_EQ(lower->GetPosition(), (CPoint{110, 100}));
    EXPECT_EQ(upper->GetPosition(), (CPoint{120, 110}));
    // An open circuit has its children moved and keeps its own position.
    EXPECT_EQ(circuit->GetPosition(), (CPoint{0, 0}));

    std::vector<CConnectionPoint> points;
    circuit->CollectConnectionPoints(points);
    EXPECT_EQ(points.size(), 8u);

    CRecordingDC dc;
    circuit->Draw(&dc);
    auto bodies = dc.Calls("Rectangle");
    ASSERT_EQ(bodies.size(), 2u);
    // Drawing runs in child order, the reverse of the hit test, so the last child ends up on top.
    // The values include the offset of 10.
    EXPECT_EQ(bodies[0].args[0], 110);
    EXPECT_EQ(bodies[1].args[0], 120);

    // The rectangle still holds the values from before, so the zeros must be written by the call.
    auto empty = MakeCircuit();
    EXPECT_EQ(*empty->GetRect(&r), (CRect{0, 0, 0, 0}));
}

TEST(ComplexStatus, AHiddenCircuitIsNotDrawnHitMovedOrConnected) {
    auto circuit = MakeCircuit();
    CGate* gate = AddGate(circuit.get(), GATE_AND, 100, 100);
    // Hidden is the state a parent gets when one of its ICs is stepped into; here it is set
    // directly.
    circuit->m_pFrame->status = STATUS_INVISIBLE;
    CHitTest hit(110, 110);
    EXPECT_FALSE(circuit->HitTest(&hit));
    circuit->Offset(10, 10);
    circuit->SetPosition(0, 0);
    EXPECT_EQ(gate->GetPosition(), (CPoint{100, 100}));
    // Starts with other values to show that GetRect clears the rectangle and does not just leave
    // it alone.
    CRect r{1, 1, 2, 2};
    EXPECT_EQ(*circuit->GetRect(&r), (CRect{0, 0, 0, 0}));
    std::vector<CConnectionPoint> points;
    circuit->CollectConnectionPoints(points);
    EXPECT_TRUE(points.empty());
    CRecordingDC dc;
    circuit->Draw(&dc);
    circuit->DrawHandles(&dc);
    EXPECT_TRUE(dc.ops.empty());
}

TEST(ComplexStatus, AClosedIcActsAsOneBoxWithItsPorts) {
    auto circuit = MakeCircuit();
    CIoDevice* pin = AddPin(circuit.get(), DEVICE_INPUT_PIN, "A");
    AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "Q");
    auto top = MakeCircuit();
    CComplexComponent* ic = PackInto(top.get(), std::move(circuit));
    CHitTest inside(55, 55);
    EXPECT_TRUE(top->HitTest(&inside));
    // The hit stops at the box: the pins inside are not reported, even though they are children of
    // the IC.
    EXPECT_EQ(inside.component, ic);
    // The first input connects at (40, 60), so a point one unit off still hits it. The mode has to
    // be set to ask for ports.
    CHitTest port(41, 61);
    port.mode = HITMODE_PORT;
    EXPECT_TRUE(ic->HitTest(&port));
    EXPECT_EQ(port.port, ic->m_inputs[0]);
    ic->SetPosition(200, 100);
    // Inner positions are independent of the box, so moving the IC leaves them as they were drawn.
    EXPECT_EQ(pin->GetPosition(), (CPoint{0, 0}));
    CRect r;
    EXPECT_EQ(*ic->GetRect(&r), (CRect{200, 100, 260, 120}));
    std::vector<CConnectionPoint> points;
    top->CollectConnectionPoints(points);
    // The two ports of the box are the only points offered; those of the pins inside stay hidden,
    // so no outer wire can join them.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].port, ic->m_inputs[0]);
}

TEST(ComplexIds, OnlyANestedCircuitNumbersItselfBeforeItsChildren) {
    auto circuit = MakeCircuit();
    AddPin(circuit.get(), DEVICE_INPUT_PIN, "A");
    AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "Q");
    auto top = MakeCircuit();
    CComplexComponent* ic = PackInto(top.get(), std::move(circuit));
    CIdMap map;
    // Numbering continues from this counter, so it is reset to make the ids start at #0.
    top->m_nNextId = 0;
    top->AssignIds(&map);
    EXPECT_EQ(top->m_pFrame->id, "Schaltung");
    // A circuit numbers itself, then its outputs, then its inputs, and only then its children. The
    // top level keeps its fixed id and uses up no number.
    EXPECT_EQ(ic->m_pFrame->id, "#0");
    EXPECT_EQ(ic->m_outputs[0]->m_strId, "#1");
    EXPECT_EQ(ic->m_inputs[0]->m_strId, "#2");
    EXPECT_EQ(ic->m_children[0]->m_pFrame->id, "#3");
    // Three entries for the IC with its two ports, and two for each pin with its single port; the
    // top level has none.
    EXPECT_EQ(map.Entries().size(), 3u + 2u + 2u);
    // The IC is numbered first but entered third, so an index into the entries must not be taken
    // for the id number.
    EXPECT_EQ(map.Entries()[2].object, ic);
}

TEST(ComplexDrawing, TheNameIsEmbossedAndShortenedToFitTheBody) {
    // The recording context measures Arial 12 as 8 units a character: "W" 8, "..." 24.
    struct Case {
        std::string name;
        bool turned;
        std::string shown;
    };
    const Case cases[] = {
        {"ADD", false, "ADD"},
        {"ZAEHLER", false, "ZAEHLER"},  // 56 fits the 60 of the body
        // 64 is too wide: characters are taken up to the first with which text and dots
        // exceed 60 - 8, that one included.
        {"ADDIERER", false, "ADDI..."},
        {"Vierbitaddierer", false, "Vier..."},
        {"ABC", true, "..."},  // 20 wide: the dots alone exceed 20 - 8
        {"AB", true, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto circuit = MakeCircuit();
        AddPin(circuit.get(), DEVICE_INPUT_PIN, "A");
        AddPin(circuit.get(), DEVICE_OUTPUT_PIN, "Q");
        auto top = MakeCircuit();
        CComplexComponent* ic = PackInto(top.get(), std::move(circuit));
        // For ADDIERER three letters and the dots take 24 + 24 = 48, within 52; the fourth makes
        // 56, exceeds it and is still kept, giving "ADDI...".
        ic->SetName(c.name);
        if (c.turned)
            ic->Rotate();
        const CRect body = ic->GetRect();
        CRecordingDC dc;
        ic->Draw(&dc);
        auto texts = dc.Calls("DrawTextCentered");
        ASSERT_EQ(texts.size(), 2u);
        // The grey copy is shifted by one unit and has to come first, so that the white text lies
        // over it and leaves only a grey edge.
        EXPECT_EQ(texts[0].args,
                  (std::vector<int>{body.left + 1, body.top + 1, body.right + 1, body.bottom + 1}));
        EXPECT_EQ(texts[0].textColor, RGB(128, 128, 128));
        EXPECT_EQ(texts[1].args, (std::vector<int>{body.left, body.top, body.right, body.bottom}));
        EXPECT_EQ(texts[1].textColor, COLOR_WHITE);
        for (const auto& text : texts) {
            EXPECT_EQ(text.text, c.shown);
            EXPECT_EQ(text.font, (CFont{"Arial", 12, 0, false}));
            EXPECT_EQ(text.bkMode, BK_TRANSPARENT);
        }
        // Drawing must leave font, text colour and background mode as it found them, since
        // whatever is drawn next uses the same context.
        EXPECT_EQ(dc.Font().face, "System");
        EXPECT_EQ(dc.TextColor(), COLOR_BLACK);
        EXPECT_EQ(dc.BkMode(), BK_OPAQUE);
        auto bodies = dc.Calls("Rectangle");
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].brush.color, COLOR_GREY);
        EXPECT_EQ(dc.Calls("DrawEdge").size(), 1u);
    }
}

// A switch outside, an IC with three gates before an inner IC, and inside that six gates
// before a not gate: the not gate's delay is the 7th number after its IC's reseed (14),
// where without the inner reseed it would be the 10th (10).
class ComplexBoundary : public testing::Test {
protected:
    // Builds from the inside out, because the ports of an IC exist only after Pack and can be
    // connected only then. The pins inside are wired before packing, which leaves those links
    // intact.
    ComplexBoundary() {
        auto inner = MakeCircuit();
        CIoDevice* p2 = AddPin(inner.get(), DEVICE_INPUT_PIN, "E");
        for (int i = 0; i < 6; ++i) AddGate(inner.get(), GATE_AND);
        notGate = AddGate(inner.get(), GATE_NOT);
        CIoDevice* q2 = AddPin(inner.get(), DEVICE_OUTPUT_PIN, "A");
        Connect(p2->m_outputs[0], notGate->m_inputs[0]);
        Connect(notGate->m_outputs[0], q2->m_inputs[0]);

        auto outer = MakeCircuit();
        CIoDevice* p1 = AddPin(outer.get(), DEVICE_INPUT_PIN, "E");
        for (int i = 0; i < 3; ++i) AddGate(outer.get(), GATE_OR);
        CComplexComponent* innerIc = inner.release();
        innerIc->Pack(outer.get());
        outer->AddChild(innerIc);
        CIoDevice* q1 = AddPin(outer.get(), DEVICE_OUTPUT_PIN, "A");
        Connect(p1->m_outputs[0], innerIc->m_inputs[0]);
        Connect(innerIc->m_outputs[0], q1->m_inputs[0]);

        // The switch is made directly at the top level, which exists already because `top` has its
        // initialiser at the declaration.
        toggle = new CIoDevice(top.get(), CComponentFrame(), "X", DEVICE_SWITCH);
        top->AddChild(toggle);
        ic = outer.release();
        ic->Pack(top.get());
        top->AddChild(ic);
        Connect(toggle->m_outputs[0], ic->m_inputs[0]);
        probe.Watch(ic->m_outputs[0]);
    }
    // Joins both sides: the receiver is woken when the output changes, the link lets the input
    // read the level. With one of them missing, the level would not get through.
    static void Connect(COutputPort* out, CInputPort* in) {
        out->SetReceiver(in->m_pOwner);
        in->SetLink(out);
    }
    // Advances until nothing is pending.
    void RunToRest() {
        // The count limits the loop, so a circuit that never settles ends in a failed check and
        // not in a hang. Advance has to precede Deliver, which handles what is due at the time
        // reached.
        for (int guard = 0; guard < 10000 && sim.GetPendingCount() > 0; ++guard) {
            sim.Advance();
            sim.Deliver();
        }
        ASSERT_EQ(sim.GetPendingCount(), 0u);
    }
    // Asks only for a wake at exactly this time, whatever its level and whatever other wakes there
    // are.
    bool WokenAt(int time) const {
        for (const CProbe::Wake& wake : probe.wakes) {
            if (wake.time == time)
                return true;
        }
        return false;
    }

    std::unique_ptr<CComplexComponent> top = MakeCircuit();
    CIoDevice* toggle;
    CComplexComponent* ic;
    CGate* notGate;
    CProbe probe;
    CSimulator sim;
};

TEST_F(ComplexBoundary, ALevelCrossesTwoIcBoundariesInOneDelivery) {
    // The first run settles the circuit: the switch is off, so the not gate makes the output high.
    top->Simulate(&sim);
    RunToRest();
    ASSERT_FALSE(probe.wakes.empty());
    EXPECT_EQ(probe.wakes.front(), (CProbe::Wake{1, LEVEL_HIGH}));
    EXPECT_EQ(probe.wakes.back().level, LEVEL_HIGH);

    // Times are absolute, so the later checks count from here, and the wakes of the settling phase
    // are dropped.
    const int start = sim.m_nTime;
    probe.wakes.clear();
    // Activate only flips the switch; Simulate then sends the new level out.
    toggle->Activate();
    toggle->Simulate(&sim);
    RunToRest();
    ASSERT_FALSE(probe.wakes.empty());
    // The switch wakes the outer IC at +1, whose evaluation runs through the inner IC and
    // sets both output ports at once; the outer one wakes the probe at +2.
    EXPECT_EQ(probe.wakes.front(), (CProbe::Wake{start + 2, LEVEL_LOW}));
    for (const CProbe::Wake& wake : probe.wakes) EXPECT_EQ(wake.level, LEVEL_LOW);
}

TEST_F(ComplexBoundary, EveryIcEvaluationRestartsTheJitterSequence) {
    top->Simulate(&sim);
    RunToRest();
    const int start = sim.m_nTime;
    probe.wakes.clear();
    // The circuit is settled with the output high, so this switches the not gate the other way and
    // draws a new delay for it.
    toggle->Activate();
    toggle->Simulate(&sim);
    RunToRest();
    // The not gate evaluated inside the inner IC at +1 waits 14; its output pin then passes
    // the level through two pins, one unit each: +17. A 10 would show at +13.
    EXPECT_TRUE(WokenAt(start + 17));
    // Other wakes come as well, such as the one at +2, so the time of the delayed one has to be
    // asked for from both sides: present at 1 + 14 + 2, absent at 1 + 10 + 2.
    EXPECT_FALSE(WokenAt(start + 13));
}

TEST(ComplexSimulation, GatesInTwoIcsDrawTheSameDelaysAfterTheirIcsAreEvaluated) {
    auto top = MakeCircuit();
    // The vector gets its full size before any probe is attached, since growing it later would
    // move the probes that the ports refer to.
    std::vector<CProbe> probes(2);
    for (CProbe& probe : probes) {
        // With a parent given, the circuit is a closed IC from the start, even without pins or
        // ports.
        auto* ic = new CComplexComponent(top.get(), CComponentFrame(), "X");
        top->AddChild(ic);
        for (int i = 0; i < 7; ++i) AddGate(ic, GATE_XOR);
        // The last of seven gates is watched, so its delay is the seventh number drawn in its IC.
        probe.Watch(ic->m_children.back()->m_outputs[0]);
    }
    CSimulator sim;
    top->Simulate(&sim);
    RunUntil(sim, 100);
    for (CProbe& probe : probes) {
        // Both ICs show the same single wake at 14. Without a restart for each evaluation the
        // gates of the second IC would go on in the sequence where the first had stopped.
        EXPECT_EQ(probe.wakes, (std::vector<CProbe::Wake>{{14, LEVEL_LOW}}));
    }
}
