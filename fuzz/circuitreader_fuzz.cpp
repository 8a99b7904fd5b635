// The circuit reader takes untrusted files: read any text as a document and as clipboard
// text, resolve the links, write the tree again and let it run briefly, with a click on
// every switch halfway, as a user would. What it reads must also come out whole: writing,
// reading and writing again gives the same text, and the simulation image runs the circuit
// exactly as its objects do.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "components/circuitdump.h"
#include "components/circuitreader.h"
#include "components/simimage.h"
#include "model/component.h"
#include "model/xmlwriter.h"
#include "sim/simulator.h"

namespace {

constexpr int FUZZ_TICKS = 64;
// Feedback through several outputs multiplies events each tick; the reader is the subject here.
constexpr std::size_t FUZZ_MAX_PENDING = 4096;

// A broken promise is a finding: libFuzzer keeps the input that caused it.
void Require(bool holds, const char* what, const std::string& first, const std::string& second) {
    if (holds) {
        return;
    }
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, first.c_str(),
                 second.c_str());
    std::abort();
}

void GatherSwitches(CComponent* component, std::vector<CComponent*>& switches) {
    for (CComponent* child : component->m_children) {
        if (child->GetKind() == ComponentKind::SWITCH) {
            switches.push_back(child);
        }
        GatherSwitches(child, switches);
    }
}

std::unique_ptr<CComponent> Read(const std::string& text, bool document) {
    CCircuitReader reader(text);
    if (document && !reader.ReadPrologue()) {
        return nullptr;
    }
    std::unique_ptr<CComponent> root = reader.ReadRoot();
    reader.ResolveLinks();
    return root;
}

// Runs the tree on an image or on its objects and returns the dump at the end. The event
// limit stops runaway inputs as it stops them in the programs, which simulate on an image.
std::string Run(CComponent* root, bool onImage) {
    CSimulator sim;
    sim.SetEventLimit(FUZZ_MAX_PENDING);
    std::unique_ptr<CSimImage> image;
    if (onImage) {
        image = std::make_unique<CSimImage>(root);
        image->Simulate(&sim);
    } else {
        root->Simulate(&sim);
    }
    std::vector<CComponent*> switches;
    GatherSwitches(root, switches);
    sim.Run(FUZZ_TICKS / 2);
    for (CComponent* flipped : switches) {
        flipped->Activate();
        flipped->Simulate(&sim);
    }
    sim.Run(FUZZ_TICKS - FUZZ_TICKS / 2);
    return CCircuitDump::Dump(root, sim, FUZZ_TICKS) + (sim.IsOverBudget() ? "over budget\n" : "");
}

void Exercise(const std::string& input, bool document) {
    std::unique_ptr<CComponent> root = Read(input, document);
    if (root == nullptr) {
        return;
    }
    const std::string text = DocumentToXml(root.get());
    std::unique_ptr<CComponent> copy = Read(text, true);
    Require(copy != nullptr, "a written document reads as one", text, "");
    Require(DocumentToXml(copy.get()) == text, "write, read, write gives the same text", text,
            DocumentToXml(copy.get()));

    // Writing numbers the ids afresh, so the tree run on its objects is written too.
    std::unique_ptr<CComponent> objects = Read(input, document);
    DocumentToXml(objects.get());
    const std::string onImage = Run(root.get(), true);
    const std::string onObjects = Run(objects.get(), false);
    Require(onImage == onObjects, "the image runs as the objects do", onImage, onObjects);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Exercise(text, true);
    Exercise(text, false);
    return 0;
}
