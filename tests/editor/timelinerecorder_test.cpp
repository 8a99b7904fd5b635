// The editor's timing diagram: the selection's components become rows, the view's simulation
// is recorded step by step with the clicks, and a row never outlives its component.
#include "editor/timelinerecorder.h"

#include <gtest/gtest.h>

#include "components/iodevice.h"
#include "library/librarykind.h"
#include "model/commandids.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/editor/editcommandsfixture.h"
#include "tests/editor/testfilepath.h"

namespace {

// Adds two shortcuts to the editing fixture. Both go through the view again on every call and
// dereference its recorder unchecked, so the view must have one.
class TimelineRecorderTest : public EditCommandsTest {
protected:
    CTimelineRecorder& Recorder() { return *view.GetTimeline(); }
    std::size_t Rows() { return Recorder().GetTimeline().GetRowCount(); }
};

TEST_F(TimelineRecorderTest, ShowsAndRemovesTheSelectedComponents) {
    // The rows later follow this order of placing: the switch becomes row 0 and the gate row 1.
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    CComponent* gate = Place(ID_INSERT_AND, {200, 100});
    Place(ID_INSERT_LABEL, {300, 100});
    EXPECT_FALSE(Enabled(ID_TIMELINE_SHOW)) << "nothing selected";
    view.OnCommand(ID_SELECT_ALL);
    EXPECT_TRUE(Enabled(ID_TIMELINE_SHOW));
    EXPECT_FALSE(Enabled(ID_TIMELINE_HIDE));
    EXPECT_FALSE(Enabled(ID_TIMELINE_EXPORT)) << "nothing recorded yet";
    view.OnCommand(ID_TIMELINE_SHOW);
    ASSERT_EQ(Rows(), 2u) << "the label has no signal";
    EXPECT_EQ(Recorder().GetTimeline().GetProbe(0).GetComponent(), sw);
    EXPECT_EQ(Recorder().GetTimeline().GetProbe(1).GetComponent(), gate);
    EXPECT_FALSE(Enabled(ID_TIMELINE_SHOW)) << "every selected signal is shown already";
    // Drops the select-all first, so that the next click leaves the switch alone selected and the
    // hide command takes just its row.
    Click({500, 400});  // on empty ground: nothing selected
    SelectByClick(sw);
    view.OnCommand(ID_TIMELINE_HIDE);
    ASSERT_EQ(Rows(), 1u);
    // The gate moves up from row 1 to row 0, so a row's index holds only until a row above it is
    // removed.
    EXPECT_EQ(Recorder().GetTimeline().GetProbe(0).GetComponent(), gate);
}

TEST_F(TimelineRecorderTest, ARightClickOnTheSelectionOffersItsRows) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    // The point lies inside the switch. The same point is used again below, so the selection is
    // the one thing that differs between the two right clicks.
    view.OnRButtonDown(0, {105, 105});
    EXPECT_TRUE(window.contextMenus.empty()) << "nothing selected: a right click as ever";
    SelectByClick(sw);
    view.OnRButtonDown(0, {105, 105});
    ASSERT_EQ(window.contextMenus.size(), 1u);
    EXPECT_EQ(window.contextMenus[0], (std::vector<unsigned>{ID_TIMELINE_SHOW, ID_TIMELINE_HIDE}));
    // The fake window adds an entry for a menu it is shown, so a count that stays at 1 means no
    // second menu opened.
    view.OnRButtonDown(0, {400, 300});
    EXPECT_EQ(window.contextMenus.size(), 1u) << "beside the selection: a right click as ever";
}

TEST_F(TimelineRecorderTest, RecordsEveryStepOfTheSimulationAndTheClicks) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    CComponent* led = Place(ID_INSERT_LED, {200, 100});
    // A wire from the switch's output to the LED's input.
    view.OnCommand(ID_TOOL_WIRE);
    // The connection points go in as mouse positions unchanged. That works while the circuit's
    // units and the device units coincide, as they do in this fixture.
    Drag(sw->m_outputs[0]->GetConnectionPoint(), led->m_inputs[0]->GetConnectionPoint());
    // Switches the wire tool off again. Left on, it would take the later click that is meant for
    // the switch.
    view.OnCommand(ID_TOOL_WIRE);
    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_TIMELINE_SHOW);
    ASSERT_EQ(Rows(), 3u) << "switch, LED and wire";

    view.OnCommand(ID_SIMULATE);
    EXPECT_TRUE(Recorder().IsRecording());
    // One step before the click gives the recording a past, so that clicked - 1 below is a time
    // with a value.
    view.OnTimer(SIM_TIMER_ID);
    // Has to be read before the click and the next timer step, because the timer moves the present
    // time on.
    const int clicked = Recorder().GetPresentTime();
    SelectByClick(sw);  // a click during the simulation toggles the switch
    view.OnTimer(SIM_TIMER_ID);
    const CWaveRecording& recording = Recorder().GetTimeline().GetRecording();
    EXPECT_EQ(recording.ValueAt(0, clicked - 1), 0);
    EXPECT_EQ(recording.ValueAt(0, clicked), 1) << "the click is recorded at its own time";
    // Row 1 is the LED. It still shows 0 at the time of the click and 1 at the end of the
    // recording, since the change takes time to travel through the wire.
    EXPECT_EQ(recording.ValueAt(1, recording.GetEndTime()), 1) << "the LED lights later";
    EXPECT_EQ(recording.ValueAt(1, clicked), 0);
    EXPECT_TRUE(Enabled(ID_TIMELINE_EXPORT));
    // The same command that started the simulation ends it.
    view.OnCommand(ID_SIMULATE);
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_EQ(Rows(), 3u) << "the rows stay for the next run";
}

TEST_F(TimelineRecorderTest, TheExportDialogOpensInTheCircuitsFolder) {
    window.fileName.reset();  // the dialog is cancelled
    // Nothing is recorded here, but OnCommand called directly still gets as far as asking for a
    // file name. The fake window notes the proposed name even though the dialog is cancelled.
    view.OnCommand(ID_TIMELINE_EXPORT);
    const std::filesystem::path folder = std::filesystem::path("kurs") / "blatt 3";
    // The circuit's path gives the folder and not the name: kurs/blatt 3/Zaehler.tvx leads to
    // kurs/blatt 3/Zeitdiagramm.vcd.
    Recorder().SetDocumentPath([&folder] { return folder / "Zaehler.tvx"; });
    view.OnCommand(ID_TIMELINE_EXPORT);
    ASSERT_EQ(window.proposedNames.size(), 2u);
    EXPECT_EQ(window.proposedNames[0], "Zeitdiagramm.vcd") << "a circuit without a file";
    EXPECT_EQ(window.proposedNames[1], (folder / "Zeitdiagramm.vcd").string());
}

TEST_F(TimelineRecorderTest, ARowGoesWithItsComponentAndWithTheDocument) {
    Place(ID_INSERT_SWITCH, {100, 100});
    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_TIMELINE_SHOW);
    ASSERT_EQ(Rows(), 1u);
    // Undone, the switch waits in the redo branch; a new action destroys it.
    view.OnCommand(ID_UNDO);
    Place(ID_INSERT_AND, {200, 100});
    EXPECT_EQ(Rows(), 0u);

    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_TIMELINE_SHOW);
    ASSERT_EQ(Rows(), 1u);
    // The document still holds the gate at this point, so it is the view's initial update that
    // clears the rows, not the loss of the component.
    view.OnInitialUpdate();
    EXPECT_EQ(Rows(), 0u) << "a new or opened document starts without rows";
}

TEST_F(TimelineRecorderTest, GoingBackShowsThePastAndAnyClickReturnsToThePresent) {
    CComponent* sw = Place(ID_INSERT_SWITCH, {100, 100});
    CComponent* led = Place(ID_INSERT_LED, {200, 100});
    view.OnCommand(ID_TOOL_WIRE);
    Drag(sw->m_outputs[0]->GetConnectionPoint(), led->m_inputs[0]->GetConnectionPoint());
    view.OnCommand(ID_TOOL_WIRE);
    // No rows were shown before this: going back in time needs the simulation alone, not a row in
    // the diagram.
    view.OnCommand(ID_SIMULATE);
    view.OnTimer(SIM_TIMER_ID);
    const int before = Recorder().GetPresentTime();
    SelectByClick(sw);
    view.OnTimer(SIM_TIMER_ID);
    // Taken after the second step, so it lies later than the click and is the time the view must
    // return to at the end.
    const int present = view.GetSimulator()->GetTime();
    auto* lamp = static_cast<CIoDevice*>(led);
    ASSERT_EQ(lamp->m_nState, 1);

    // The click belongs to the end of its own time; just before it the switch was off.
    ASSERT_GT(before, 0);
    EXPECT_TRUE(Enabled(ID_INDICATOR_SIMULATION));
    // The click is recorded at the time in before, so one tick earlier is the last moment that
    // shows the switch off.
    Recorder().GoToTime(before - 1);
    EXPECT_TRUE(Recorder().IsInPast());
    // The status bar then says "Rückblick: Tick N" alone, not "Simulation läuft" beside it.
    EXPECT_FALSE(Enabled(ID_INDICATOR_SIMULATION));
    EXPECT_EQ(static_cast<CIoDevice*>(sw)->m_nState, 0) << "the switch as it was";
    // Asks just for "not lit" and leaves open which other state the lamp has this early.
    EXPECT_NE(lamp->m_nState, 1);
    EXPECT_TRUE(Enabled(ID_TIMELINE_RESUME));
    view.OnTimer(SIM_TIMER_ID);
    EXPECT_EQ(view.GetSimulator()->GetTime(), before - 1) << "the simulation waits meanwhile";

    // One step forward goes from before - 1 to before, the time of the click, so the switch is on
    // again.
    view.OnCommand(ID_TIMELINE_FORWARD);
    EXPECT_EQ(Recorder().GetShownTime(), before);
    EXPECT_EQ(static_cast<CIoDevice*>(sw)->m_nState, 1);
    // A click into the circuit while in the past brings back the present; time jumps from before
    // to present and the lamp is lit again.
    Click({500, 400});  // into the circuit
    EXPECT_FALSE(Recorder().IsInPast());
    EXPECT_TRUE(Enabled(ID_INDICATOR_SIMULATION));
    EXPECT_EQ(view.GetSimulator()->GetTime(), present);
    EXPECT_EQ(lamp->m_nState, 1);
}

TEST_F(TimelineRecorderTest, GoingBackReplaysAPushButtonsPressAndRelease) {
    CComponent* button = Place(ID_INSERT_LIBRARY_FIRST + LIB_BUTTON, {100, 100});
    CComponent* led = Place(ID_INSERT_LED, {300, 100});
    Place(ID_INSERT_CLOCK, {100, 300});  // keeps the time going while the rest is at rest
    view.OnCommand(ID_TOOL_WIRE);
    Drag(button->m_outputs[0]->GetConnectionPoint(), led->m_inputs[0]->GetConnectionPoint());
    view.OnCommand(ID_TOOL_WIRE);
    view.OnCommand(ID_SIMULATE);
    view.OnTimer(SIM_TIMER_ID);
    // Four units inside the top left corner, so the press lands on the button itself.
    const CPoint on{button->GetRect().left + 4, button->GetRect().top + 4};
    const int pressed = Recorder().GetPresentTime();
    view.OnLButtonDown(0, on);
    view.OnTimer(SIM_TIMER_ID);
    view.OnTimer(SIM_TIMER_ID);
    const int released = Recorder().GetPresentTime();
    // The mouse is let go far from the button, and the button must still come up.
    view.OnLButtonUp(0, {500, 400});
    // Three more steps let the lamp go out and put released + 40 behind the present, so that the
    // jump to it below counts as the past.
    for (int i = 0; i < 3; ++i) view.OnTimer(SIM_TIMER_ID);
    auto* lamp = static_cast<CIoDevice*>(led);
    ASSERT_EQ(lamp->m_nState, 0);

    const struct {
        int time;
        int lit;
    } moments[] = {{pressed - 1, 0}, {released - 1, 1}, {released + 40, 0}, {pressed + 40, 1}};
    // The moments are not in order of time: the last one jumps back from after the release to
    // during the press, so a state left over from the previous jump would show. The 40 ticks leave
    // the change time to reach the lamp.
    for (const auto& m : moments) {
        Recorder().GoToTime(m.time);
        ASSERT_TRUE(Recorder().IsInPast());
        EXPECT_EQ(lamp->m_nState, m.lit) << "at " << m.time;
    }
    Recorder().ReturnToPresent();
    EXPECT_EQ(lamp->m_nState, 0);
}

TEST_F(TimelineRecorderTest, TheRowsAreKeptBesideTheDocument) {
    Place(ID_INSERT_SWITCH, {100, 100});
    Place(ID_INSERT_LED, {200, 100});
    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_TIMELINE_SHOW);
    const std::filesystem::path file = TestFilePath(".tvx");
    // The rows are stored in a file of their own whose path is derived from the circuit's, so
    // saving the document and saving the rows are two calls.
    const std::filesystem::path side = CTimelineRecorder::ProbesPath(file);
    ASSERT_TRUE(doc.OnSaveDocument(file));
    ASSERT_TRUE(Recorder().SaveProbes(file));
    ASSERT_TRUE(std::filesystem::exists(side));

    // Empties the document and the rows first, so the two rows found below can come from nothing
    // but the side file.
    doc.OnNewDocument();
    view.OnInitialUpdate();
    ASSERT_TRUE(doc.OnOpenDocument(file));
    view.OnInitialUpdate();
    // Must follow OnInitialUpdate, which clears the rows; loaded before it, they would be lost
    // again.
    Recorder().LoadProbes(file);
    ASSERT_EQ(Rows(), 2u);
    // The row has to point at the component created by reopening, as the ones shown before saving
    // belong to the old document.
    EXPECT_EQ(Recorder().GetTimeline().GetProbe(0).GetComponent(), Children()[0]);
    EXPECT_EQ(Recorder().GetTimeline().GetRowName(1), "LED 1");

    // Without rows the side file goes, so no stale rows come back.
    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_TIMELINE_HIDE);
    ASSERT_EQ(Rows(), 0u);
    // Saving without rows counts as a success too, and it deletes the side file instead of writing
    // an empty one.
    ASSERT_TRUE(Recorder().SaveProbes(file));
    EXPECT_FALSE(std::filesystem::exists(side));
    std::filesystem::remove(file);
}

}  // namespace
