// The view stops a runaway simulation at the event limit of the settings, says so once and
// leaves the document and its history as they were.
#include <gtest/gtest.h>

#include <new>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "document/edithistory.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "editor/timelinerecorder.h"
#include "editor/viewpainter.h"
#include "library/librarykind.h"
#include "model/commandids.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"
#include "tests/components/recordingdc.h"
#include "tests/editor/fakeviewwindow.h"

namespace {

// Members are built in declaration order and torn down in reverse, so the store outlives the
// document, and the document outlives the window and view that point to it.
class SimulationBudgetTest : public ::testing::Test {
protected:
    // The event limit has to be in the store before the document is constructed on it. Calling
    // Configured() in the initializer does that, and it works only because store is declared ahead
    // of doc.
    SimulationBudgetTest() : doc(Configured()) {}

    // Writes an event limit of 1000 and hands back the fixture's own store, which stays owned by
    // the fixture.
    CMemorySettingsStore* Configured() {
        store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY);
        store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE, 1000);
        return &store;
    }

    // A clock whose output wakes the level it sits on: every wake runs the clock again.
    CComponent* PlaceRunawayClock() {
        // The tool is chosen, used once by a press and release, and chosen again at the end. The
        // second choice switches it off, so later clicks of a test don't place another clock.
        view.OnCommand(ID_INSERT_CLOCK);
        view.OnLButtonDown(0, {100, 100});
        view.OnLButtonUp(0, {100, 100});
        view.OnCommand(ID_INSERT_CLOCK);
        // A newly placed component is appended to the level, so the clock is the last child right
        // after the click.
        CComponent* clock = doc.GetCurrentLevel()->m_children.back();
        clock->m_outputs.at(0)->SetReceiver(doc.GetCurrentLevel());
        return clock;
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    FakeViewWindow window{&doc};
    CTavexView view{&window};
};

// The counts and the modified flag are captured before the run and compared after the stop, so a
// change the simulation makes to the level or the history shows up.
TEST_F(SimulationBudgetTest, RunawayCircuitStopsWithOneMessageAndTheDocumentIntact) {
    view.OnInitialUpdate();
    PlaceRunawayClock();
    const std::size_t actions = doc.GetHistory()->GetActionCount();
    const std::size_t children = doc.GetCurrentLevel()->m_children.size();
    // Placing the clock has marked the document as modified. Without this reset the last check
    // could not tell a change by the run from that one.
    doc.SetModifiedFlag(false);
    view.OnCommand(ID_SIMULATE);
    ASSERT_NE(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetSimulator()->GetEventLimit(), 1000u);
    // The view drops its simulator when it stops the run, which ends the loop. The bound of ten
    // messages makes a run that never stops fail instead of hang.
    for (int i = 0; i < 10 && view.GetSimulator() != nullptr; ++i) view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetMode(), 0u);
    EXPECT_TRUE(window.timers.empty());
    // An ASSERT, because the next check reads the first message.
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("angehalten: mehr als 1000 Ereignisse"), std::string::npos);
    EXPECT_EQ(doc.GetHistory()->GetActionCount(), actions);
    EXPECT_TRUE(doc.GetHistory()->CanUndo());
    EXPECT_EQ(doc.GetCurrentLevel()->m_children.size(), children);
    EXPECT_FALSE(doc.IsModified());
    // Further timer messages and mouse moves find no simulation and say nothing more.
    view.OnTimer(SIM_TIMER_ID);
    view.OnMouseMove(0, {5, 5});
    EXPECT_EQ(window.messages.size(), 1u);
}

// The button is pressed and not released before the run is stopped by the limit, so the stop
// itself has to let it go.
TEST_F(SimulationBudgetTest, APushButtonHeldAtTheStopIsLetGoWithOneMessage) {
    view.OnInitialUpdate();
    // The command of a library part is the first library command plus the part's kind.
    view.OnCommand(ID_INSERT_LIBRARY_FIRST + LIB_BUTTON);
    view.OnLButtonDown(0, {300, 100});
    view.OnLButtonUp(0, {300, 100});
    view.OnCommand(ID_INSERT_LIBRARY_FIRST + LIB_BUTTON);
    // The button has to be fetched before the runaway clock is placed, since the clock then
    // becomes the last child.
    auto* button = KindCast<CLibraryDevice>(doc.GetCurrentLevel()->m_children.back());
    ASSERT_NE(button, nullptr);
    PlaceRunawayClock();
    view.OnCommand(ID_SIMULATE);
    // Four units inside the body's corner; no release follows, so the button is held throughout
    // the run.
    view.OnLButtonDown(0, {button->GetRect().left + 4, button->GetRect().top + 4});
    ASSERT_EQ(button->m_state.words[0], 1u);
    for (int i = 0; i < 10 && view.GetSimulator() != nullptr; ++i) view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(button->m_state.words[0], 0u) << "let go as the run stopped";
    // The release that belongs to the press arrives after the stop and away from the button. It
    // must not change the state again.
    view.OnLButtonUp(0, {500, 400});
    EXPECT_EQ(button->m_state.words[0], 0u);
}

// A mouse move runs one step where a timer message runs 37, so 400 moves give slightly more steps
// than the 370 of the ten timer messages used elsewhere.
TEST_F(SimulationBudgetTest, MouseMoveTickStopsARunawayToo) {
    view.OnInitialUpdate();
    PlaceRunawayClock();
    view.OnCommand(ID_SIMULATE);
    for (int i = 0; i < 400 && view.GetSimulator() != nullptr; ++i) view.OnMouseMove(0, {5, 5 + i});
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(window.messages.size(), 1u);
}

// The LED is placed first and has no part in the loop. It serves as the counterexample: the clock
// must be marked and the LED must not.
TEST_F(SimulationBudgetTest, TheStopNamesTheLoopAndMarksItsPartsUntilTheNextRun) {
    view.OnInitialUpdate();
    view.OnCommand(ID_INSERT_LED);
    view.OnLButtonDown(0, {300, 300});
    view.OnLButtonUp(0, {300, 300});
    view.OnCommand(ID_INSERT_LED);
    CComponent* clock = PlaceRunawayClock();
    // The first child is the LED, as the clock was appended after it.
    CComponent* bystander = doc.GetCurrentLevel()->m_children.front();
    ASSERT_NE(bystander, clock);
    view.OnCommand(ID_SIMULATE);
    for (int i = 0; i < 10 && view.GetSimulator() != nullptr; ++i) view.OnTimer(SIM_TIMER_ID);
    ASSERT_EQ(window.messages.size(), 1u);
    // The label comes from the finder itself, so the expected text doesn't depend on how it names
    // a clock.
    const std::string name = COscillationFinder::NameOf(clock);
    // The loop is written from the clock through the level it wakes and back to the clock, so the
    // same name stands at both ends.
    EXPECT_NE(window.messages[0].find("Ereignisse stehen aus.\nSchwingt: " + name +
                                      " -> Schaltung -> " + name),
              std::string::npos)
        << window.messages[0];
    EXPECT_EQ(view.GetRunawayMarks().count(clock), 1u);
    EXPECT_EQ(view.GetRunawayMarks().count(bystander), 0u);

    // The canvas frames the looping clock alone, in the marks' own colour.
    CRecordingDC dc;
    CViewPainter::PaintMarks(&dc, doc.GetCurrentLevel(), view.GetRunawayMarks());
    const std::vector<CRecordingDC::Op> frames = dc.Calls("Rectangle");
    ASSERT_FALSE(frames.empty());
    const CRect body = clock->GetRect();
    for (const CRecordingDC::Op& frame : frames) {
        // A frame has to reach beyond the clock's body on the left and on the right, and its null
        // brush leaves the body visible. A frame around the LED at (300, 300) would fail the left
        // and right checks.
        EXPECT_EQ(frame.pen.color, CViewPainter::MARK_COLOR);
        EXPECT_TRUE(frame.brush.null);
        EXPECT_LT(frame.args[0], body.left);
        EXPECT_GT(frame.args[2], body.right);
    }

    // A fresh run forgets the marks.
    clock->m_outputs.at(0)->m_receivers.clear();
    // The receivers were cleared first, so the clock no longer wakes the level and this run has no
    // loop to mark again.
    view.OnCommand(ID_SIMULATE);
    EXPECT_TRUE(view.GetRunawayMarks().empty());
}

// The diagram already has one row, the LED, when the run stops. The stop then adds the clock as
// the second row, with its recent past.
TEST_F(SimulationBudgetTest, ADiagramInUseGetsTheLoopsPartsWithTheirLastTicks) {
    view.OnInitialUpdate();
    view.OnCommand(ID_INSERT_LED);
    view.OnLButtonDown(0, {300, 300});
    view.OnLButtonUp(0, {300, 300});
    view.OnCommand(ID_INSERT_LED);
    CWaveTimeline& diagram = view.GetTimeline()->GetTimeline();
    ASSERT_TRUE(diagram.Add(doc.GetCurrentLevel()->m_children.front(), 0));
    CComponent* clock = PlaceRunawayClock();
    view.OnCommand(ID_SIMULATE);
    for (int i = 0; i < 10 && view.GetSimulator() != nullptr; ++i) view.OnTimer(SIM_TIMER_ID);
    ASSERT_EQ(view.GetSimulator(), nullptr);
    ASSERT_EQ(diagram.GetRowCount(), 2u);
    EXPECT_EQ(diagram.GetProbe(1).GetComponent(), clock);
    // The clock's row reaches back before the stop and shows it switching there.
    const CWaveRecording& recording = diagram.GetRecording();
    const int present = view.GetTimeline()->GetPresentTime();
    // Row 1 is the clock, and the span runs from time 0 to the present.
    const auto changes = recording.ChangesBetween(1, 0, present);
    // Three entries are needed because the checks below read the second and third.
    ASSERT_GE(changes.size(), 3u);
    EXPECT_LT(changes[1].time, present);
    EXPECT_NE(changes[1].value, changes[2].value);
}

// A setting far beyond the memory (the largest 4-byte value) is held to what the memory holds,
// and the message says so when the runaway stops there.
TEST_F(SimulationBudgetTest, ARaisedLimitIsHeldToTheMemoryAndTheMessageSaysSo) {
    // The fixture's document was built with the limit of 1000, so the test builds its own
    // document, window and view on the changed store.
    store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE, 4294967295u);
    CTavexDoc raised(&store);
    FakeViewWindow raisedWindow{&raised};
    CTavexView raisedView{&raisedWindow};
    raisedView.OnInitialUpdate();
    raisedView.OnCommand(ID_INSERT_CLOCK);
    raisedView.OnLButtonDown(0, {100, 100});
    raisedView.OnLButtonUp(0, {100, 100});
    raisedView.OnCommand(ID_INSERT_CLOCK);
    raised.GetCurrentLevel()->m_children.back()->m_outputs.at(0)->SetReceiver(
        raised.GetCurrentLevel());
    // One MiB free: room for 8192 pending events.
    raisedView.GetPacer().SetAvailableMemory(std::size_t{1} << 20);
    raisedView.OnCommand(ID_SIMULATE);
    ASSERT_NE(raisedView.GetSimulator(), nullptr);
    // One MiB is 1048576 bytes, and 1048576 / 8192 gives 128 bytes for each pending event.
    EXPECT_EQ(raisedView.GetSimulator()->GetEventLimit(), 8192u);
    // The limit is about eight times that of the other tests, so up to 100 messages are allowed
    // here instead of ten.
    for (int i = 0; i < 100 && raisedView.GetSimulator() != nullptr; ++i)
        raisedView.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(raisedView.GetSimulator(), nullptr);
    ASSERT_EQ(raisedWindow.messages.size(), 1u);
    EXPECT_NE(raisedWindow.messages[0].find("mehr als 8192 Ereignisse stehen aus. Die "
                                            "Ereignisgrenze 4294967295 der Einstellungen wurde "
                                            "auf 8192 gesenkt"),
              std::string::npos)
        << raisedWindow.messages[0];
}

// A component whose evaluation finds no memory: the simulation stops with its message, the
// editor and the document go on.
class CMemoryHungry : public CComponent {
public:
    explicit CMemoryHungry(CComponent* parent) : CComponent(parent, CComponentFrame(), "#99") {}
    // Throws whatever memory there is, so the test needs no real shortage.
    void Simulate(CSimulator*) override { throw std::bad_alloc(); }
};

TEST_F(SimulationBudgetTest, MemoryRunningOutStopsTheSimulationNotTheEditor) {
    view.OnInitialUpdate();
    CComplexComponent* level = doc.GetCurrentLevel();
    // Put straight into the level's list, past the placement tool and the history, since no
    // command inserts this class.
    level->m_children.push_back(new CMemoryHungry(level));
    // With the image off, the run works on the objects themselves and so reaches the throwing
    // Simulate().
    view.GetPacer().SetImageUsed(false);
    // Set here, where the first test clears it: the failed start must leave a modified document
    // marked as modified.
    doc.SetModifiedFlag(true);
    view.OnCommand(ID_SIMULATE);
    // No timer message has been sent, so the failure comes during the start, and the command
    // already returns without a simulator.
    EXPECT_EQ(view.GetSimulator(), nullptr);
    EXPECT_EQ(view.GetMode(), 0u);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("angehalten: Der Arbeitsspeicher reicht nicht."),
              std::string::npos)
        << window.messages[0];
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(level->m_children.size(), 1u);
}

// The first pass has neither key nor value, the second has the value 0; both must give the default
// limit.
TEST(SimulationBudgetSetting, MissingOrZeroGivesTheSimulatorsDefault) {
    for (const bool zero : {false, true}) {
        CMemorySettingsStore store;
        if (zero) {
            store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY);
            store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, EVENT_LIMIT_VALUE, 0);
        }
        CTavexDoc doc(&store);
        EXPECT_EQ(doc.GetEventLimit(), DEFAULT_EVENT_LIMIT) << zero;
    }
}

}  // namespace
