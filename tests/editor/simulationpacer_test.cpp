// The editor's simulation on the simulation image delivers exactly what it delivers on the
// objects: one session of steps, clicks, edits, undo, a visit inside an IC and going back in
// time, run both ways on each example, gives the same dumps and the same deliveries.
#include "editor/simulationpacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/circuitdump.h"
#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/simimage.h"
#include "components/wire.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "editor/timelinerecorder.h"
#include "fileformat/textfile.h"
#include "model/commandids.h"
#include "model/xmlwriter.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"
#include "tests/components/randomcircuit.h"
#include "tests/editor/fakeviewwindow.h"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";

// An example, or for "random N" the random circuit of seed N (nested ICs in it), opened in
// the editor and simulated there with or without the image; every delivery is written down
// by the component it stands for, numbered in the opened tree.
class CSession {
public:
    CSession(const std::string& source, bool image) : doc(&store), window(&doc), view(&window) {
        if (source.rfind("random ", 0) == 0) {
            const unsigned seed = static_cast<unsigned>(std::stoul(source.substr(7)));
            const auto circuit = CRandomCircuit(seed).Build();
            // Test cases run as parallel processes; each seed has its own file.
            const std::filesystem::path file =
                std::filesystem::temp_directory_path() /
                ("quarn-SimulationPacerImage-" + std::to_string(seed) + "-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                 ".tvx");
            EXPECT_TRUE(WriteTextFile(file.string(), DocumentToXml(circuit.get())));
            EXPECT_TRUE(doc.OnOpenDocument(file));
            std::filesystem::remove(file);
        } else {
            EXPECT_TRUE(doc.OnOpenDocument(kExamples / source));
        }
        view.OnInitialUpdate();
        view.GetPacer().SetImageUsed(image);
        Number(doc.GetRoot());
    }

    void Run() {
        view.OnCommand(ID_SIMULATE);
        view.GetSimulator()->SetDeliveryObserver([this](const CSimTarget* target, int time) {
            const CSimImage* image = view.GetPacer().GetImage();
            imageSeen = imageSeen || image != nullptr;
            const auto* component = static_cast<const CComponent*>(
                image != nullptr ? image->ComponentOf(target) : target);
            const auto found = numbers.find(component);
            deliveries.emplace_back(found != numbers.end() ? found->second : -1, time);
        });
        Timers(3);
        ClickSwitches();
        Timers(4);
        // An edit mid-run: the first wire goes; its events stay with it while it is parked.
        if (CComponent* wire = FirstOf<CWire>()) {
            auto* group = new CComplexComponent(nullptr, CComponentFrame(0, 0), "Selection");
            group->m_children.push_back(wire);
            view.SetSelection(group);
            view.OnCommand(ID_DELETE_SELECTION);
            GoBack(5);  // before the next step builds an image again
        }
        Timers(4);
        for (int i = 0; i < 3; ++i) view.OnMouseMove(0, {1, 1 + i});
        Dump();
        view.OnCommand(ID_UNDO);
        Timers(4);
        GoBack(20);
        ClickSwitches();
        Timers(2);
        if (CComponent* ic = FirstOf<CComplexComponent>()) {
            view.StepInto(ic);
            Timers(2);
            view.OnCommand(ID_IC_LEAVE);
            Timers(4);
        }
        GoBack(40);
        view.OnCommand(ID_SIMULATE);
        // The levels written back stay for the eye after the simulation.
        CSimulator idle;
        dumps.push_back(CCircuitDump::Dump(doc.GetRoot(), idle, 0));
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    FakeViewWindow window;
    CTavexView view;
    std::unordered_map<const CComponent*, int> numbers;
    std::vector<std::pair<int, int>> deliveries;
    std::vector<std::string> dumps;
    bool imageSeen = false;

private:
    void Number(CComponent* component) {
        numbers.emplace(component, static_cast<int>(numbers.size()));
        for (CComponent* child : component->m_children) Number(child);
    }
    template <class T>
    CComponent* FirstOf() {
        for (CComponent* child : doc.GetCurrentLevel()->m_children) {
            if (dynamic_cast<T*>(child) != nullptr)
                return child;
        }
        return nullptr;
    }
    void Dump() { dumps.push_back(CCircuitDump::Dump(doc.GetRoot(), *view.GetSimulator(), 0)); }
    void Timers(int count) {
        for (int i = 0; i < count; ++i) view.OnTimer(SIM_TIMER_ID);
        Dump();
    }
    void ClickSwitches() {
        for (CComponent* child : doc.GetCurrentLevel()->m_children) {
            const auto* device = dynamic_cast<const CIoDevice*>(child);
            if (device == nullptr || device->m_nKind != DEVICE_SWITCH)
                continue;
            const CRect r = child->GetRect();
            view.OnLButtonDown(0, {r.left + 3, r.top + 3});
            view.OnLButtonUp(0, {r.left + 3, r.top + 3});
        }
        Dump();
    }
    // The circuit some ticks ago, then the present again.
    void GoBack(int ticks) {
        CTimelineRecorder* timeline = view.GetTimeline();
        timeline->GoToTime(view.GetSimulator()->GetTime() - ticks);
        Dump();
        timeline->ReturnToPresent();
        Dump();
    }
};

class SimulationPacerImage : public ::testing::TestWithParam<std::string> {};

TEST_P(SimulationPacerImage, DeliversAndShowsWhatTheObjectsDeliverAndShow) {
    // One after the other: the simulators share the one process-wide generator.
    CSession objects(GetParam(), false);
    objects.Run();
    CSession image(GetParam(), true);
    image.Run();
    EXPECT_FALSE(objects.imageSeen);
    EXPECT_TRUE(image.imageSeen);
    ASSERT_FALSE(objects.deliveries.empty());
    ASSERT_EQ(image.dumps.size(), objects.dumps.size());
    for (std::size_t i = 0; i < image.dumps.size(); ++i)
        EXPECT_EQ(image.dumps[i], objects.dumps[i]) << "dump " << i;
    EXPECT_TRUE(image.deliveries == objects.deliveries)
        << image.deliveries.size() << " deliveries against " << objects.deliveries.size();
}

INSTANTIATE_TEST_SUITE_P(Examples, SimulationPacerImage,
                         ::testing::Values("Addierer4Bit.tvx", "Blinker.tvx", "RSFlipflop.tvx",
                                           "Schieberegister.tvx", "RAM.tvx", "Siebensegment.tvx",
                                           "Halbaddierer.tvx", "Volladdierer.tvx", "random 1",
                                           "random 3", "random 4", "random 5", "random 6"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
