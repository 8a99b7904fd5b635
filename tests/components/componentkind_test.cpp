// Every component class reports its kind, and a kind test finds exactly the components of a
// class, without asking for the class itself.
#include "model/componentkind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "timeline/waveprobe.h"

namespace {

// Pairs a component with the kind it must report. The unique_ptr makes a case move-only, so a
// vector of cases is the sole owner of its components.
struct KindCase {
    std::unique_ptr<CComponent> component;
    ComponentKind kind;
};

// Builds one component for each kind the tests know. The parent is passed as a plain pointer, so
// callers declare it before the returned vector and it is destroyed after the components.
std::vector<KindCase> OneOfEach(CComponent* parent) {
    const CComponentFrame frame(0, 0);
    std::vector<KindCase> cases;
    // Indexed below with the gate number itself, so the entries must stand in the order of the
    // GATE_ constants, which have to start at 0 and run to GATE_MUX without gaps.
    const ComponentKind gates[] = {ComponentKind::AND, ComponentKind::OR,       ComponentKind::XOR,
                                   ComponentKind::NOT, ComponentKind::TRISTATE, ComponentKind::MUX};
    for (int kind = GATE_AND; kind <= GATE_MUX; ++kind)
        cases.push_back({std::make_unique<CGate>(parent, frame, "g", kind), gates[kind]});
    const ComponentKind devices[] = {ComponentKind::SWITCH,        ComponentKind::LED,
                                     ComponentKind::SEVEN_SEGMENT, ComponentKind::INPUT_PIN,
                                     ComponentKind::OUTPUT_PIN,    ComponentKind::NUMBER_DISPLAY,
                                     ComponentKind::CLOCK,         ComponentKind::LABEL};
    // The same indexing rule holds for the devices. A device number added after DEVICE_LABEL is
    // only covered once both the loop bound and the array are extended.
    for (int kind = DEVICE_SWITCH; kind <= DEVICE_LABEL; ++kind)
        cases.push_back({std::make_unique<CIoDevice>(parent, frame, "d", kind), devices[kind]});
    cases.push_back({std::make_unique<CSequentialDevice>(parent, frame, "s", SEQ_RS_FLIPFLOP),
                     ComponentKind::RS_FLIPFLOP});
    cases.push_back(
        {std::make_unique<CSequentialDevice>(parent, frame, "s", SEQ_RAM), ComponentKind::RAM});
    cases.push_back({std::make_unique<CSequentialDevice>(parent, frame, "s", SEQ_SHIFT_REGISTER),
                     ComponentKind::SHIFT_REGISTER});
    cases.push_back({std::make_unique<CWire>(parent, frame, "w"), ComponentKind::WIRE});
    cases.push_back({std::make_unique<CComplexComponent>(parent, frame, "ic"), ComponentKind::IC});
    // A plain base component is the case in which all five casts below must return null.
    cases.push_back({std::make_unique<CComponent>(parent, frame, "c"), ComponentKind::OTHER});
    return cases;
}

TEST(ComponentKind, EachClassReportsItsKindAndCastsOnlyToItself) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    // The temporary vector lives until the loop ends, so the raw pointer taken from each case
    // stays valid in the body.
    for (const KindCase& c : OneOfEach(&root)) {
        const CComponent* component = c.component.get();
        // The checks on casts print only true or false, so the trace adds the kind's number to a
        // failure message.
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(component->GetKind(), c.kind);
        // Each cast is compared with a condition on the kind, which tests hits and misses alike:
        // for RAM, only the cast to CSequentialDevice may give a pointer.
        EXPECT_EQ(KindCast<CGate>(component) != nullptr, IsGate(c.kind));
        EXPECT_EQ(KindCast<CIoDevice>(component) != nullptr, IsIoDevice(c.kind));
        EXPECT_EQ(KindCast<CSequentialDevice>(component) != nullptr, IsStoringDevice(c.kind));
        EXPECT_EQ(KindCast<CWire>(component) != nullptr, c.kind == ComponentKind::WIRE);
        EXPECT_EQ(KindCast<CComplexComponent>(component) != nullptr, c.kind == ComponentKind::IC);
    }
    EXPECT_EQ(KindCast<CGate>(static_cast<CComponent*>(nullptr)), nullptr);
}

TEST(ComponentKind, AKindNumberItsClassDoesNotKnowStaysInTheClass) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    // All four numbers lie outside the tables of OneOfEach, which end at 5 for gates and 7 for
    // devices.
    for (const int number : {-1, 9, 15, 200}) {
        const CGate gate(&root, CComponentFrame(0, 0), "g", number);
        EXPECT_TRUE(IsGate(gate.GetKind())) << number;
        EXPECT_NE(KindCast<CGate>(&gate), nullptr);
        const CIoDevice device(&root, CComponentFrame(0, 0), "d", number);
        EXPECT_TRUE(IsIoDevice(device.GetKind())) << number;
    }
}

// The timing diagram names a row by its component's kind, a multiplexer too, although it
// reports no insert command.
TEST(ComponentKind, TimingRowsAreNamedByKind) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    const std::vector<std::pair<ComponentKind, std::string>> names = {
        {ComponentKind::MUX, "MUX"},      {ComponentKind::NOT, "NICHT"},
        {ComponentKind::WIRE, "Leitung"}, {ComponentKind::CLOCK, "Takt"},
        {ComponentKind::RAM, "RAM"},      {ComponentKind::OTHER, "Bauteil"}};
    // OneOfEach holds each of the six kinds above exactly once, so the inner loop makes one
    // comparison per name.
    std::vector<KindCase> cases = OneOfEach(&root);
    for (const auto& [kind, name] : names) {
        for (KindCase& c : cases) {
            if (c.kind == kind) {
                EXPECT_EQ(CWaveProbe(c.component.get()).KindName(), name);
            }
        }
    }
}

}  // namespace
