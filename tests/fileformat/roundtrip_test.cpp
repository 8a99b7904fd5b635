/*
 * Builds one circuit with every kind of component and checks that writing it, reading the text and
 * writing again loses nothing. EveryKind makes the tree, DocumentToXml turns it into text, and
 * ReadDocumentText or ReadClipboardText gives back a ReadResult with a new tree and its error
 * lines. The tests then compare texts, ports, links and pins between the two trees. They find
 * components by child index, so the order in which EveryKind adds them is part of what they rely
 * on.
 */
#include <gtest/gtest.h>

#include "circuitbuilder.h"
#include "model/inputport.h"
#include "model/outputport.h"

using namespace circuit;

namespace {

// Every kind of component on one level, connected where their ports meet, plus an IC that
// holds another IC.
std::unique_ptr<CComplexComponent> EveryKind() {
    auto root = NewDocument();
    int x = 0;
    for (int kind = GATE_AND; kind <= GATE_MUX; ++kind, x += 100) {
        AddGate(root.get(), kind, x, 0);
    }
    x = 0;
    for (int kind = DEVICE_SWITCH; kind <= DEVICE_LABEL; ++kind, x += 100) {
        AddDevice(root.get(), kind, x, 200, kind == DEVICE_LABEL ? "Ein Text" : "d");
    }
    for (int kind : {SEQ_RS_FLIPFLOP, SEQ_RAM, SEQ_SHIFT_REGISTER}) {
        Add<CSequentialDevice>(root.get(), CComponentFrame(kind * 150, 400), "X", kind);
    }
    // The gate loop fills children 0 to 5, so the devices start at child 6. Adding a gate kind or
    // swapping the loops moves the clock, and LinksAndPortDetailsSurvive uses the same index.
    auto* clock = static_cast<CIoDevice*>(root->m_children[6 + DEVICE_CLOCK]);
    // The two times differ so that a swap of low and high would show after reading.
    clock->m_nLowTime = 70;
    clock->m_nHighTime = 30;

    // A switch driving an and gate through a wire with a branch.
    CIoDevice* source = AddDevice(root.get(), DEVICE_SWITCH, 0, 700, "S");
    CGate* sink = AddGate(root.get(), GATE_AND, 200, 700);
    sink->m_inputs[1]->m_bNegated = true;
    sink->m_inputs[2]->m_strName = "c";
    const CPoint from = source->m_outputs[0]->GetConnectionPoint();
    const CPoint to = sink->m_inputs[0]->GetConnectionPoint();
    CWire* wire = AddWire(root.get(), from.x, from.y, to.x, from.y);
    // This segment and the branch below both start at the corner (to.x, from.y) where the first
    // one ends: one goes to the gate's input, the other 50 units down from the corner.
    wire->AddSegment(to.x, from.y, to.x, to.y);
    wire->AddSegment(to.x, from.y, to.x, from.y + 50);
    // Two gates whose ports meet directly.
    CGate* left = AddGate(root.get(), GATE_OR, 0, 900);
    const CPoint meet = left->m_outputs[0]->GetConnectionPoint();
    // Placed at the origin first, so that its input's connection point is also that port's offset
    // from the gate. Subtracting the offset from the meeting point puts both ports on one spot:
    // with meet (30,910) and in (0,10) the gate would go to (30,900).
    CGate* right = AddGate(root.get(), GATE_NOT, 0, 0);
    const CPoint in = right->m_inputs[0]->GetConnectionPoint();
    right->SetPosition(meet.x - (in.x - 0), meet.y - in.y);

    // An IC holding an IC between its pins.
    CComplexComponent* outer = NewOpenIc(root.get(), 600, 700);
    // The order of adding fixes the child indices the nested test uses: pin 0, inner IC 1, output
    // pin 2, then the two wires 3 and 4.
    CIoDevice* pin = AddDevice(outer, DEVICE_INPUT_PIN, 0, 0, "E");
    CComplexComponent* inner = AddInverterIc(outer, 100, 0);
    CIoDevice* result = AddDevice(outer, DEVICE_OUTPUT_PIN, 300, 0, "Q");
    const CPoint a = pin->m_outputs[0]->GetConnectionPoint();
    const CPoint b = inner->m_inputs[0]->GetConnectionPoint();
    AddWire(outer, a.x, a.y, b.x, b.y);
    const CPoint c = inner->m_outputs[0]->GetConnectionPoint();
    const CPoint d = result->m_inputs[0]->GetConnectionPoint();
    AddWire(outer, c.x, c.y, d.x, d.y);
    RebuildConnections(outer);
    outer->Pack(root.get());
    // Added last, so tests can reach this IC as the root's m_children.back().
    root->AddChild(outer);
    outer->m_outputs[0]->m_bNegated = true;

    // Connections follow from where ports meet, so this runs after the last gate has moved and the
    // IC has joined the root.
    RebuildConnections(root.get());
    return root;
}

TEST(CircuitRoundTrip, EveryKindReadsBackToTheSameText) {
    auto root = EveryKind();
    const std::string text = DocumentToXml(root.get());
    const ReadResult read = ReadDocumentText(text);
    ASSERT_TRUE(read.root);
    EXPECT_EQ(read.errors, "");
    EXPECT_EQ(DocumentToXml(read.root.get()), text);
    // The circuit is connected: wires carry their ports, outputs their receivers.
    EXPECT_NE(text.find("name=\"NLPART\""), std::string::npos);
    std::size_t linkedOutputs = 0;
    for (std::size_t at = text.find("<port type=\"output\""); at != std::string::npos;
         at = text.find("<port type=\"output\"", at + 1)) {
        // Cutting at the line's end keeps a link of a later port from being counted for this one.
        // An unconnected output has no link starting with # and adds 0.
        const std::string line = text.substr(at, text.find('\n', at) - at);
        linkedOutputs += line.find("link=\"#") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(linkedOutputs, 6u);
    for (const char* type : {"\"and\"", "\"or\"", "\"xor\"", "\"not\"", "\"tristate\"", "\"mux\"",
                             "\"switch\"", "\"led\"", "\"siebensegmentanzeige\"", "\"inputpin\"",
                             "\"outputpin\"", "\"display\"", "\"clock\"", "\"label\"", "\"rsff\"",
                             "\"ram\"", "\"shiftregister\"", "\"wire\"", "\"complex\""}) {
        EXPECT_NE(text.find(std::string("<component type=") + type), std::string::npos) << type;
    }
}

TEST(CircuitRoundTrip, LinksAndPortDetailsSurvive) {
    auto root = EveryKind();
    const ReadResult read = ReadDocumentText(DocumentToXml(root.get()));
    // The loop indexes both trees with one counter, so differing sizes must stop the test here;
    // the port counts below are asserted for the same reason.
    ASSERT_EQ(read.root->m_children.size(), root->m_children.size());
    for (std::size_t i = 0; i < root->m_children.size(); ++i) {
        CComponent* before = root->m_children[i];
        CComponent* after = read.root->m_children[i];
        ASSERT_EQ(after->m_inputs.size(), before->m_inputs.size()) << i;
        ASSERT_EQ(after->m_outputs.size(), before->m_outputs.size()) << i;
        for (std::size_t k = 0; k < before->m_inputs.size(); ++k) {
            const CInputPort* was = before->m_inputs[k];
            const CInputPort* is = after->m_inputs[k];
            EXPECT_EQ(is->m_strName, was->m_strName);
            EXPECT_EQ(is->m_bNegated, was->m_bNegated);
            EXPECT_EQ(is->m_pLink == nullptr, was->m_pLink == nullptr) << i << "/" << k;
            // The check above only records a mismatch and goes on, so both pointers need testing
            // before they are followed. The trees hold different port objects, hence the
            // comparison by id.
            if (was->m_pLink != nullptr && is->m_pLink != nullptr) {
                EXPECT_EQ(is->m_pLink->m_strId, was->m_pLink->m_strId);
            }
        }
        for (std::size_t k = 0; k < before->m_outputs.size(); ++k) {
            EXPECT_EQ(after->m_outputs[k]->m_receivers.size(),
                      before->m_outputs[k]->m_receivers.size())
                << i << "/" << k;
        }
        EXPECT_EQ(after->m_pFrame->x, before->m_pFrame->x);
        EXPECT_EQ(after->m_pFrame->width, before->m_pFrame->width);
        EXPECT_EQ(after->GetName(), before->GetName());
    }
    auto* clock = dynamic_cast<CIoDevice*>(read.root->m_children[6 + DEVICE_CLOCK]);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->m_nLowTime, 70);
    EXPECT_EQ(clock->m_nHighTime, 30);
}

TEST(CircuitRoundTrip, PinsInsideNestedIcsPointAtTheirIcPorts) {
    auto root = EveryKind();
    const ReadResult read = ReadDocumentText(DocumentToXml(root.get()));
    CComponent* outer = read.root->m_children.back();
    ASSERT_EQ(outer->m_children.size(), 5u);
    auto* pin = dynamic_cast<CIoDevice*>(outer->m_children[0]);
    CComponent* inner = outer->m_children[1];
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->m_pIcInput, outer->m_inputs.at(0));
    EXPECT_EQ(inner->m_pParent, outer);
    // Child 2 of the inverter IC is its output pin, which has to point at the port on the outside
    // of that same IC.
    auto* innerPin = dynamic_cast<CIoDevice*>(inner->m_children.at(2));
    ASSERT_NE(innerPin, nullptr);
    EXPECT_EQ(innerPin->m_pIcOutput, inner->m_outputs.at(0));
    // Inside links were stored and restored, not rebuilt.
    EXPECT_EQ(inner->m_inputs[0]->m_pLink, outer->m_children[3]->m_outputs.at(0));
    EXPECT_TRUE(outer->m_outputs[0]->m_bNegated);
}

TEST(CircuitRoundTrip, ClipboardTextOfASelectionReadsBack) {
    auto root = EveryKind();
    CComplexComponent group(nullptr, CComponentFrame(), "Selection");
    // The components stay children of root as well, so the group is marked as sharing them before
    // it gets any.
    group.m_bSharedChildren = true;
    group.AddChild(root->m_children[0]);
    group.AddChild(root->m_children.back());
    const std::string text = group.ToXml(nullptr, 0);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind(" <component type=\"complex\" position=\"0,0\" size=\"0,0\" "
                         "status=\"visible\" id=\"Selection\">\n",
                         0),
              0u);
    const ReadResult read = ReadClipboardText(text);
    ASSERT_TRUE(read.root);
    EXPECT_EQ(read.root->m_pFrame->id, "Selection");
    EXPECT_EQ(read.root->m_children.size(), 2u);
}

// Every prefix of a valid document is read to its end without a crash, and the reader keeps
// a consistent tree.
TEST(CircuitReaderRobustness, EveryPrefixOfAValidDocumentReadsCleanly) {
    auto root = EveryKind();
    const std::string text = DocumentToXml(root.get());
    // Runs from the empty text up to and including the whole document.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string cut = text.substr(0, length);
        const ReadResult document = ReadDocumentText(cut);
        // A cut document may give no root, but the clipboard reader must give one for every
        // prefix, even the empty one.
        if (document.root) {
            // Writing the tree again walks what the reader kept, so a broken tree would show here.
            EXPECT_FALSE(DocumentToXml(document.root.get()).empty());
        }
        const ReadResult clipboard = ReadClipboardText(cut);
        ASSERT_TRUE(clipboard.root);
        // Every shortened text must report an error; the full one is left out of this check.
        if (length < text.size()) {
            EXPECT_NE(clipboard.errors, "") << length;
        }
    }
}

}  // namespace
