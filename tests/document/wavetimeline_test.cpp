// The timing diagram records exactly the levels the simulation had: every probe of every
// shipped example, clicked at random, agrees at every tick with the dump of the running circuit.
#include "document/wavetimeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "document/circuitdump.h"
#include "document/tavexdoc.h"
#include "sim/simulator.h"

namespace {

// Built from a path fixed at compile time, so the examples are found whatever the working
// directory is.
const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

// The value a dump line shows for a probe: a display's or LED's state, else its first output.
int DumpedValue(const std::string& dump, const CWaveProbe& probe) {
    std::istringstream lines(dump);
    // The space after the id keeps "#1" from matching the line of "#10".
    const std::string prefix = probe.GetComponent()->m_pFrame->id + " ";
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so an id
        // further along does not count.
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        const auto* device = dynamic_cast<const CIoDevice*>(probe.GetComponent());
        // A bus probe, or a device without outputs, is read from its state; everything else from
        // its outputs.
        const bool byState =
            device != nullptr && (probe.IsBus() || probe.GetComponent()->m_outputs.empty());
        const std::string key = byState ? " state=" : " out=";
        const std::size_t at = line.find(key);
        if (at == std::string::npos) {
            break;
        }
        // "out=" lists one digit per output; the probe shows the first.
        const std::string value = line.substr(at + key.size());
        // The state is read as a whole number, so " state=12" gives 12, while " out=10" gives 1,
        // its first digit.
        return byState ? std::stoi(value) : value.at(0) - '0';
    }
    // This marks the test as failed but does not leave the function, so a value must still be
    // returned.
    ADD_FAILURE() << "no dump line for " << prefix;
    return -2;
}

// The parameter is the file name of one example.
class WaveTimelineExample : public ::testing::TestWithParam<std::string> {};

TEST_P(WaveTimelineExample, RecordsWhatTheDumpShowsAtEveryTick) {
    CTavexDoc doc(nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(kExamples / GetParam()));
    CComplexComponent* root = doc.GetRoot();
    std::vector<CComponent*> switches;
    CSimulator sim;
    root->Simulate(&sim);
    CWaveTimeline timeline;
    for (CComponent* child : root->m_children) {
        // The result is ignored on purpose: children without a single signal are refused and get
        // no row.
        timeline.Add(child, sim.GetTime());
        const auto* device = dynamic_cast<const CIoDevice*>(child);
        if (device != nullptr && device->m_nKind == DEVICE_SWITCH) {
            switches.push_back(child);
        }
    }
    ASSERT_GT(timeline.GetRowCount(), 0u);
    // A fixed seed, so each run clicks the same switches at the same ticks and a failure can be
    // repeated.
    std::mt19937 random(11);
    // What the dump showed last at each time: the state at the end of that time.
    std::map<int, std::vector<int>> dumped;
    for (int tick = 0; tick <= 1500; ++tick) {
        // About one tick in 40 gets a click, some 37 over the 1501 ticks. An example without
        // switches just runs.
        if (!switches.empty() && random() % 40 == 0) {
            CComponent* target = switches[random() % switches.size()];
            target->Activate();
            target->Simulate(&sim);
        }
        // Sample and dump both come after the click and before the time moves on, so they see the
        // same state. A dump taken after Advance or Deliver could show levels the sample never
        // saw.
        timeline.Sample(sim.GetTime());
        const std::string dump = CCircuitDump::Dump(root, sim, tick);
        std::vector<int>& values = dumped[sim.GetTime()];
        // The entry may already hold values from an earlier tick at the same time; they are
        // replaced, not added to.
        values.clear();
        for (std::size_t row = 0; row < timeline.GetRowCount(); ++row) {
            values.push_back(DumpedValue(dump, timeline.GetProbe(row)));
        }
        sim.Advance();
        sim.Deliver();
    }
    const CWaveRecording& recording = timeline.GetRecording();
    // Compared only after the whole run, so the recording has to answer for past times and not
    // just for its latest sample.
    for (const auto& [time, values] : dumped) {
        for (std::size_t row = 0; row < values.size(); ++row) {
            ASSERT_EQ(recording.ValueAt(row, time), values[row])
                << timeline.GetRowName(row) << " at time " << time;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, WaveTimelineExample,
                         ::testing::Values("Halbaddierer.tvx", "Addierer4Bit.tvx", "Blinker.tvx",
                                           "RSFlipflop.tvx", "Schieberegister.tvx", "RAM.tvx",
                                           "Siebensegment.tvx"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension is cut off: "RAM.tvx" becomes "RAM".
                             std::string name = info.param;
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
    // The number does not come from the row: with the first switch gone, the second moves up to
    // row 1 but is still called "Schalter 3".
    EXPECT_TRUE(timeline.Remove(first));
    EXPECT_EQ(timeline.GetRowName(1), "Schalter 3");
}

TEST(WaveTimeline, WritesTheRowsAsAValueChangeDump) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    auto* display = new CIoDevice(&root, CComponentFrame(), "#0", DEVICE_NUMBER_DISPLAY);
    display->SetName("Summe");
    root.AddChild(display);
    CWaveTimeline timeline;
    timeline.Add(display, 0);
    // The state is set by hand and no simulator runs, so the times in the dump are just those
    // passed to Add and Sample.
    display->m_nState = 5;
    timeline.Sample(3);
    display->m_nState = 12;
    timeline.Sample(7);
    std::ostringstream out;
    timeline.WriteVcd(out);
    // The display is four bits wide, and "!" is the short code that stands for it in the value
    // lines.
    EXPECT_NE(out.str().find("$var wire 4 ! Summe $end"), std::string::npos) << out.str();
    // The 0 held when the row was added forms the opening block at time 0. Then 5 is written as
    // b101 at time 3 and 12 as b1100 at time 7, without leading zeros and with no entry for the
    // times between.
    EXPECT_NE(out.str().find("#0\n$dumpvars\nb0 !\n$end\n#3\nb101 !\n#7\nb1100 !\n"),
              std::string::npos)
        << out.str();
}

}  // namespace
