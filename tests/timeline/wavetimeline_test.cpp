// The timing diagram records exactly the levels the simulation had: every probe of every
// shipped example, clicked at random, agrees at every tick with the dump of the running circuit.
#include "timeline/wavetimeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "document/tavexdoc.h"
#include "sim/simulator.h"
#include "tests/components/randomcircuit.h"
#include "timeline/simulationclick.h"

namespace {

// Runs circuits with a timeline attached and checks its recording against an independent source,
// the text dump of the same circuit. The helpers turn a dump into lines by id and a line into one
// number, and ExpectRecordingAsDumped drives the simulation, collecting those numbers per time and
// comparing them after the run. This works only if ids are unique, so random circuits are numbered
// first. The remaining tests need no simulator: they check row names and the written value change
// dump on hand-built devices.
const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

// Ids of their own for every component, so that each has a dump line of its own.
void NumberComponents(CComponent* component) {
    // One counter serves all depths, and a parent is numbered before its children: an IC with two
    // parts followed by a switch gives #0, #1, #2 and #3.
    int next = 0;
    // A std::function because the lambda calls itself through its captured name, which an auto
    // variable would not allow.
    std::function<void(CComponent*)> number = [&](CComponent* c) {
        for (CComponent* child : c->m_children) {
            child->m_pFrame->id = "#" + std::to_string(next++);
            number(child);
        }
    };
    number(component);
}

// The dump's lines by the id they begin with (blanks of IC depth left out).
std::map<std::string, std::string> LinesById(const std::string& dump) {
    std::map<std::string, std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        // For "  #3 x" start is 2 and end is 4, so the key is "#3". Blank lines and lines of a
        // single word give npos and are skipped.
        const std::size_t start = line.find_first_not_of(' ');
        const std::size_t end = line.find(' ', start);
        if (start != std::string::npos && end != std::string::npos) {
            // emplace keeps the first line of a repeated id, so a second component with that id
            // would be compared with the wrong line.
            lines.emplace(line.substr(start, end - start), line);
        }
    }
    return lines;
}

// The value a dump line shows for a probe: a display's or LED's state, else its first output.
int DumpedValue(const std::map<std::string, std::string>& lines, const CWaveProbe& probe) {
    const auto found = lines.find(probe.GetComponent()->m_pFrame->id);
    if (found == lines.end()) {
        // ADD_FAILURE marks the test as failed but does not leave the function, so a number must
        // still be returned.
        ADD_FAILURE() << "no dump line for " << probe.GetComponent()->m_pFrame->id;
        return -2;
    }
    const std::string& line = found->second;
    const auto* device = dynamic_cast<const CIoDevice*>(probe.GetComponent());
    // A bus device is read by its state even when it has outputs, since the first digit after
    // "out=" could not hold a value such as 12.
    const bool byState =
        device != nullptr && (probe.IsBus() || probe.GetComponent()->m_outputs.empty());
    const std::string key = byState ? " state=" : " out=";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no value in " << line;
        return -2;
    }
    // "out=" lists one digit per output; the probe shows the first.
    const std::string value = line.substr(at + key.size());
    // stoi stops at the first character that is no digit, so the rest of the line does no harm.
    // For "out=10" only the 1 counts.
    return byState ? std::stoi(value) : value.at(0) - '0';
}

// Probes every top-level signal, clicks switches at random while simulating, and checks the
// recording against the dump at the end of every time.
void ExpectRecordingAsDumped(CComplexComponent* root, unsigned seed, int ticks) {
    std::vector<CComponent*> switches;
    CSimulator sim;
    root->Simulate(&sim);
    CWaveTimeline timeline;
    for (CComponent* child : root->m_children) {
        // Add refuses components without a single signal, such as ICs and labels, so row numbers
        // can differ from child positions. Later code therefore goes through GetProbe(row).
        timeline.Add(child, sim.GetTime());
        const auto* device = dynamic_cast<const CIoDevice*>(child);
        if (device != nullptr && device->m_nKind == DEVICE_SWITCH) {
            switches.push_back(child);
        }
    }
    // A failed ASSERT returns from this helper only; the calling test goes on, for instance with
    // its next seed.
    ASSERT_GT(timeline.GetRowCount(), 0u);
    std::mt19937 random(seed);
    // What the dump showed last at each time: the state at the end of that time.
    std::map<int, std::vector<int>> dumped;
    for (int tick = 0; tick <= ticks; ++tick) {
        // One tick in 40 clicks on average. The click comes before Sample and the dump, so both
        // see the same state.
        if (!switches.empty() && random() % 40 == 0) {
            ClickWhileSimulating(switches[random() % switches.size()], &sim);
        }
        timeline.Sample(sim.GetTime());
        const auto lines = LinesById(CCircuitDump::Dump(root, sim, tick));
        std::vector<int>& values = dumped[sim.GetTime()];
        // Several ticks can fall on one time; clearing keeps only the last dump's values, matching
        // the recording, where the last sample of a time counts.
        values.clear();
        for (std::size_t row = 0; row < timeline.GetRowCount(); ++row) {
            values.push_back(DumpedValue(lines, timeline.GetProbe(row)));
        }
        sim.Advance();
        sim.Deliver();
    }
    const CWaveRecording& recording = timeline.GetRecording();
    for (const auto& [time, values] : dumped) {
        for (std::size_t row = 0; row < values.size(); ++row) {
            // Compared only after the run, so a later sample that spoilt an earlier value would
            // show. A change dropped for lack of room would fail here too, as ValueAt would then
            // report a lost value.
            ASSERT_EQ(recording.ValueAt(row, time), values[row])
                << timeline.GetRowName(row) << " at time " << time;
        }
    }
}

class WaveTimelineExample : public ::testing::TestWithParam<std::string> {};

TEST_P(WaveTimelineExample, RecordsWhatTheDumpShowsAtEveryTick) {
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / GetParam()));
    ExpectRecordingAsDumped(doc.GetRoot(), 11, 1500);
}

TEST(WaveTimeline, RecordsWhatTheDumpShowsOnRandomCircuitsWithNestedIcs) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::unique_ptr<CComplexComponent> root = CRandomCircuit(seed).Build();
        NumberComponents(root.get());
        ExpectRecordingAsDumped(root.get(), seed, 600);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, WaveTimelineExample,
                         ::testing::Values("Halbaddierer.tvx", "Addierer4Bit.tvx", "Blinker.tvx",
                                           "RSFlipflop.tvx", "Schieberegister.tvx", "RAM.tvx",
                                           "Siebensegment.tvx"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // extension goes: "RAM.tvx" becomes "RAM".
                             return name.substr(0, name.find('.'));
                         });

TEST(WaveTimeline, NamesRowsByNameElseByKindAndNumber) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* named = new CIoDevice(&root, CComponentFrame(), "#0", DEVICE_SWITCH);
    named->SetName("A");
    auto* first = new CIoDevice(&root, CComponentFrame(), "#1", DEVICE_SWITCH);
    auto* second = new CIoDevice(&root, CComponentFrame(), "#2", DEVICE_SWITCH);
    auto* label = new CIoDevice(&root, CComponentFrame(), "#3", DEVICE_LABEL);
    for (CComponent* c : {static_cast<CComponent*>(named), static_cast<CComponent*>(first),
                          static_cast<CComponent*>(second), static_cast<CComponent*>(label)}) {
        root.AddChild(c);
    }
    CWaveTimeline timeline;
    EXPECT_TRUE(timeline.Add(named, 0));
    EXPECT_TRUE(timeline.Add(first, 0));
    EXPECT_FALSE(timeline.Add(first, 0)) << "a component is shown once";
    EXPECT_TRUE(timeline.Add(second, 0));
    EXPECT_FALSE(timeline.Add(label, 0)) << "a label has no signal";
    EXPECT_FALSE(timeline.Add(&root, 0)) << "an IC has no one signal";
    ASSERT_EQ(timeline.GetRowCount(), 3u);
    EXPECT_EQ(timeline.GetRowName(0), "A");
    EXPECT_EQ(timeline.GetRowName(1), "Schalter 2");
    EXPECT_EQ(timeline.GetRowName(2), "Schalter 3");
    EXPECT_TRUE(timeline.Remove(first));
    // The number belongs to the component and not to the row: second moves from row 2 to row 1 and
    // is still "Schalter 3".
    EXPECT_EQ(timeline.GetRowName(1), "Schalter 3");
}

TEST(WaveTimeline, WritesTheRowsAsAValueChangeDump) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* display = new CIoDevice(&root, CComponentFrame(), "#0", DEVICE_NUMBER_DISPLAY);
    display->SetName("Summe");
    root.AddChild(display);
    CWaveTimeline timeline;
    timeline.Add(display, 0);
    // Sample is given only the time and reads the state from the display itself, so the state must
    // be set first.
    display->m_nState = 5;
    timeline.Sample(3);
    display->m_nState = 12;
    timeline.Sample(7);
    std::ostringstream out;
    timeline.WriteVcd(out);
    EXPECT_NE(out.str().find("$var wire 4 ! Summe $end"), std::string::npos) << out.str();
    // Values are binary without leading zeros: 5 is b101 and 12 is b1100. Searching for one
    // unbroken text also shows that no times are written between 0, 3 and 7.
    EXPECT_NE(out.str().find("#0\n$dumpvars\nb0 !\n$end\n#3\nb101 !\n#7\nb1100 !\n"),
              std::string::npos)
        << out.str();
}

// A ring that dropped its oldest changes says in the file since when it is complete; a whole
// recording says nothing.
TEST(WaveTimeline, AValueChangeDumpOfARecordingThatLostChangesSaysSo) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* display = new CIoDevice(&root, CComponentFrame(), "#0", DEVICE_NUMBER_DISPLAY);
    root.AddChild(display);
    // Four changes follow the starting value. With room for 2, those at times 3 and 4 stay and the
    // value at 2 is the earliest still known; with room for 10 nothing is dropped.
    for (const std::size_t capacity : {std::size_t{2}, std::size_t{10}}) {
        CWaveTimeline timeline(capacity);
        timeline.Add(display, 0);
        for (int time = 1; time <= 4; ++time) {
            display->m_nState = time;
            timeline.Sample(time);
        }
        std::ostringstream out;
        timeline.WriteVcd(out);
        const bool said = out.str().find(
                              "$comment Vollständig erst ab Zeit 2: aufbewahrt werden "
                              "höchstens 2 Änderungen, ältere gingen verloren. $end\n"
                              "$scope") != std::string::npos;
        EXPECT_EQ(said, capacity == 2) << out.str();
        // Looks for any comment at all, so the whole recording must not carry one in other words
        // either.
        EXPECT_EQ(out.str().find("$comment") != std::string::npos, capacity == 2);
    }
}

}  // namespace
