#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "sim/simulator.h"

class CComponent;

// A running circuit at one moment: every level and stored state below a level (outputs,
// switch positions and clock phases, flip-flops, register and RAM cells, wires' last levels)
// with the simulator's state. Put back, circuit and simulation go on exactly as from then.
class CSimSnapshot {
public:
    static CSimSnapshot Take(CComponent* level, const CSimulator& sim);
    // False, changing nothing, when the tree below `level` is not the one taken.
    bool Restore(CComponent* level, CSimulator& sim) const;

    int GetTime() const { return m_nTime; }
    std::size_t GetBytes() const;

private:
    std::vector<const CComponent*> m_components;  // in pre-order, to know the tree again
    std::vector<int> m_values;
    std::shared_ptr<const CSimulator::CState> m_pSim;
    int m_nTime = 0;
};
