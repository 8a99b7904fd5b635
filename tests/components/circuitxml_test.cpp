/*
 * Checks that circuits survive the way through their XML text: a tree is built in code or given as
 * text, written with DocumentToXml, read by CCircuitReader and then compared. Where the text is
 * written a second time it must match the first byte for byte, so spacing, attribute order and id
 * numbering all count. ReadDocument keeps the order the reader needs: prologue, root, then links.
 * The tests go from single gates over wires and their ports to a nested IC, whose open or closed
 * state is not carried over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "components/wirenode.h"
#include "components/wiresegment.h"
#include "devicetesting.h"
#include "model/xmlwriter.h"
#include "sim/level.h"

namespace {

// The tree of a document text, links resolved; no error may occur.
std::unique_ptr<CComponent> ReadDocument(const std::string& text) {
    CCircuitReader reader(text);
    EXPECT_TRUE(reader.ReadPrologue());
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    EXPECT_EQ(reader.GetErrors(), "");
    // Links come last because a port may name one that stands further down in the text, as when a
    // gate is fed by a wire written after it.
    reader.ResolveLinks();
    return root;
}

// Wraps child elements in the root element exactly as the writer lays it out, so the result can be
// compared with DocumentToXml. The children have to bring their own indentation and final line
// break.
std::string Document(const std::string& children) {
    return std::string(XML_PROLOGUE) +
           " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
           "id=\"Schaltung\">\n"
           "  <ports>\n"
           "  </ports>\n" +
           children + " </component>\n";
}

}  // namespace

TEST(GateXml, AGateElementHasItsTypeFramePortsAndNoRefit) {
    const std::string text = Document(
        "  <component type=\"tristate\" position=\"30,40\" size=\"70,50\" status=\"compact\" "
        "name=\"T1\" id=\"#0\">\n"
        "   <ports>\n"
        "   <port type=\"input\" location=\"left,0\" id=\"#2\" link=\"\"/>\n"
        "   <port type=\"output\" location=\"right,1\" id=\"#1\" name=\"S\"  negat />\n"
        "   </ports>\n"
        "  </component>\n");
    auto root = ReadDocument(text);
    ASSERT_EQ(root->m_children.size(), 1u);
    auto* gate = dynamic_cast<CGate*>(root->m_children[0]);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->m_nKind, GATE_TRISTATE);
    EXPECT_EQ(gate->m_pParent, root.get());
    EXPECT_EQ(gate->GetName(), "T1");
    EXPECT_EQ(gate->GetSize(), (CSize{70, 50}));
    // The size in the file also becomes the minimum size.
    EXPECT_EQ(gate->m_pFrame->minWidth, 70);
    EXPECT_EQ(gate->m_pFrame->minHeight, 50);
    ASSERT_EQ(gate->m_inputs.size(), 1u) << "only the ports of the file";
    ASSERT_EQ(gate->m_outputs.size(), 1u);
    EXPECT_TRUE(gate->m_outputs[0]->m_bNegated);

    // The file gives this gate one input only, so evaluating it must not rely on a second one.
    CSimulator sim;
    gate->Simulate(&sim);
    EXPECT_EQ(gate->m_outputs[0]->m_nLevel, LEVEL_LOW) << "a one-input tristate yields 0";
    // The ids in the text are the ones the writer assigns: the gate takes #0, then its output #1,
    // then its input #2, although the input is listed first. Other numbers in the text would read
    // well but fail here.
    EXPECT_EQ(DocumentToXml(root.get()), text);
}

TEST(GateXml, EveryKindWritesItsTypeKeywordAndReadsBackAsThatKind) {
    // Runs over the whole range from GATE_AND to GATE_MUX, so a kind added inside it is tested
    // without a change here, provided it has a type name that the reader knows.
    for (int kind = GATE_AND; kind <= GATE_MUX; ++kind) {
        SCOPED_TRACE(CGate::TypeName(kind));
        CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
        root.AddChild(new CGate(&root, CComponentFrame(10, 10), "X", kind));
        const std::string text = DocumentToXml(&root);
        EXPECT_NE(text.find(std::string("<component type=\"") + CGate::TypeName(kind) +
                            "\" position=\"10,10\""),
                  std::string::npos);
        auto read = ReadDocument(text);
        ASSERT_EQ(read->m_children.size(), 1u);
        auto* gate = dynamic_cast<CGate*>(read->m_children[0]);
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->m_nKind, kind);
        EXPECT_EQ(DocumentToXml(read.get()), text);
    }
}

TEST(WireXml, SegmentsReadBackWithTheirJunctionsAndTheirEndsInOrder) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* wire = new CWire(&root, CComponentFrame(0, 0), "X");
    root.AddChild(wire);
    wire->AddSegment(0, 0, 100, 0);
    // The point (50, 0) lies within the first segment, so this wire has a junction there. The file
    // holds only end points, and the reader has to find the junction again from them.
    wire->AddSegment(50, 0, 50, 40);  // starts inside the first segment
    wire->AddSegment(100, 0, 100, 40);
    const std::string text = DocumentToXml(&root);
    EXPECT_NE(text.find("   <data>\n"
                        "   <wire p=\"0,0\" q=\"100,0\" />\n"
                        "   <wire p=\"50,0\" q=\"50,40\" />\n"
                        "   <wire p=\"100,0\" q=\"100,40\" />\n"
                        "   </data>\n"),
              std::string::npos)
        << text;

    auto read = ReadDocument(text);
    ASSERT_EQ(read->m_children.size(), 1u);
    auto* copy = dynamic_cast<CWire*>(read->m_children[0]);
    ASSERT_NE(copy, nullptr);
    // The level is not stored: a wire just read counts as never having carried one.
    EXPECT_EQ(copy->m_nLastLevel, -1);
    // The loop indexes both lists in step, so their lengths must agree before it starts.
    ASSERT_EQ(copy->m_pieces.size(), wire->m_pieces.size());
    for (std::size_t i = 0; i < wire->m_pieces.size(); ++i) {
        SCOPED_TRACE(i);
        // This has to stop the test on a mismatch, since the casts below trust that both pieces
        // are of the same kind.
        ASSERT_EQ(copy->m_pieces[i]->GetPieceKind(), wire->m_pieces[i]->GetPieceKind());
        if (wire->m_pieces[i]->GetPieceKind() == PIECE_NODE) {
            auto* a = static_cast<CWireNode*>(wire->m_pieces[i]);
            auto* b = static_cast<CWireNode*>(copy->m_pieces[i]);
            EXPECT_EQ((CPoint{b->x, b->y}), (CPoint{a->x, a->y}));
            // Comparing these fields as well as the position catches a node that stands in the
            // right place but is joined differently.
            EXPECT_EQ(b->m_nAttach, a->m_nAttach);
            EXPECT_EQ(b->m_nSplit, a->m_nSplit);
        }
    }
    EXPECT_EQ(DocumentToXml(read.get()), text);
}

TEST(WireXml, RebuiltPortsAreWrittenAndReadWithTheirLinks) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* source = new CGate(&root, CComponentFrame(100, 100), "X", GATE_NOT);  // out (140,110)
    auto* sink = new CGate(&root, CComponentFrame(200, 100), "X", GATE_NOT);    // in (190,110)
    auto* wire = new CWire(&root, CComponentFrame(0, 0), "X");
    // The segment runs exactly from the output point of the source to the input point of the sink,
    // which is how RebuildConnections can tell what it joins.
    wire->AddSegment(140, 110, 190, 110);
    // The order given here is the order in the file, and the indices used after reading depend on
    // it.
    root.m_children = {source, sink, wire};
    RebuildConnections(&root);
    const std::string text = DocumentToXml(&root);
    EXPECT_NE(text.find("<port type=\"input\" location=\"top,0\" id=\"#"), std::string::npos);
    EXPECT_NE(text.find("name=\"NLPART\""), std::string::npos);

    auto read = ReadDocument(text);
    ASSERT_EQ(read->m_children.size(), 3u);
    auto* readSource = read->m_children[0];
    auto* readSink = read->m_children[1];
    auto* readWire = dynamic_cast<CWire*>(read->m_children[2]);
    ASSERT_NE(readWire, nullptr);
    ASSERT_EQ(readWire->m_inputs.size(), 1u);
    ASSERT_EQ(readWire->m_outputs.size(), 1u);
    // Each connection is kept on both sides: the input points to the output it reads, and the
    // output lists the component to wake. Both have to be restored, or a level would be sent to
    // nobody or be read from nowhere.
    EXPECT_EQ(readWire->m_inputs[0]->m_pLink, readSource->m_outputs[0]);
    EXPECT_EQ(readSource->m_outputs[0]->m_receivers, (std::vector<CComponent*>{readWire}));
    EXPECT_EQ(readSink->m_inputs[0]->m_pLink, readWire->m_outputs[0]);
    EXPECT_EQ(readWire->m_outputs[0]->m_receivers, (std::vector<CComponent*>{readSink}));

    // The input of the source is not driven, and what reaches the wire after 100 units is
    // LEVEL_OPEN.
    CSimulator sim;
    read->Simulate(&sim);
    RunUntil(sim, 100);
    EXPECT_EQ(readWire->m_nLastLevel, LEVEL_OPEN) << "the links read carry the simulation";
}

TEST(ComplexXml, NestedIcsReadBackClosedWithTheirSizeAsMinimum) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* inside = new CComplexComponent(nullptr, CComponentFrame(), "X");
    auto* pin = new CIoDevice(inside, CComponentFrame(0, 0), "X", DEVICE_INPUT_PIN);
    pin->SetName("E");
    inside->AddChild(pin);
    auto* out = new CIoDevice(inside, CComponentFrame(0, 40), "X", DEVICE_OUTPUT_PIN);
    inside->AddChild(out);
    // Pack comes before Offset: once closed, the IC moves as a box, while an open circuit would
    // move its children instead.
    inside->Pack(&root);
    root.AddChild(inside);
    inside->Offset(50, 50);
    inside->SetName("IC1");
    // Stepping in makes the IC visible and its parent invisible, and both states are written to
    // the file as they are.
    inside->StepInto();  // written while open: the reader still closes it

    const std::string text = DocumentToXml(&root);
    EXPECT_NE(text.find("  <component type=\"complex\" position=\"50,50\" size=\"60,20\" "
                        "status=\"visible\" name=\"IC1\" id=\"#0\">\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n   <component type=\"inputpin\""), std::string::npos);
    EXPECT_NE(text.find(" status=\"invisible\" id=\"Schaltung\">"), std::string::npos);

    auto read = ReadDocument(text);
    // Whatever the file says, the root comes back visible and a nested circuit closed, so reading
    // starts at the top level.
    EXPECT_EQ(read->m_pFrame->status, STATUS_VISIBLE);
    EXPECT_EQ(read->m_pFrame->id, "Schaltung");
    ASSERT_EQ(read->m_children.size(), 1u);
    auto* ic = dynamic_cast<CComplexComponent*>(read->m_children[0]);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->GetStatus(), STATUS_COMPACT);
    EXPECT_EQ(ic->m_pParent, read.get());
    // One pin on each side gives the smallest height, 10 * (1 + 1) = 20, and the size read also
    // becomes the minimum.
    EXPECT_EQ(ic->GetSize(), (CSize{60, 20}));
    EXPECT_EQ(ic->m_pFrame->minWidth, 60);
    EXPECT_EQ(ic->m_pFrame->minHeight, 20);
    ASSERT_EQ(ic->m_children.size(), 2u);
    auto* readPin = dynamic_cast<CIoDevice*>(ic->m_children[0]);
    ASSERT_NE(readPin, nullptr);
    EXPECT_EQ(readPin->m_pParent, ic);
    ASSERT_EQ(ic->m_inputs.size(), 1u);
    // The tie between an inner pin and its box port is restored by the reader; without it no level
    // could enter the IC.
    EXPECT_EQ(readPin->m_pIcInput, ic->m_inputs[0]);
    EXPECT_EQ(ic->m_inputs[0]->m_strName, "E");
}
