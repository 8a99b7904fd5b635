#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/busvalue.h"
#include "sim/simulator.h"

class CComponent;

// Where a running circuit keeps its state: every level and stored value below a level
// (outputs, switch positions and clock phases, flip-flops, register and RAM cells, wires' last
// levels), found once so that saving and restoring them is a plain copy. While a simulation
// image lives, the layout names the ints of the image that hold the levels, so it is found
// again whenever an image is built or goes.
class CSimStateLayout {
public:
    explicit CSimStateLayout(CComponent* level);
    const std::vector<int*>& GetFields() const { return m_fields; }
    // The values of ports wider than one bit and what bus devices read, beside the levels;
    // the bits of switch rows.
    const std::vector<CBusValue*>& GetBusFields() const { return m_buses; }
    const std::vector<std::uint64_t*>& GetBitFields() const { return m_bits; }

private:
    std::vector<int*> m_fields;
    std::vector<CBusValue*> m_buses;
    std::vector<std::uint64_t*> m_bits;
};

// A running circuit at one moment: the values of its layout's fields with the simulator's
// state. Put back, circuit and simulation go on exactly as from then. A layout serves only as
// long as the circuit does not change.
class CSimSnapshot {
public:
    static CSimSnapshot Take(const CSimStateLayout& layout, const CSimulator& sim);
    void Restore(const CSimStateLayout& layout, CSimulator& sim) const;

    int GetTime() const { return m_nTime; }
    std::size_t GetBytes() const;

private:
    std::vector<int> m_values;
    std::vector<CBusValue> m_buses;
    std::vector<std::uint64_t> m_bits;
    std::shared_ptr<const CSimulator::CState> m_pSim;
    int m_nTime = 0;
};
