// Every shipped example opens as the editor opens it, simulates, and computes what its labels
// promise; the committed files are exactly what the generator writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/circuitreader.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/wire.h"
#include "document/documentui.h"
#include "document/tavexdoc.h"
#include "examples/tools/examplecircuits.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "sim/level.h"
#include "sim/simulator.h"

namespace {

// Points into the source tree, so the tests read the committed files themselves, whatever
// directory they are started from.
const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

std::vector<std::string> ShippedFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".tvx" || ext == ".ic") {
            names.push_back(entry.path().filename().string());
        }
    }
    // The directory iterator promises no order; sorting gives the tests the same order on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const std::filesystem::path& path) {
    // Binary mode keeps the line ends as they are stored. In text mode Windows would turn CR LF
    // into LF, and the comparison with the generator's text would fail. A file that cannot be
    // opened reads as an empty string and so shows up as a difference.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects what the document would show the user. Texts are appended, so an empty string at the
// end means that nothing was reported during the whole opening.
class CRecordingUi : public CDocumentUi {
public:
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShowMessage(const std::string& text) override { messages += text; }
    void ShowReadErrors(const std::string& errors) override { readErrors += errors; }
    void UpdateAllViews() override {}
    std::string messages;
    std::string readErrors;
};

TEST(ExampleFiles, CommittedFilesAreWhatTheGeneratorWritesNow) {
    // The names are kept for the check in the other direction: the first loop finds files that are
    // missing or differ, the second finds shipped files that the generator does not make, such as
    // one left behind after a rename.
    std::set<std::string> generated;
    for (const CExampleFile& file : BuildExampleFiles()) {
        generated.insert(file.name);
        EXPECT_EQ(Bytes(kExamples / file.name), ToCrLf(file.text))
            << file.name << " differs: run quarn_makeexamples examples";
    }
    for (const std::string& name : ShippedFiles()) {
        EXPECT_TRUE(generated.count(name)) << name << " is not made by the generator";
    }
}

// Opening through the document, as the editor's "Öffnen" does.
class ExampleDocument : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleDocument, OpensWithoutReadErrorsAndKeepsItsLinksOnARebuild) {
    CRecordingUi ui;
    // Opened without a settings store but with the recording user interface, so that errors met
    // while reading can be checked as text.
    CTavexDoc doc(nullptr, &ui);
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / GetParam()));
    EXPECT_EQ(ui.readErrors, "");
    EXPECT_EQ(ui.messages, "");
    CComplexComponent* root = doc.GetRoot();
    // An empty circuit would pass the comparison below without showing anything, so it is ruled
    // out first.
    ASSERT_FALSE(root->m_children.empty());
    // The stored links are the ones the editor's first rebuild makes, so nothing falls apart
    // at the first edit.
    const std::string stored = DocumentToXml(root);
    // Works on the tree in place, which is why the text to compare with is taken beforehand.
    // Comparing the XML covers the whole circuit, not just its links.
    RebuildConnections(root);
    EXPECT_EQ(DocumentToXml(root), stored);
}

TEST_P(ExampleDocument, SimulatesWithEveryWireDrivenAndEveryLampConnected) {
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / GetParam()));
    CComplexComponent* root = doc.GetRoot();
    CSimulator sim;
    root->Simulate(&sim);
    // The checks after this loop look at ports and links rather than levels, so they see the
    // circuit as it stands after 3000 ticks.
    for (int tick = 0; tick < 3000; ++tick) {
        sim.Advance();
        sim.Deliver();
    }
    for (CComponent* child : root->m_children) {
        if (auto* wire = dynamic_cast<CWire*>(child)) {
            // Exactly one: a wire fed from two sides fails here as well as one without a source.
            EXPECT_EQ(wire->m_inputs.size(), 1u) << "a wire without driver";
            EXPECT_GE(wire->m_outputs.size(), 1u) << "a wire that feeds nothing";
        }
        for (CInputPort* in : child->m_inputs) {
            // Open inputs are refused on devices such as lamps and displays; gates and ICs may
            // leave some unconnected. Just the top level is examined, not the inside of ICs.
            if (dynamic_cast<CIoDevice*>(child) != nullptr) {
                EXPECT_NE(in->m_pLink, nullptr) << child->GetName() << " has an open input";
            }
        }
    }
}

// Names stand beside their parts (pins carry theirs inside): a label saying a name of its
// level again, alone or in front of its explanation, shows that name twice.
void ExpectNoLabelRepeatsAName(CComponent* level, const std::string& where) {
    // The names of the whole level are gathered before a label is looked at, so a label that comes
    // before its device in the child list is caught too.
    std::set<std::string> names;
    for (CComponent* child : level->m_children) {
        auto* device = dynamic_cast<CIoDevice*>(child);
        // Devices without a name are left out, because an empty name would equal an empty label.
        if (device != nullptr && device->m_nKind != DEVICE_LABEL && !device->GetName().empty()) {
            names.insert(device->GetName());
        }
    }
    for (CComponent* child : level->m_children) {
        auto* device = dynamic_cast<CIoDevice*>(child);
        if (device != nullptr && device->m_nKind == DEVICE_LABEL) {
            const std::string text = device->GetName();
            for (const std::string& name : names) {
                // rfind with position 0 tests whether the text starts with the given string. For
                // the name S, the labels "S", "S = ..." and "S (...)" fail, while "Summe" passes.
                EXPECT_FALSE(text == name || text.rfind(name + " = ", 0) == 0 ||
                             text.rfind(name + " (", 0) == 0)
                    << where << ": the label \"" << text << "\" repeats the name " << name;
            }
        }
        if (dynamic_cast<CComplexComponent*>(child) != nullptr) {
            // An inner level starts with its own set of names, so a label may use a name that
            // belongs to another level. The path in where grows on the way down, to show in which
            // IC a label was found.
            ExpectNoLabelRepeatsAName(child, where + " > " + child->GetName());
        }
    }
}

TEST_P(ExampleDocument, ShowsEachNameOnceWithoutALabelRepeatingIt) {
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / GetParam()));
    ExpectNoLabelRepeatsAName(doc.GetRoot(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleDocument, ::testing::ValuesIn(ShippedFiles()),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so the dot has to go. The extension stays, since Volladdierer.tvx
                             // and Volladdierer.ic would otherwise get the same name, and names
                             // must be unique.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// A running simulation of a top level whose devices are found by their names.
class CRun {
public:
    // Starts the simulation at once, on a simulator of its own. The circuit is not owned and must
    // outlive the run.
    explicit CRun(CComplexComponent* root) : m_pRoot(root) { m_pRoot->Simulate(&m_sim); }

    CIoDevice* Device(const std::string& name) const {
        for (CComponent* child : m_pRoot->m_children) {
            auto* device = dynamic_cast<CIoDevice*>(child);
            // Labels are skipped because they keep their text in the same name field and could be
            // taken for the device.
            if (device != nullptr && device->m_nKind != DEVICE_LABEL && device->GetName() == name) {
                return device;
            }
        }
        // Marks the test as failed but does not stop it, so callers have to cope with the null
        // pointer.
        ADD_FAILURE() << "no device " << name;
        return nullptr;
    }
    // A click on the switch while simulating, as the editor makes it, when it shows otherwise.
    void Set(const std::string& name, int value) {
        CIoDevice* device = Device(name);
        // Activate toggles, so it may be called only when the switch shows the other value.
        // Setting a switch to the value it has does nothing, which lets a step list every input.
        if (device != nullptr && device->m_nState != value) {
            device->Activate();
            // Toggling changes the device alone; this call passes the new state on to the
            // simulator, and the following ticks carry it further.
            device->Simulate(&m_sim);
        }
    }
    void Run(int ticks) {
        // A tick is one Advance followed by one Deliver, in this order.
        for (int i = 0; i < ticks; ++i) {
            m_sim.Advance();
            m_sim.Deliver();
        }
    }
    int Shows(const std::string& name) const {
        CIoDevice* device = Device(name);
        // The same field serves all kinds of device: 0 or 1 for a lamp, the segment mask or the
        // number for a display. For a device that was not found -1 is returned, after Device has
        // recorded the failure.
        return device == nullptr ? -1 : device->m_nState;
    }

private:
    CComplexComponent* m_pRoot;
    CSimulator m_sim;
};

// One step of a script: switch positions, ticks to run, then what the lamps and displays show.
struct CStep {
    // Switches that are not listed keep their position from the step before, so an empty map means
    // just letting time pass.
    std::map<std::string, int> set;
    // Must be long enough for the change to travel through the whole circuit, as the lamps are
    // read right after these ticks.
    int ticks;
    std::map<std::string, int> expect;
};

struct CScript {
    std::string file;
    std::string what;
    std::vector<CStep> steps;
};

void RunScript(CComplexComponent* root, const CScript& script) {
    // One run serves all steps, so stored states and the time carry over from step to step;
    // flip-flops and memory are tested through this.
    CRun run(root);
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const CStep& step = script.steps[i];
        // All switches of a step are set before the first tick, so for the circuit they change at
        // the same time.
        for (const auto& [name, value] : step.set) {
            run.Set(name, value);
        }
        run.Run(step.ticks);
        for (const auto& [name, value] : step.expect) {
            EXPECT_EQ(run.Shows(name), value) << script.what << ", step " << i << ": " << name;
        }
    }
}

// Makes one step for each combination of inputs. Bit k of value is the position of inputs[k], and
// the sum counts the ones. With A, B and Cin, value 6 gives A=0, B=1, Cin=1, so sum is 2, S is 0
// and the carry is 1.
std::vector<CStep> AdderTable(const std::vector<std::string>& inputs, int width) {
    std::vector<CStep> steps;
    for (int value = 0; value < (1 << inputs.size()); ++value) {
        std::map<std::string, int> set;
        int sum = 0;
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            set[inputs[k]] = value >> k & 1;
            sum += value >> k & 1;
        }
        // The width serves solely to choose the name of the carry lamp: C with 2, Co otherwise.
        // With at most three inputs the sum is no more than 3, so sum >> 1 fits into one lamp.
        steps.push_back({set, 200, {{"S", sum & 1}, {width == 2 ? "C" : "Co", sum >> 1}}});
    }
    return steps;
}

// Spreads the operands over the switches, bit i of a to Ai and bit i of b to Bi: a = 5 sets A0 and
// A2 and clears A1 and A3. Operands must lie between 0 and 15, as higher bits are dropped. Since
// all nine switches are listed, nothing remains from the previous addition.
std::map<std::string, int> Operands(int a, int b, int cin) {
    std::map<std::string, int> set{{"Cin", cin}};
    for (int i = 0; i < 4; ++i) {
        set["A" + std::to_string(i)] = a >> i & 1;
        set["B" + std::to_string(i)] = b >> i & 1;
    }
    return set;
}

CStep Addition(int a, int b, int cin) {
    // The sum may reach 31 and is split into four bits and a carry: 15 + 15 + 1 gives Summe 15 and
    // Co 1, 5 + 9 gives 14 and 0.
    const int sum = a + b + cin;
    return {Operands(a, b, cin), 600, {{"A", a}, {"B", b}, {"Summe", sum & 15}, {"Co", sum >> 4}}};
}

// Segment masks, bit 0 = segment a.
const int kDigitMasks[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

std::vector<CStep> DecoderDigits() {
    std::vector<CStep> steps;
    // After the 9 the digits jump back to 4 and 0, so the decoder is also tried on changes other
    // than counting up. A is the highest bit: for 6 the switches are A=0, B=1, C=1, D=0.
    for (int digit : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 0}) {
        steps.push_back({{{"A", digit >> 3 & 1},
                          {"B", digit >> 2 & 1},
                          {"C", digit >> 1 & 1},
                          {"D", digit & 1}},
                         300,
                         {{"Anzeige", kDigitMasks[digit]}, {"Wert", digit}}});
    }
    return steps;
}

// Ticks add up within a script, so changing one step shifts the later ones against the clock. The
// blinker is read at 150, 450, 750 and 1050, and its lamps swap at each reading. In the shift
// register the first value is still missing at 1600 and has arrived at 2100; the second is read at
// 3600 and 4100.
std::vector<CScript> Scripts() {
    // The RAM script sets address 5 through adr0 and adr2 and the data through e1 and e3, then
    // raises and lowers W to write. Address 4 must read as zeros, and back at 5 the old value must
    // stand although e1 is now 0, since W stays low. The flip-flop has S and R on together as its
    // last step, so no later step depends on which state follows from that.
    return {
        {"Halbaddierer.tvx", "half adder truth table", AdderTable({"A", "B"}, 2)},
        {"Volladdierer.tvx", "full adder truth table", AdderTable({"A", "B", "Cin"}, 3)},
        {"Addierer4Bit.tvx",
         "4-bit additions",
         {Addition(5, 9, 0), Addition(15, 1, 0), Addition(0, 0, 0), Addition(7, 8, 1),
          Addition(15, 15, 1), Addition(10, 3, 0)}},
        {"Blinker.tvx",
         "lamps follow the clock and its opposite",
         {{{}, 150, {{"Lampe 1", LEVEL_LOW}, {"Lampe 2", LEVEL_HIGH}}},
          {{}, 300, {{"Lampe 1", LEVEL_HIGH}, {"Lampe 2", LEVEL_LOW}}},
          {{}, 300, {{"Lampe 1", LEVEL_LOW}, {"Lampe 2", LEVEL_HIGH}}},
          {{}, 300, {{"Lampe 1", LEVEL_HIGH}, {"Lampe 2", LEVEL_LOW}}}}},
        {"RSFlipflop.tvx",
         "set, reset and hold",
         {{{}, 100, {{"Q", 1}, {"Q'", 0}}},
          {{{"R", 1}}, 100, {{"Q", 0}, {"Q'", 1}}},
          {{{"R", 0}}, 100, {{"Q", 0}, {"Q'", 1}}},
          {{{"S", 1}}, 100, {{"Q", 1}, {"Q'", 0}}},
          {{{"S", 0}}, 100, {{"Q", 1}, {"Q'", 0}}},
          {{{"S", 1}, {"R", 1}}, 100, {{"Q", 0}, {"Q'", 0}}}}},
        {"Schieberegister.tvx",
         "a value reaches the end after four falling clock edges",
         {{{{"Daten 1", 1}}, 1600, {{"Ausgang 1", 0}, {"Ausgang 2", 0}}},
          {{}, 500, {{"Ausgang 1", 1}, {"Ausgang 2", 0}}},
          {{{"Daten 1", 0}, {"Daten 2", 1}}, 1500, {{"Ausgang 1", 1}, {"Ausgang 2", 0}}},
          {{}, 500, {{"Ausgang 1", 0}, {"Ausgang 2", 1}}}}},
        {"RAM.tvx",
         "write 1010 at address 5, read it back",
         {{{{"CS", 1}, {"adr0", 1}, {"adr2", 1}, {"e1", 1}, {"e3", 1}}, 100, {}},
          {{{"W", 1}}, 100, {}},
          {{{"W", 0}}, 100, {{"a0", 0}, {"a1", 1}, {"a2", 0}, {"a3", 1}}},
          {{{"adr0", 0}}, 100, {{"a0", 0}, {"a1", 0}, {"a2", 0}, {"a3", 0}}},
          {{{"adr0", 1}, {"e1", 0}}, 100, {{"a0", 0}, {"a1", 1}, {"a2", 0}, {"a3", 1}}}}},
        {"Siebensegment.tvx", "digits 0 to 9", DecoderDigits()},
    };
}

class ExampleLogic : public ::testing::TestWithParam<CScript> {};

TEST_P(ExampleLogic, ComputesWhatItsLabelsPromise) {
    CTavexDoc doc(nullptr);
    // Every script opens its circuit anew, so no state passes from one script to another.
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / GetParam().file));
    RunScript(doc.GetRoot(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleLogic, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) {
                             // The test's name comes from the file alone, so a second script for
                             // the same file would clash with the first; add steps to the existing
                             // script or extend the name.
                             std::string name = info.param.file;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// An example IC as "IC einfügen" reads it, put into a new circuit with a switch on every input
// port and a lamp on every output port, each named after its port.
struct CInsertedIc {
    // The circuit owns the IC together with the switches and lamps; ic merely points into it and
    // is valid as long as the circuit lives. It stays null if the file held no IC.
    std::unique_ptr<CComplexComponent> circuit;
    CComplexComponent* ic = nullptr;
};

CInsertedIc InsertIc(const std::string& file) {
    std::string text;
    EXPECT_TRUE(ReadTextFile((kExamples / file).string(), text));
    CCircuitReader reader(text);
    // The reader is used in a fixed order: prologue, then the tree, then the links, which can be
    // resolved only when the components they refer to exist.
    EXPECT_TRUE(reader.ReadPrologue());
    std::unique_ptr<CComponent> group = reader.ReadRoot();
    EXPECT_EQ(reader.GetErrors(), "");
    reader.ResolveLinks();
    EXPECT_EQ(group->m_pFrame->id, "Selection");
    // The file holds a group around a single component, and that component is the IC to take out
    // below.
    EXPECT_EQ(group->m_children.size(), 1u);
    CInsertedIc inserted;
    inserted.circuit = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(), "Schaltung");
    auto* ic = dynamic_cast<CComplexComponent*>(group->m_children.at(0));
    EXPECT_NE(ic, nullptr);
    // EXPECT does not end the function, and ASSERT cannot be used in one that returns a value. The
    // callers therefore check ic before they use it.
    if (ic == nullptr) {
        return inserted;
    }
    EXPECT_EQ(ic->GetStatus(), STATUS_COMPACT);
    // Takes the IC out of the group without deleting it. If it stayed in the list, the group would
    // destroy it at the end of this function while the new circuit still holds it.
    group->m_children.clear();
    ic->m_pParent = inserted.circuit.get();
    // Comes before the ports are read, because the switches and lamps are placed by the ports'
    // positions.
    ic->SetPosition(100, 100);
    inserted.circuit->AddChild(ic);
    inserted.ic = ic;
    for (CInputPort* in : ic->m_inputs) {
        const CPoint p = in->GetConnectionPoint();
        // The offset puts the switch to the left of the port so that its output meets it: a port
        // at (100, 120) gets a switch at (70, 110). No wire is drawn.
        auto* sw = new CIoDevice(inserted.circuit.get(), CComponentFrame(p.x - 30, p.y - 10), "X",
                                 DEVICE_SWITCH);
        // Named like the port, so that a script can address the IC's inputs as if they were
        // switches of the circuit.
        sw->SetName(in->m_strName);
        inserted.circuit->AddChild(sw);
    }
    for (COutputPort* out : ic->m_outputs) {
        const CPoint p = out->GetConnectionPoint();
        // The lamp stands to the right in the same way: an output at (160, 120) gets a lamp at
        // (170, 110).
        auto* led = new CIoDevice(inserted.circuit.get(), CComponentFrame(p.x + 10, p.y - 10), "X",
                                  DEVICE_LED);
        led->SetName(out->m_strName);
        inserted.circuit->AddChild(led);
    }
    // Makes the links from the positions, so it has to run after the last device is in place.
    RebuildConnections(inserted.circuit.get());
    return inserted;
}

// Lists the inputs first and then the outputs, keeping the order of the ports on the IC, so the
// tests that compare with it check the order as well as the names.
std::vector<std::string> PortNames(const CComplexComponent* ic) {
    std::vector<std::string> names;
    for (const CInputPort* in : ic->m_inputs) {
        names.push_back(in->m_strName);
    }
    for (const COutputPort* out : ic->m_outputs) {
        names.push_back(out->m_strName);
    }
    return names;
}

TEST(ExampleIc, FullAdderInsertsWithNamedPortsAndAddsThreeBits) {
    CInsertedIc inserted = InsertIc("Volladdierer.ic");
    ASSERT_NE(inserted.ic, nullptr);
    EXPECT_EQ(PortNames(inserted.ic), (std::vector<std::string>{"A", "B", "Cin", "Co", "S"}));
    // The circuit is already built, so the file name in this script is not opened by anything.
    RunScript(inserted.circuit.get(),
              {"Volladdierer.ic", "full adder IC", AdderTable({"A", "B", "Cin"}, 3)});
}

TEST(ExampleIc, FourBitAdderInsertsWithNamedPortsAndAdds) {
    CInsertedIc inserted = InsertIc("Addierer4Bit.ic");
    ASSERT_NE(inserted.ic, nullptr);
    EXPECT_EQ(PortNames(inserted.ic),
              (std::vector<std::string>{"A0", "A1", "A2", "A3", "B0", "B1", "B2", "B3", "Cin", "Co",
                                        "S3", "S2", "S1", "S0"}));
    std::vector<CStep> steps;
    // The first entry spells out the tuple type, from which the others take theirs.
    for (const auto& [a, b, cin] : {std::tuple{5, 9, 0}, {15, 1, 0}, {15, 15, 1}, {6, 3, 1}}) {
        const int sum = a + b + cin;
        // The IC has no displays for A, B and the sum, unlike the example circuit, so Addition
        // cannot be used and the sum is checked lamp by lamp. For 6 + 3 + 1 = 10, S3 and S1 are 1,
        // and S2, S0 and Co are 0.
        std::map<std::string, int> expect{{"Co", sum >> 4}};
        for (int i = 0; i < 4; ++i) {
            expect["S" + std::to_string(i)] = sum >> i & 1;
        }
        steps.push_back({Operands(a, b, cin), 600, expect});
    }
    RunScript(inserted.circuit.get(), {"Addierer4Bit.ic", "4-bit adder IC", steps});
}

}  // namespace
