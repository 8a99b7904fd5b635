#pragma once

#include <cstdint>
#include <vector>

#include "sim/simtarget.h"

class CComponent;
class COutputPort;
struct CPortImage;

// The gates and wires below a level compiled into packed arrays for the simulation: per
// element its kind and input range, per input where its level lies and whether it reads
// inverted, per output its level, the object port it writes through to and whom it wakes.
// Events for these elements go to the image's cells, which evaluate them from the arrays;
// every other component keeps running on its objects. An element's output level lives in
// the image while it does, and the port reads it from there (GetLevel), so painting, dumps
// and clicks see what they always saw; a wire's state is written to the wire as well. The
// objects' own evaluations reach the image through their ports and wires.
//
// The links must not change while the image lives; it is built when a simulation starts
// and detaches itself from the ports when destroyed.
class CSimImage {
public:
    explicit CSimImage(CComponent* level);
    ~CSimImage();
    CSimImage(const CSimImage&) = delete;
    CSimImage& operator=(const CSimImage&) = delete;

    // The component an event target of this image stands for (the target itself otherwise).
    const CSimTarget* ComponentOf(const CSimTarget* target) const;
    std::size_t GetCellCount() const { return m_cells.size(); }

private:
    struct Cell : CSimTarget {
        CSimImage* image = nullptr;
        std::uint32_t index = 0;
        void Simulate(CSimulator* sim) override;
    };
    // One element: a gate kind, or WIRE.
    struct Element {
        std::int32_t kind;
        std::uint32_t firstInput;
        std::uint32_t inputs;
        std::uint32_t firstOutput;
        std::uint32_t outputs;
        int last;        // a wire's state
        int* lastLevel;  // the same in the wire object, written through for painting
    };
    struct Input {
        const int* level;  // null: unconnected
        bool invert;
    };
    struct Output {
        int* object;  // the port's own level, written back when the image goes
        CSimTarget* wake;
    };
    static constexpr std::int32_t WIRE = -1;

    void Collect(CComponent* component, std::vector<COutputPort*>& others);
    void Link(const std::vector<COutputPort*>& others);
    void Evaluate(std::uint32_t index, CSimulator* sim);
    void Send(std::uint32_t output, int level, int delay, CSimulator* sim);
    int ReadInput(std::uint32_t input) const;

    std::vector<CComponent*> m_components;
    std::vector<Element> m_elements;
    std::vector<Input> m_inputs;
    std::vector<Output> m_outputs;
    std::vector<int> m_levels;  // per output, before the port's negation
    std::vector<Cell> m_cells;
    // Every port given an image entry, to detach at destruction.
    std::vector<COutputPort*> m_ports;
    std::vector<CPortImage> m_portImages;
};
