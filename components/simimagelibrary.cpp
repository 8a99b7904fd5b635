// The parts of the library as cells of a simulation image: their kinds' steps run on the
// image's slots, the state stays in the part.
#include <new>

#include "components/librarydevice.h"
#include "components/simimage.h"
#include "components/simimageinline.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "sim/simulator.h"

struct CSimImage::LibraryCell final : Cell {
    std::uint32_t& FirstInput() { return word[0]; }
    std::uint32_t& InputCount() { return word[1]; }
    std::uint32_t& FirstOutput() { return word[2]; }
    std::uint32_t& OutputCount() { return wake; }
    void Simulate(CSimulator* sim) override { image->EvaluateLibrary(*this, sim); }
};

// The step's view of a library cell: what CLibraryDevice's own view does on its ports, on
// the slots (a one-bit port's level, a wider one's planes).
class CSimImage::CLibraryCellIo final : public CLibraryIo {
public:
    CLibraryCellIo(CSimImage& image, LibraryCell& cell, CSimulator* sim)
        : m_image(image),
          m_sim(sim),
          m_levels(image.m_levels.data()),
          m_inputs(image.m_moreInputs.data() + cell.FirstInput()),
          m_inputMasks(image.m_moreInputMasks.data() + cell.FirstInput()),
          m_outputs(image.m_moreOutputs.data() + cell.FirstOutput()),
          m_outputMasks(image.m_moreOutputMasks.data() + cell.FirstOutput()),
          m_nInputs(cell.InputCount()),
          m_nOutputs(cell.OutputCount()) {}

    CBusValue Input(std::size_t i) const override {
        if (i >= m_nInputs)
            return BusOfLevel(LEVEL_OPEN, MAX_BUS_WIDTH);
        const std::uint64_t mask = m_inputMasks[i];
        if (mask == 1)
            return BusOfLevel(ReadLevel(m_inputs[i]), 1);
        const CBusValue v = m_image.ReadBus(m_inputs[i]);
        return {v.value & mask, v.undefined & mask, v.open & mask};
    }
    // A one-bit input's level straight from its slot, as bit 0 of its bus would read.
    int Level(std::size_t i) const override {
        if (i < m_nInputs && m_inputMasks[i] == 1)
            return ReadLevel(m_inputs[i]);
        return BitLevel(Input(i), 0);
    }
    void Send(std::size_t o, const CBusValue& value) override {
        if (o >= m_nOutputs)
            return;
        const Output& out = m_outputs[o];
        const std::uint64_t mask = m_outputMasks[o];
        // The step has just stored `value` field by field: one wide load of two fields would
        // wait for both stores to retire, so each field is read on its own.
        std::uint64_t bits = value.value;
        std::uint64_t undefined = value.undefined;
        std::uint64_t open = value.open;
#if defined(__GNUC__)
        asm("" : "+r"(bits), "+r"(undefined), "+r"(open));
#endif
        const CBusValue cut{bits & mask, undefined & mask, open & mask};
        if (mask == 1) {
            SendOneBit(out, BitLevel(cut, 0));
        } else if (const CBusValue* now = m_image.m_buses[out.slot];
                   now == nullptr || *now != cut) {
            m_image.SendBus(out.slot, out.wake, cut, LIBRARY_DELAY, m_sim);
        }
    }
    // A level that BusOfLevel knows, to a one-bit output: what Send does with its bus.
    void SendLevel(std::size_t o, int level) override {
        if (o < m_nOutputs && m_outputMasks[o] == 1 && level >= LEVEL_LOW && level <= LEVEL_OPEN)
            SendOneBit(m_outputs[o], level);
        else
            Send(o, BusOfLevel(level, 1));
    }

private:
    int ReadLevel(std::uint32_t input) const {
        const int level = m_levels[input & ~INVERT];
        return (input & INVERT) != 0 ? InvertLevel(level) : level;
    }
    void SendOneBit(const Output& out, int level) {
        if (m_levels[out.slot] != level)
            m_image.Send(out.slot, out.wake, level, LIBRARY_DELAY, m_sim);
    }

    CSimImage& m_image;
    CSimulator* m_sim;
    const int* m_levels;
    const std::uint32_t* m_inputs;
    const std::uint64_t* m_inputMasks;
    const Output* m_outputs;
    const std::uint64_t* m_outputMasks;
    std::uint32_t m_nInputs;
    std::uint32_t m_nOutputs;
};

void CSimImage::PlaceLibrary(std::uint32_t i, void* place) {
    static_assert(sizeof(LibraryCell) == sizeof(Storage));
    CComponent* component = m_components[i];
    auto* cell = new (place) LibraryCell;
    cell->image = this;
    cell->FirstInput() = static_cast<std::uint32_t>(m_moreInputs.size());
    cell->InputCount() = static_cast<std::uint32_t>(component->m_inputs.size());
    cell->FirstOutput() = static_cast<std::uint32_t>(m_moreOutputs.size());
    cell->OutputCount() = static_cast<std::uint32_t>(component->m_outputs.size());
    for (COutputPort* out : component->m_outputs) m_moreOutputs.push_back({SlotFor(out), NO_WAKE});
    for (CInputPort* in : component->m_inputs) m_moreInputs.push_back(Encode(in));
    auto& device = *static_cast<CLibraryDevice*>(component);
    m_libraryParts.resize(m_components.size());
    m_libraryParts[i] = {device.Info().step, &device.GetSettings(), &device.m_state};
    m_moreInputMasks.resize(m_moreInputs.size());
    m_moreOutputMasks.resize(m_moreOutputs.size());
    for (std::size_t k = 0; k < component->m_inputs.size(); ++k)
        m_moreInputMasks[cell->FirstInput() + k] = WidthMask(component->m_inputs[k]->m_nWidth);
    for (std::size_t k = 0; k < component->m_outputs.size(); ++k)
        m_moreOutputMasks[cell->FirstOutput() + k] = WidthMask(component->m_outputs[k]->m_nWidth);
}

void CSimImage::EvaluateLibrary(LibraryCell& cell, CSimulator* sim) {
    const LibraryPart& part = m_libraryParts[IndexOf(cell)];
    if (part.step == nullptr)
        return;
    CLibraryCellIo io(*this, cell, sim);
    part.step(*part.settings, *part.state, io);
}
