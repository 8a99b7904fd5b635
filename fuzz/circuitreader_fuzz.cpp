// The circuit reader takes untrusted files: read any text as a document and as clipboard
// text, resolve the links, write the tree again and let it run briefly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "components/circuitreader.h"
#include "model/xmlwriter.h"
#include "model/component.h"
#include "sim/simulator.h"

namespace {

constexpr int FUZZ_TICKS = 64;
// Feedback through several outputs multiplies events each tick; the reader is the subject here.
constexpr std::size_t FUZZ_MAX_PENDING = 4096;

void Exercise(CCircuitReader& reader) {
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    reader.ResolveLinks();
    const std::string text = DocumentToXml(root.get());
    CCircuitReader again(text);
    if (again.ReadPrologue()) {
        std::unique_ptr<CComponent> copy = again.ReadRoot();
        again.ResolveLinks();
    }
    // One simulator for the whole run: building one per input would dominate the time.
    static CSimulator sim;
    root->Simulate(&sim);
    for (int tick = 0; tick < FUZZ_TICKS && sim.GetPendingCount() < FUZZ_MAX_PENDING; ++tick) {
        sim.Advance();
        sim.Deliver();
    }
    sim.DiscardEvents([](const CComponent*) { return true; });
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
