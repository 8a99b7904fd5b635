#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sim/simtarget.h"

class CComponent;
class COutputPort;
struct CPortImage;

// The gates and wires below a level compiled into packed arrays for the simulation. Each
// element is one cache line (its kind, state, up to three inputs and its first output,
// further ones beside), each output port of the level one level slot. Events for the
// elements go to their cells, which evaluate them from the arrays; every other component
// keeps running on its objects. While the image lives the levels live in it: a port reads
// its level from the image (GetLevel) and Send writes it there, so painting, dumps and
// clicks see what they always saw; a wire's state is written through to the wire. When the
// image goes, the levels are written back to the ports.
//
// The links must not change while the image lives, and a tree has one image at a time; it
// is built when a simulation starts.
class CSimImage {
public:
    explicit CSimImage(CComponent* level);
    ~CSimImage();
    CSimImage(const CSimImage&) = delete;
    CSimImage& operator=(const CSimImage&) = delete;

    // The component an event target of this image stands for (the target itself otherwise).
    const CSimTarget* ComponentOf(const CSimTarget* target) const;
    // The cell that stands for the component in this image, or the component itself.
    CSimTarget* TargetOf(CComponent* component);
    std::size_t GetCellCount() const { return m_cells.size(); }

private:
    static constexpr std::int8_t WIRE = -1;
    static constexpr int INLINE_INPUTS = 3;
    // An input: the slot of its driver, the top bit set when it reads inverted.
    static constexpr std::uint32_t OPEN_INPUT = 0xFFFFFFFFu;
    static constexpr std::uint32_t INVERT = 0x80000000u;

    struct alignas(64) Cell final : CSimTarget {
        CSimImage* image = nullptr;
        std::int8_t kind = 0;  // a gate kind, or WIRE
        std::uint16_t inputs = 0;
        std::uint16_t outputs = 0;
        int last = -1;  // a wire's state
        std::uint32_t in[INLINE_INPUTS] = {};
        std::uint32_t moreInputs = 0;   // where inputs past the third lie in m_moreInputs
        std::uint32_t moreOutputs = 0;  // where outputs past the first lie in m_moreOutputs
        std::uint32_t slot = 0;         // the first output's level
        CSimTarget* wake = nullptr;     // and whom it wakes
        void Simulate(CSimulator* sim) override;
    };
    struct Output {
        std::uint32_t slot;
        CSimTarget* wake;
    };

    void Collect(CComponent* component, std::vector<COutputPort*>& others);
    void Link(const std::vector<COutputPort*>& others);
    void Evaluate(Cell& cell, CSimulator* sim);
    void Send(std::uint32_t slot, CSimTarget* wake, int level, int delay, CSimulator* sim);
    int Read(std::uint32_t input) const;
    std::uint32_t InputOf(const Cell& cell, std::size_t i) const;

    std::vector<CComponent*> m_components;  // per cell
    std::unordered_map<const CComponent*, std::uint32_t> m_cellOf;
    std::vector<Cell> m_cells;
    std::vector<std::uint32_t> m_moreInputs;
    std::vector<Output> m_moreOutputs;
    std::vector<int> m_levels;  // per output port, before the port's negation
    // Every port given a slot, in slot order, to write back and detach at destruction.
    std::vector<COutputPort*> m_ports;
    std::vector<CPortImage> m_portImages;
};
