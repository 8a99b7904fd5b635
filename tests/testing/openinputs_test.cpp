#include "testing/openinputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/fileformat/circuitbuilder.h"

namespace {

// Connects an output to an input with a wire between their connection points.
void Connect(CComponent* level, COutputPort* from, CInputPort* to) {
    const CPoint a = from->GetConnectionPoint();
    const CPoint b = to->GetConnectionPoint();
    circuit::AddWire(level, a.x, a.y, b.x, b.y);
}

// The notices of a circuit built by `build` on a fresh level, saved and read again as the
// editor would, so that its parts carry the ids of a file.
std::vector<std::string> NoticesOf(const std::function<void(CComponent*)>& build) {
    auto root = circuit::NewDocument();
    build(root.get());
    RebuildConnections(root.get());
    const auto read = circuit::ReadDocumentText(DocumentToXml(root.get()));
    EXPECT_NE(read.root, nullptr);
    return OpenGateInputs(read.root.get());
}

// A switch at (x, y) driving input `input` of `gate`.
void Drive(CComponent* level, CGate* gate, std::size_t input, int y) {
    CIoDevice* source = circuit::AddDevice(level, DEVICE_SWITCH, 20, y);
    Connect(level, source->m_outputs[0], gate->m_inputs[input]);
}

}  // namespace

TEST(OpenGateInputs, NamesTheGatesWhoseLogicHangsOnAnUndrivenInput) {
    const struct {
        const char* what;
        int kind;
        std::vector<std::size_t> driven;
        bool told;
    } cases[] = {
        {"and with two of three inputs, as drawn", GATE_AND, {0, 1}, false},
        {"and with one input passes it on", GATE_AND, {0}, true},
        {"or with nothing", GATE_OR, {}, true},
        {"xor with two", GATE_XOR, {0, 2}, false},
        {"not", GATE_NOT, {}, true},
        {"tristate without data", GATE_TRISTATE, {0}, true},
        {"tristate", GATE_TRISTATE, {0, 1}, false},
        {"mux as 2-to-1 with the second select free", GATE_MUX, {0, 1, 4}, false},
        {"mux with a selectable data input free", GATE_MUX, {0, 4}, true},
        {"mux without its first select", GATE_MUX, {0, 1, 2, 3, 5}, true},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> notices = NoticesOf([&](CComponent* level) {
            CGate* gate = circuit::AddGate(level, c.kind, 200, 300);
            for (const std::size_t input : c.driven)
                Drive(level, gate, input, 20 + 40 * int(input));
        });
        EXPECT_EQ(notices.size(), c.told ? 1u : 0u) << c.what;
    }
}

TEST(OpenGateInputs, AWireWithoutDriverLeavesTheInputOpenAndICsAreLookedInto) {
    const std::vector<std::string> notices = NoticesOf([](CComponent* level) {
        CGate* gate = circuit::AddGate(level, GATE_AND, 200, 100);
        Drive(level, gate, 0, 20);
        // A wire drawn to the second input that no output feeds.
        const CPoint b = gate->m_inputs[1]->GetConnectionPoint();
        circuit::AddWire(level, b.x - 60, b.y, b.x, b.y);
        CComplexComponent* ic = circuit::NewOpenIc(level, 400, 400);
        circuit::AddGate(ic, GATE_NOT, 100, 100);
        ic->Pack(level);
        level->AddChild(ic);
    });
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].rfind("Offener Eingang an Und-Gatter ", 0), 0u) << notices[0];
    EXPECT_EQ(notices[1].rfind("Offener Eingang an Nicht-Gatter ", 0), 0u) << notices[1];
    EXPECT_NE(notices[1].find(" (in IC "), std::string::npos) << notices[1];
}
