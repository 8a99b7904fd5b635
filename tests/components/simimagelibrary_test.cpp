// Library parts on the simulation image against the objects: the examples built
// from library parts joined by tunnels (one-bit and bus nets) deliver the same (target,
// time) sequence and leave the same values, bus planes and part states, whether they run on
// their objects or wholly on an image.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/complexcomponent.h"
#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/readcircuit.h"
#include "fileformat/textfile.h"
#include "imagevalues.h"
#include "model/outputport.h"
#include "sim/simulator.h"

namespace {

std::vector<std::uint64_t> Values(const CComponent* root) {
    std::vector<std::uint64_t> values;
    AddImageValues(root, values);
    return values;
}

struct CRun {
    std::vector<std::pair<int, int>> deliveries;  // (child number, time)
    std::vector<std::vector<std::uint64_t>> values;
    std::size_t tunnelDeliveries = 0;
};

// Runs the example with its clock let go ("Lauf" on) for `ticks` steps; with `image` wholly
// on a simulation image. Values are taken every 37 steps, and after the image is gone.
CRun RunExample(const std::string& text, bool image, int ticks) {
    std::unique_ptr<CComplexComponent> root = ReadCircuit(text).root;
    CRun run;
    if (root == nullptr)
        return run;
    for (CComponent* child : root->m_children) {
        if (auto* device = dynamic_cast<CIoDevice*>(child); device && device->GetName() == "Lauf")
            device->Activate();
    }
    CRecordedSimulation recorded(root.get(), image);
    for (int k = 0; k < ticks; ++k) {
        recorded.sim.Advance();
        recorded.sim.Deliver();
        if (k % 37 == 0)
            run.values.push_back(Values(root.get()));
    }
    recorded.EndImage();
    run.values.push_back(Values(root.get()));
    run.deliveries = std::move(recorded.deliveries);
    run.tunnelDeliveries = recorded.tunnelDeliveries;
    return run;
}

TEST(SimImageLibrary, LibraryExamplesRunOnTheImageAsOnTheirObjects) {
    const std::filesystem::path examples = std::filesystem::path(QUARN_SOURCE_DIR) / "examples";
    std::size_t tunnelDeliveries = 0;
    for (const char* name : {"Rechner8Bit.tvx", "Zaehler4Bit.tvx", "Registersatz.tvx", "Ampel.tvx",
                             "Bus8Bit.tvx", "BusIC.tvx"}) {
        SCOPED_TRACE(name);
        std::string text;
        ASSERT_TRUE(ReadTextFile((examples / name).string(), text));
        const CRun objects = RunExample(text, false, 12000);
        const CRun image = RunExample(text, true, 12000);
        ASSERT_FALSE(objects.deliveries.empty());
        tunnelDeliveries += objects.tunnelDeliveries;
        ASSERT_EQ(image.deliveries, objects.deliveries);
        ASSERT_EQ(image.values.size(), objects.values.size());
        for (std::size_t k = 0; k < image.values.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "values " << k);
            ASSERT_EQ(image.values[k].size(), objects.values[k].size());
            for (std::size_t v = 0; v < image.values[k].size(); ++v)
                ASSERT_EQ(image.values[k][v], objects.values[k][v]) << "value " << v;
        }
        EXPECT_EQ(image.tunnelDeliveries, objects.tunnelDeliveries);
    }
    EXPECT_GT(tunnelDeliveries, 1000u) << "the tunnels pass clocks and buses on";
}

}  // namespace
