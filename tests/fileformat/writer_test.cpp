/*
 * Pins down the exact text the circuit writer produces, down to blanks and attribute order, by
 * building small trees and comparing whole documents or pieces of them. DocumentToXml adds the two
 * header lines, while ToXml writes a component and its children at a given level. Ids are given
 * out afresh for a write and stay in the frames and ports, so tests that look up an id in the
 * model do so after writing.
 */
#include <gtest/gtest.h>

#include "circuitbuilder.h"
#include "model/idmap.h"
#include "model/inputport.h"
#include "model/outputport.h"

using namespace circuit;

namespace {

TEST(CircuitWriter, EmptyDocumentIsFivePlainLines) {
    auto root = NewDocument();
    // The ports element is written even when it is empty, and the root carries its own id instead
    // of a number.
    EXPECT_EQ(DocumentToXml(root.get()),
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE tavex>\n"
              " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
              "id=\"Schaltung\">\n"
              "  <ports>\n"
              "  </ports>\n"
              " </component>\n");
}

TEST(CircuitWriter, UnconnectedInverterIsTheTwelveLineDocument) {
    auto root = NewDocument();
    AddGate(root.get(), GATE_NOT, 120, 70);
    // Numbers go to the component first, then its outputs, then its inputs, while the text lists
    // inputs first. That is why the input line with #2 stands before the output line with #1.
    EXPECT_EQ(DocumentToXml(root.get()),
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE tavex>\n"
              " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
              "id=\"Schaltung\">\n"
              "  <ports>\n"
              "  </ports>\n"
              "  <component type=\"not\" position=\"120,70\" size=\"30,20\" status=\"compact\" "
              "id=\"#0\">\n"
              "   <ports>\n"
              "   <port type=\"input\" location=\"left,0\" id=\"#2\" link=\"\" name=\"1\" />\n"
              "   <port type=\"output\" location=\"right,0\" id=\"#1\" negat />\n"
              "   </ports>\n"
              "  </component>\n"
              " </component>\n");
}

TEST(CircuitWriter, SavingTwiceRenumbersFromZeroAndGivesTheSameText) {
    auto root = NewDocument();
    AddGate(root.get(), GATE_AND, 0, 0);
    AddGate(root.get(), GATE_OR, 100, 0);
    const std::string first = DocumentToXml(root.get());
    // The first save left ids in the tree; if numbering went on from them instead of restarting at
    // #0, the texts would differ.
    EXPECT_EQ(DocumentToXml(root.get()), first);
    EXPECT_NE(first.find("id=\"#0\""), std::string::npos);
}

TEST(CircuitWriter, PortPiecesFollowNameNegationAndLinks) {
    auto root = NewDocument();
    CGate* gate = AddGate(root.get(), GATE_AND, 0, 0);
    CGate* next = AddGate(root.get(), GATE_AND, 100, 0);
    // An empty name leaves out the whole name attribute, so the expected line ends right after the
    // link.
    gate->m_inputs[0]->m_strName = "";
    gate->m_inputs[1]->m_strName = "b";
    gate->m_inputs[1]->m_bNegated = true;
    // Both directions are set by hand, the output's receiver and the input's link, since no
    // RebuildConnections runs here.
    gate->m_outputs[0]->SetReceiver(next);
    next->m_inputs[0]->SetLink(gate->m_outputs[0]);
    next->m_inputs[0]->m_strName = "";
    const std::string text = root->ToXml(nullptr, 0);
    // Gate #0: output #1, inputs #2..; gate #5 (after three inputs): output #6, inputs #7..
    EXPECT_NE(text.find("<port type=\"input\" location=\"left,0\" id=\"#2\" link=\"\"/>\n"),
              std::string::npos)
        << text;
    // A name followed by negat has two blanks between them, which this comparison keeps fixed.
    EXPECT_NE(text.find("id=\"#3\" link=\"\" name=\"b\"  negat />\n"), std::string::npos) << text;
    // An output's link names the receiving component, here #5, and not the port it enters. An
    // input's link, checked next, names the output port itself, #1.
    EXPECT_NE(text.find("id=\"#1\" link=\"#" + next->m_pFrame->id.substr(1) + "\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("id=\"" + next->m_inputs[0]->m_strId + "\" link=\"#1\"/>"),
              std::string::npos)
        << text;
}

TEST(CircuitWriter, LinkTargetsOutsideTheWrittenTreeAreEmpty) {
    auto root = NewDocument();
    CGate* outside = AddGate(root.get(), GATE_AND, 0, 0);
    CGate* inside = AddGate(root.get(), GATE_AND, 100, 0);
    inside->m_inputs[0]->SetLink(outside->m_outputs[0]);
    inside->m_outputs[0]->SetReceiver(outside);
    CIdMap map;
    // Only the inside gate's own ids go into the map. The outside gate shares its links but is not
    // in the map, so links to it are written as empty text instead of an id nobody could resolve.
    inside->AssignIds(&map);
    const std::string text = inside->ToXml(&map, 1);
    EXPECT_NE(text.find("link=\"\" name="), std::string::npos) << text;
    EXPECT_NE(text.find(" id=\"" + inside->m_outputs[0]->m_strId + "\" link=\"\"/>"),
              std::string::npos)
        << text;
}

TEST(CircuitWriter, ClockTimesStandBeforeThePosition) {
    auto root = NewDocument();
    CIoDevice* clock = AddDevice(root.get(), DEVICE_CLOCK, 40, 30, "Takt");
    clock->m_nLowTime = 150;
    clock->m_nHighTime = 50;
    const std::string text = root->ToXml(nullptr, 0);
    // The times come between the type and the position, an order only this search for one unbroken
    // piece of text can show.
    EXPECT_NE(text.find("  <component type=\"clock\" low=\"150\" high=\"50\" position=\"40,30\" "
                        "size=\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("status=\"compact\" name=\"Takt\" id=\"#0\">\n"), std::string::npos);
}

TEST(CircuitWriter, LabelHasNoPortsElementAndKeepsNamesUnescaped) {
    auto root = NewDocument();
    AddDevice(root.get(), DEVICE_LABEL, 10, 10, "a \"b\" <c>");
    const std::string text = root->ToXml(nullptr, 0);
    const std::string start = "  <component type=\"label\"";
    const std::size_t at = text.find(start);
    ASSERT_NE(at, std::string::npos);
    const std::string element = text.substr(at);
    // The closing tag follows the opening one directly, which proves that no ports lines were
    // written. Quotes and angle brackets of the name stand in the text as they are.
    EXPECT_NE(element.find(" name=\"a \"b\" <c>\" id=\"#0\">\n  </component>\n"), std::string::npos)
        << element;
}

TEST(CircuitWriter, NegativeCoordinatesAndTheThreeStatusKeywords) {
    auto root = NewDocument();
    auto* ic = new CComplexComponent(root.get(), CComponentFrame(-30, -40), "X");
    root->AddChild(ic);
    // The status is read from the frame at each write, so one IC can serve for both keywords. The
    // third, compact, appears in the gate, clock and wire tests.
    ic->m_pFrame->status = STATUS_INVISIBLE;
    EXPECT_NE(
        root->ToXml(nullptr, 0).find("position=\"-30,-40\" size=\"0,0\" status=\"invisible\""),
        std::string::npos);
    ic->m_pFrame->status = STATUS_VISIBLE;
    EXPECT_NE(root->ToXml(nullptr, 0).find("status=\"visible\" id=\"#0\">"), std::string::npos);
}

TEST(CircuitWriter, WireWritesItsDataAtTheNextLevel) {
    auto root = NewDocument();
    CWire* wire = AddWire(root.get(), 10, 20, 50, 20);
    wire->AddSegment(50, 20, 50, 60);
    // Level n starts a component with n + 1 blanks: level 1 gives two here, and three for the
    // ports and data lines inside. The segments appear in the order they were added.
    EXPECT_EQ(wire->ToXml(nullptr, 1),
              "  <component type=\"wire\" position=\"0,0\" size=\"0,0\" status=\"compact\" "
              "id=\"#0\">\n"
              "   <ports>\n"
              "   </ports>\n"
              "   <data>\n"
              "   <wire p=\"10,20\" q=\"50,20\" />\n"
              "   <wire p=\"50,20\" q=\"50,60\" />\n"
              "   </data>\n"
              "  </component>\n");
}

TEST(CircuitWriter, PinsWriteTheIdOfTheirIcPort) {
    auto root = NewDocument();
    CComplexComponent* ic = AddInverterIc(root.get(), 200, 200);
    const std::string text = DocumentToXml(root.get());
    // The port ids are read only after the write above, because that is when they are numbered.
    const std::string inputId = ic->m_inputs[0]->m_strId;
    const std::string outputId = ic->m_outputs[0]->m_strId;
    EXPECT_NE(text.find("type=\"inputpin\" position=\"100,100\""), std::string::npos);
    // Children 0 and 2 of the inverter IC are its input and output pins. A pin's link holds the id
    // of the IC's port, which is how the reader can join the two again.
    EXPECT_NE(text.find("name=\"A\" id=\"" + ic->m_children[0]->m_pFrame->id + "\" link=\"" +
                        inputId + "\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("name=\"Y\" id=\"" + ic->m_children[2]->m_pFrame->id + "\" link=\"" +
                        outputId + "\">"),
              std::string::npos)
        << text;
    // Children of the IC are written two levels deep: three leading blanks.
    EXPECT_NE(text.find("\n   <component type=\"not\""), std::string::npos);
}

}  // namespace
