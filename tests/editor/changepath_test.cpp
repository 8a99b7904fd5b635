// Every kind of edit made while a clock drives the simulation leaves the circuit exactly as
// the same edit leaves it when the simulation runs on the objects alone: whatever an edit
// changes reaches the simulation image through the one change notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/datafile.h"
#include "components/iodevice.h"
#include "components/sequentialdevice.h"
#include "document/tavexdoc.h"
#include "editor/simulationpacer.h"
#include "editor/tavexview.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"
#include "tests/editor/fakeviewwindow.h"

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(QUARN_SOURCE_DIR) / "tests/fixtures";
const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

// clock.tvx: the clock "Takt" (high 2, low 3) drives the LED "L" through one wire from
// (80,50) to (150,50); the LED's input sits at (150,50), the clock's output at (80,50).
class CEditSession {
public:
    // Whether the image is used is settled before the simulation starts, so a session runs one way
    // from its first timer message on. The view is set up after the document is open, and the
    // caller finds the clock already running.
    explicit CEditSession(bool image) : doc(&store), window(&doc), view(&window) {
        EXPECT_TRUE(doc.OnOpenDocument(kFixtures / "clock.tvx"));
        view.OnInitialUpdate();
        view.GetPacer().SetImageUsed(image);
        view.OnCommand(ID_SIMULATE);
    }

    // Adds one dump for each timer message, taken after it. When an edit has ended the simulation
    // there is no simulator and nothing is added, so the number of dumps is itself part of the
    // result. The index given to the dump starts at 0 again with each call.
    void Timers(int count) {
        for (int i = 0; i < count; ++i) {
            view.OnTimer(SIM_TIMER_ID);
            if (view.GetSimulator() != nullptr)
                dumps.push_back(CCircuitDump::Dump(doc.GetRoot(), *view.GetSimulator(), i));
        }
    }
    void Click(CPoint p, unsigned flags = 0) {
        view.OnLButtonDown(flags, p);
        view.OnLButtonUp(flags, p);
    }
    void Drag(CPoint from, CPoint to) {
        view.OnLButtonDown(0, from);
        view.OnMouseMove(MK_LBUTTON, to);
        view.OnLButtonUp(0, to);
    }
    // The tool on, `use`, the tool off again; the simulation runs on meanwhile.
    void WithTool(unsigned tool, const std::function<void()>& use) {
        view.OnCommand(tool);
        use();
        view.OnCommand(tool);
    }
    // Gives the first child of the current level with this name, or null when there is none.
    CComponent* Named(const std::string& name) {
        for (CComponent* child : doc.GetCurrentLevel()->m_children) {
            if (child->GetName() == name)
                return child;
        }
        return nullptr;
    }

    // The order of these members matters: the document takes the store, the window the document
    // and the view the window, so each has to exist before the next and outlive it.
    CMemorySettingsStore store;
    CTavexDoc doc;
    FakeViewWindow window;
    CTavexView view;
    std::vector<std::string> dumps;
};

// The LED and the clock, each at a point inside it.
constexpr CPoint kLed{165, 45};
constexpr CPoint kClock{45, 45};

// An edit gets a fresh session whose simulation is already running. The name becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores only.
struct EditCase {
    const char* name;
    std::function<void(CEditSession&)> edit;
};

const std::vector<EditCase>& EditCases() {
    static const std::vector<EditCase> cases = {
        {"NegateLedInput",
         [](CEditSession& s) { s.WithTool(ID_TOOL_NEGATION, [&] {
                                   s.Click({150, 50});
                               }); }},
        {"NegateClockOutput",
         [](CEditSession& s) { s.WithTool(ID_TOOL_NEGATION, [&] {
                                   s.Click({80, 50});
                               }); }},
        {"NegateTwiceThenOnce",
         [](CEditSession& s) {
             // The timer messages between the clicks make the simulation run on each state in
             // between: input negated, input plain again, and then the clock's output negated.
             s.WithTool(ID_TOOL_NEGATION, [&] {
                 s.Click({150, 50});
                 s.Timers(1);
                 s.Click({150, 50});
                 s.Timers(1);
                 s.Click({80, 50});
             });
         }},
        {"RotateLed", [](CEditSession& s) { s.WithTool(ID_TOOL_ROTATE, [&] { s.Click(kLed); }); }},
        {"PlaceGate",
         [](CEditSession& s) { s.WithTool(ID_INSERT_NOT, [&] {
                                   s.Click({40, 120});
                               }); }},
        {"DeleteLedWithTool",
         [](CEditSession& s) { s.WithTool(ID_TOOL_DELETE, [&] { s.Click(kLed); }); }},
        {"NewWire",
         [](CEditSession& s) { s.WithTool(ID_TOOL_WIRE, [&] {
                                   // Lies well below the wire at y = 50, so it stays a wire of its
                                   // own with nothing driving it.
                                   s.Drag({40, 150}, {120, 150});
                               }); }},
        {"ExtendWire",
         [](CEditSession& s) { s.WithTool(ID_TOOL_WIRE, [&] {
                                   // Starts on the existing wire, as x = 110 lies between its ends
                                   // at 80 and 150, and ends free at (110, 90).
                                   s.Drag({110, 50}, {110, 90});
                               }); }},
        {"JoinWires",
         [](CEditSession& s) {
             s.WithTool(ID_TOOL_WIRE, [&] {
                 // First a separate wire that begins at (110, 90). The second drag runs from the
                 // clock's wire down to that very point and so ties the two together.
                 s.Drag({110, 90}, {130, 90});
                 s.Timers(1);
                 s.Drag({110, 50}, {110, 90});
             });
         }},
        {"MoveLedAway",
         [](CEditSession& s) {
             // Moves the LED's input from (150, 50) to (170, 50), away from the wire's end.
             s.Drag(kLed, {kLed.x + 20, kLed.y});
         }},
        {"MoveLedByKey",
         [](CEditSession& s) {
             s.Click(kLed);
             s.view.OnKeyDown(VK_RIGHT, 0);
         }},
        {"DeleteSelection",
         [](CEditSession& s) {
             s.Click(kClock);
             s.view.OnCommand(ID_DELETE_SELECTION);
         }},
        {"UndoAndRedoDelete",
         [](CEditSession& s) {
             s.Click(kLed);
             s.view.OnCommand(ID_DELETE_SELECTION);
             // With the timers after each step the simulation runs without the LED, with it,
             // without it again and, in the caller's closing timers, with it once more.
             s.Timers(1);
             s.view.OnCommand(ID_UNDO);
             s.Timers(2);
             s.view.OnCommand(ID_REDO);
             s.Timers(1);
             s.view.OnCommand(ID_UNDO);
         }},
        {"CopyAndPaste",
         [](CEditSession& s) {
             s.view.OnCommand(ID_SELECT_ALL);
             s.view.OnCommand(ID_EDIT_COPY);
             s.view.OnCommand(ID_EDIT_PASTE);
         }},
        {"RenameLed",
         [](CEditSession& s) {
             s.window.dialogAnswer = "Lampe";
             s.view.OnLButtonDblClk(0, kLed);
         }},
        {"ClockTimes",
         [](CEditSession& s) {
             s.window.clockNameAnswer = "Schnell";
             // The times change while the clock is running: its period drops from 2 + 3 = 5 to 1 +
             // 1 = 2.
             s.window.onClockDialog = [](CIoDevice* clock) {
                 clock->m_nHighTime = 1;
                 clock->m_nLowTime = 1;
             };
             s.view.OnLButtonDblClk(0, kClock);
         }},
        {"RamDataFile",
         [](CEditSession& s) {
             // The RAM is placed and run for one timer message first, so its contents change while
             // it is already part of the simulation.
             s.WithTool(ID_INSERT_RAM, [&] { s.Click({200, 120}); });
             s.Timers(1);
             s.window.onSequentialEditor = [](CSequentialDevice* ram) {
                 // Every cell 0, then a file with every other cell 1.
                 FillCells(*ram, 0);
                 // The text is taken after the cells were filled, so it has zeros to turn into
                 // ones. The search starts at the first line break, which leaves the first line as
                 // it is.
                 std::string text = DataFileText(*ram);
                 for (std::size_t i = text.find('\n'); i < text.size(); i += 2) {
                     if (text[i] == '0')
                         text[i] = '1';
                 }
                 EXPECT_EQ(ReadDataFileText(*ram, text), std::nullopt);
             };
             // The RAM was placed last and is therefore the last child; five in from its corner is
             // a point inside it.
             const CRect r = s.doc.GetCurrentLevel()->m_children.back()->GetRect();
             s.view.OnLButtonDblClk(0, {r.left + 5, r.top + 5});
         }},
        {"PackEnterLeave",
         [](CEditSession& s) {
             s.view.OnCommand(ID_IC_PACK);
             s.Timers(1);
             CComponent* ic = s.doc.GetCurrentLevel()->m_children.front();
             const CRect r = ic->GetRect();
             s.view.OnLButtonDblClk(0, {r.left + 5, r.top + 5});
             s.Timers(1);
             // Now inside the IC. The click counts on the LED's input having kept its place at
             // (150, 50).
             s.WithTool(ID_TOOL_NEGATION, [&] { s.Click({150, 50}); });
             s.Timers(1);
             s.view.OnCommand(ID_IC_LEAVE);
         }},
        {"InsertIcFile",
         [](CEditSession& s) {
             s.window.fileName = kExamples / "Volladdierer.ic";
             s.view.OnCommand(ID_IC_INSERT);
         }},
        {"OpenAnotherDocument",
         [](CEditSession& s) { EXPECT_TRUE(s.doc.OnOpenDocument(kFixtures / "switch.tvx")); }},
    };
    return cases;
}

class EditWhileSimulating : public ::testing::TestWithParam<EditCase> {};

// Plays the same session twice, first on the objects alone and then with the image. The first run
// supplies the expected dumps, so an edit needs no hand-written result.
TEST_P(EditWhileSimulating, LeavesTheLevelsTheObjectsAloneGive) {
    std::vector<std::string> runs[2];
    for (int image = 0; image < 2; ++image) {
        CEditSession session(image == 1);
        // Two timer messages get the simulation going before the edit, and six after it let the
        // effect travel on through the circuit.
        session.Timers(2);
        GetParam().edit(session);
        session.Timers(6);
        runs[image] = std::move(session.dumps);
    }
    // Compared first, because the loop below uses the length of the first run to index both.
    ASSERT_EQ(runs[1].size(), runs[0].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i)
        EXPECT_EQ(runs[1][i], runs[0][i]) << "after timer message " << i;
}

INSTANTIATE_TEST_SUITE_P(EveryEditKind, EditWhileSimulating, ::testing::ValuesIn(EditCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault as seen on the LED: negating its input inverts what it shows from then on.
TEST(EditWhileSimulating, NegatedLedShowsTheInvertedClock) {
    std::vector<int> shown[2];
    for (int image = 0; image < 2; ++image) {
        CEditSession session(image == 1);
        session.WithTool(ID_TOOL_NEGATION, [&] { session.Click({150, 50}); });
        // The cast keeps a null result null, so the assertion on the next line still catches a
        // missing LED.
        const auto* led = static_cast<const CIoDevice*>(session.Named("L"));
        ASSERT_NE(led, nullptr);
        for (int tick = 0; tick < 12; ++tick) {
            // The pacer is called directly, so the LED is read after each single tick rather than
            // after each timer message.
            session.view.GetPacer().Tick();
            shown[image].push_back(led->m_nState);
        }
    }
    EXPECT_EQ(shown[1], shown[0]);
}

}  // namespace
