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
    // The words of every memory (ROM and RAM contents).
    const std::vector<std::vector<std::uint64_t>*>& GetMemories() const { return m_memories; }

    // A memory's words are saved in pages; a page equal to the one the last snapshot saved is
    // shared with it, so a snapshot costs the pages written since then (and a compare).
    static constexpr std::size_t MEMORY_PAGE_WORDS = 512;
    using CMemoryPage = std::shared_ptr<const std::vector<std::uint64_t>>;

private:
    friend class CSimSnapshot;
    std::vector<int*> m_fields;
    std::vector<CBusValue*> m_buses;
    std::vector<std::uint64_t*> m_bits;
    std::vector<std::vector<std::uint64_t>*> m_memories;
    // Per memory, the pages of the last snapshot taken: only a source of pages to share.
    mutable std::vector<std::vector<CMemoryPage>> m_lastPages;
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
    struct CMemoryImage {
        std::size_t words = 0;
        std::vector<CSimStateLayout::CMemoryPage> pages;
    };
    std::vector<CMemoryImage> m_memories;
    // The memory pages this snapshot made; those it shares are counted by the one that made them.
    std::size_t m_nPageBytes = 0;
    std::shared_ptr<const CSimulator::CState> m_pSim;
    int m_nTime = 0;
};
