// The circuit reader takes untrusted files: read any text as a document and as clipboard
// text, resolve the links, write the tree again and let it run briefly, with a click on
// every switch halfway, as a user would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/circuitreader.h"
#include "components/simimage.h"
#include "model/commandids.h"
#include "model/component.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

namespace {

constexpr int FUZZ_TICKS = 64;
// Feedback through several outputs multiplies events each tick; the reader is the subject here.
constexpr std::size_t FUZZ_MAX_PENDING = 4096;

void GatherSwitches(CComponent* component, std::vector<CComponent*>& switches) {
    for (CComponent* child : component->m_children) {
        if (child->GetCommandId() == ID_INSERT_SWITCH) {
            switches.push_back(child);
        }
        GatherSwitches(child, switches);
    }
}

void Exercise(CCircuitReader& reader) {
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    reader.ResolveLinks();
    const std::string text = DocumentToXml(root.get());
    CCircuitReader again(text);
    if (again.ReadPrologue()) {
        std::unique_ptr<CComponent> copy = again.ReadRoot();
        again.ResolveLinks();
    }
    // The event limit stops runaway inputs as it stops them in the programs, which simulate
    // on an image as this does.
    CSimulator sim;
    sim.SetEventLimit(FUZZ_MAX_PENDING);
    const CSimImage image(root.get());
    image.Simulate(&sim);
    std::vector<CComponent*> switches;
    GatherSwitches(root.get(), switches);
    sim.Run(FUZZ_TICKS / 2);
    for (CComponent* flipped : switches) {
        flipped->Activate();
        flipped->Simulate(&sim);
    }
    sim.Run(FUZZ_TICKS - FUZZ_TICKS / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCircuitReader document(text);
    if (document.ReadPrologue()) {
        Exercise(document);
    }
    CCircuitReader clipboard(text);
    Exercise(clipboard);
    return 0;
}
