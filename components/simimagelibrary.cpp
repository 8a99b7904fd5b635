// The parts of the library as cells of a simulation image: their kinds' steps run on the
// image's slots, the state stays in the part.
#include <new>

#include "components/librarydevice.h"
#include "components/simimage.h"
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
          m_cell(cell),
          m_sim(sim),
          m_inputs(image.m_moreInputs.data() + cell.FirstInput()),
          m_inputMasks(image.m_moreInputMasks.data() + cell.FirstInput()),
          m_outputs(image.m_moreOutputs.data() + cell.FirstOutput()),
          m_outputMasks(image.m_moreOutputMasks.data() + cell.FirstOutput()) {}

    CBusValue Input(std::size_t i) const override {
        if (i >= m_cell.InputCount())
            return BusOfLevel(LEVEL_OPEN, MAX_BUS_WIDTH);
        const std::uint64_t mask = m_inputMasks[i];
        if (mask == 1)
            return BusOfLevel(m_image.Read(m_inputs[i]), 1);
        const CBusValue v = m_image.ReadBus(m_inputs[i]);
        return {v.value & mask, v.undefined & mask, v.open & mask};
    }
    void Send(std::size_t o, const CBusValue& value) override {
        if (o >= m_cell.OutputCount())
            return;
        const Output& out = m_outputs[o];
        const std::uint64_t mask = m_outputMasks[o];
        const CBusValue cut{value.value & mask, value.undefined & mask, value.open & mask};
        if (mask == 1) {
            const int level = BitLevel(cut, 0);
            if (m_image.m_levels[out.slot] != level)
                m_image.Send(out.slot, out.wake, level, LIBRARY_DELAY, m_sim);
        } else if (const CBusValue* now = m_image.m_buses[out.slot];
                   now == nullptr || *now != cut) {
            m_image.SendBus(out.slot, out.wake, cut, LIBRARY_DELAY, m_sim);
        }
    }

private:
    CSimImage& m_image;
    LibraryCell& m_cell;
    CSimulator* m_sim;
    const std::uint32_t* m_inputs;
    const std::uint64_t* m_inputMasks;
    const Output* m_outputs;
    const std::uint64_t* m_outputMasks;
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
