// The simulation image against the objects it was compiled from: the same circuit run with
// and without an image delivers the same (target, time) sequence, draws the same delays and
// leaves every level and state the same, on random circuits of every kind with nested ICs
// and on the shipped examples, started on the objects or on the image.
#include "components/simimage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/readcircuit.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"
#include "tests/components/randomcircuit.h"

namespace {

// Every component of the tree in pre-order, to name targets across two copies.
void Number(const CComponent* c, std::map<const void*, int>& numbers) {
    for (const CComponent* child : c->m_children) {
        numbers.emplace(child, static_cast<int>(numbers.size()));
        Number(child, numbers);
    }
}

// Every level and state the simulation keeps, in tree order; `stored` takes the ports' own
// fields instead of the levels they read.
void Snapshot(const CComponent* c, std::vector<int>& state, bool stored = false) {
    for (const CComponent* child : c->m_children) {
        for (const COutputPort* out : child->m_outputs)
            state.push_back(stored ? out->m_nLevel : out->GetLevel());
        if (auto* wire = dynamic_cast<const CWire*>(child))
            state.push_back(stored ? wire->m_nLastLevel : wire->GetLastLevel());
        if (auto* device = dynamic_cast<const CIoDevice*>(child)) {
            state.push_back(device->m_nState);
            state.push_back(device->m_bClockPhase);
        }
        if (auto* device = dynamic_cast<const CSequentialDevice*>(child)) {
            state.insert(state.end(),
                         {device->m_nFlipFlopState, device->m_nLastClock, device->m_nLastWrite,
                          device->m_nChipSelect, device->m_nAddress});
            for (const auto& stage : device->m_shiftCells)
                state.insert(state.end(), std::begin(stage), std::end(stage));
            for (const auto& bit : device->m_ramCells)
                state.insert(state.end(), std::begin(bit), std::end(bit));
        }
        Snapshot(child, state, stored);
    }
}

struct CTrace {
    std::vector<std::pair<int, int>> deliveries;  // (component number, time)
    std::vector<std::vector<int>> states;         // after every tick
    std::vector<int> stored;                      // the objects' fields after the run
    int nextDraw = 0;
    std::size_t imageCells = 0;
    std::size_t objectDeliveries = 0;  // events that went to an object, not to a cell
};

enum class Start {
    OBJECTS,
    // The image built, the simulation started by the level's Simulate on the objects.
    IMAGE,
    // Started by the image's Simulate, so that no event ever wakes an object.
    WHOLE_IMAGE,
};

// Runs `root` for `ticks` steps, clicking the switches at random (the same clicks for the
// same seed), on the objects or on an image.
CTrace Simulate(CComponent* root, Start run, unsigned seed, int ticks) {
    const bool image = run != Start::OBJECTS;
    std::map<const void*, int> numbers;
    Number(root, numbers);
    std::vector<CComponent*> switches;
    for (CComponent* child : root->m_children) {
        if (auto* device = dynamic_cast<CIoDevice*>(child);
            device && device->m_nKind == DEVICE_SWITCH)
            switches.push_back(child);
    }
    CTrace trace;
    CSimulator sim;
    std::unique_ptr<CSimImage> compiled;
    if (image) {
        compiled = std::make_unique<CSimImage>(root);
        trace.imageCells = compiled->GetCellCount();
    }
    sim.SetDeliveryObserver([&](const CSimTarget* target, int time) {
        const CSimTarget* component = compiled ? compiled->ComponentOf(target) : target;
        trace.deliveries.emplace_back(numbers.at(component), time);
        trace.objectDeliveries += component == target ? 1 : 0;
    });
    if (run == Start::WHOLE_IMAGE) {
        compiled->Simulate(&sim);
    } else {
        root->Simulate(&sim);
    }
    std::mt19937 clicks(seed);
    for (int k = 0; k < ticks; ++k) {
        if (!switches.empty() && clicks() % 25 == 0) {
            CComponent* target = switches[clicks() % switches.size()];
            target->Activate();
            target->Simulate(&sim);
        }
        sim.Advance();
        sim.Deliver();
        trace.states.emplace_back();
        Snapshot(root, trace.states.back());
    }
    trace.nextDraw = sim.NextRandom();
    compiled.reset();
    Snapshot(root, trace.stored, true);
    return trace;
}

void ExpectSameRun(const CTrace& image, const CTrace& objects) {
    ASSERT_EQ(image.deliveries, objects.deliveries);
    ASSERT_EQ(image.states, objects.states);
    EXPECT_EQ(image.nextDraw, objects.nextDraw);
    EXPECT_EQ(image.stored, objects.stored) << "levels written back when the image goes";
}

TEST(SimImage, RandomCircuitsWithNestedIcsRunAsTheirObjectsDo) {
    for (const bool everyKind : {false, true}) {
        std::size_t deliveries[2] = {};
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const CTrace objects =
                Simulate(CRandomCircuit(seed, everyKind).Build().get(), Start::OBJECTS, seed, 300);
            for (const Start run : {Start::IMAGE, Start::WHOLE_IMAGE}) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", every kind " << everyKind
                                                << ", run " << int(run));
                std::unique_ptr<CComplexComponent> a = CRandomCircuit(seed, everyKind).Build();
                const CTrace image = Simulate(a.get(), run, seed, 300);
                ASSERT_GT(image.imageCells, 0u);
                ExpectSameRun(image, objects);
                if (run == Start::WHOLE_IMAGE) {
                    EXPECT_EQ(image.objectDeliveries, 0u);
                }
                deliveries[run == Start::WHOLE_IMAGE] += image.deliveries.size();
            }
        }
        EXPECT_GT(deliveries[0], 10000u);
        EXPECT_GT(deliveries[1], 10000u);
    }
}

TEST(SimImage, ShippedExamplesRunAsTheirObjectsDo) {
    const std::filesystem::path examples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";
    for (const char* name :
         {"Addierer4Bit.tvx", "Blinker.tvx", "Halbaddierer.tvx", "RAM.tvx", "RSFlipflop.tvx",
          "Schieberegister.tvx", "Siebensegment.tvx", "Volladdierer.tvx"}) {
        SCOPED_TRACE(name);
        std::string text;
        ASSERT_TRUE(ReadTextFile((examples / name).string(), text));
        std::unique_ptr<CComplexComponent> a = ReadCircuit(text).root;
        std::unique_ptr<CComplexComponent> b = ReadCircuit(text).root;
        ASSERT_NE(a, nullptr);
        std::unique_ptr<CComplexComponent> c = ReadCircuit(text).root;
        const CTrace objects = Simulate(b.get(), Start::OBJECTS, 7, 3000);
        ExpectSameRun(Simulate(a.get(), Start::IMAGE, 7, 3000), objects);
        const CTrace whole = Simulate(c.get(), Start::WHOLE_IMAGE, 7, 3000);
        ExpectSameRun(whole, objects);
        EXPECT_EQ(whole.objectDeliveries, 0u);
    }
}

// A switch whose output an and gate reads, its receiver list emptied afterwards (a link
// that outlived the receivers), and a not gate woken by the and gate.
std::unique_ptr<CComplexComponent> LinkWithoutReceiver() {
    auto root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    auto* source = new CIoDevice(root.get(), CComponentFrame(), "X", DEVICE_SWITCH);
    auto* reader = new CGate(root.get(), CComponentFrame(), "X", GATE_AND);
    auto* last = new CGate(root.get(), CComponentFrame(), "X", GATE_NOT);
    root->AddChildren({source, reader, last});
    source->m_outputs[0]->SetReceiver(reader);
    reader->m_inputs[0]->SetLink(source->m_outputs[0]);
    reader->m_outputs[0]->SetReceiver(last);
    last->m_inputs[0]->SetLink(reader->m_outputs[0]);
    source->m_outputs[0]->Disconnect();
    return root;
}

TEST(SimImage, AnOutputWithoutReceiversWakesNoOneThoughAnInputReadsIt) {
    const CTrace objects = Simulate(LinkWithoutReceiver().get(), Start::OBJECTS, 2, 500);
    ASSERT_FALSE(objects.deliveries.empty());
    for (const Start start : {Start::IMAGE, Start::WHOLE_IMAGE})
        ExpectSameRun(Simulate(LinkWithoutReceiver().get(), start, 2, 500), objects);
}

void Gather(CComponent* c, std::vector<CComponent*>& all) {
    for (CComponent* child : c->m_children) {
        all.push_back(child);
        Gather(child, all);
    }
}

TEST(SimImage, TargetOfNamesTheCellOfEveryComponentAndOnlyOfItsOwn) {
    std::unique_ptr<CComplexComponent> a = CRandomCircuit(5, true).Build();
    std::unique_ptr<CComplexComponent> b = CRandomCircuit(5, true).Build();
    std::vector<CComponent*> mine, others;
    Gather(a.get(), mine);
    Gather(b.get(), others);
    const CSimImage image(a.get());
    const CSimImage other(b.get());  // sets the same indices in the other tree
    for (CComponent* c : mine) {
        CSimTarget* target = image.TargetOf(c);
        EXPECT_NE(target, static_cast<CSimTarget*>(c));
        EXPECT_EQ(image.ComponentOf(target), c);
    }
    for (CComponent* c : others) EXPECT_EQ(image.TargetOf(c), static_cast<CSimTarget*>(c));
    EXPECT_EQ(image.TargetOf(a.get()), static_cast<CSimTarget*>(a.get())) << "the level itself";
}

TEST(SimImage, DestroyedImageLeavesThePortsToTheObjects) {
    std::unique_ptr<CComplexComponent> a = CRandomCircuit(3).Build();
    std::unique_ptr<CComplexComponent> b = CRandomCircuit(3).Build();
    { CSimImage image(a.get()); }
    ExpectSameRun(Simulate(a.get(), Start::OBJECTS, 3, 300),
                  Simulate(b.get(), Start::OBJECTS, 3, 300));
}

}  // namespace
