/*
 * Finds the state of a circuit once as lists of pointers, then copies values out through them for
 * a snapshot and back in for a restore. AddFields walks the component tree and sorts the places by
 * value type. Take and Restore run through the lists in the same order, so a value is known only
 * by its position and a snapshot fits only the layout it was taken with. Memories are kept as
 * pages shared between snapshots, and the simulator's own state goes along as one object.
 */
#include "timeline/simsnapshot.h"

#include <algorithm>

#include "components/iodevice.h"
#include "components/librarydevice.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "model/outputport.h"

namespace {

// Every field a simulation changes, in one fixed order.
void AddFields(CComponent* component, std::vector<int*>& fields, std::vector<CBusValue*>& buses,
               std::vector<std::uint64_t*>& bits,
               std::vector<std::vector<std::uint64_t>*>& memories) {
    // While a simulation image lives, a port's level is its slot there.
    for (COutputPort* out : component->m_outputs) {
        // An image may exist without a slot for this port, so both pointers are tested before the
        // port's own level is used.
        fields.push_back(out->m_pImage != nullptr && out->m_pImage->level != nullptr
                             ? out->m_pImage->level
                             : &out->m_nLevel);
        if (out->m_pBus != nullptr) {
            buses.push_back(out->m_pBus.get());
        }
    }
    if (auto* device = KindCast<CIoDevice>(component)) {
        fields.push_back(&device->m_nState);
        fields.push_back(&device->m_bClockPhase);
        if (device->IsBus()) {
            buses.push_back(&device->m_bus);
            bits.push_back(&device->m_nBits);
        }
    } else if (auto* device = KindCast<CSequentialDevice>(component)) {
        fields.push_back(&device->m_nFlipFlopState);
        // The layout keeps the address of each cell, so cells that move or are replaced need a new
        // layout.
        for (auto& stage : device->m_shiftCells) {
            for (int& cell : stage) {
                fields.push_back(&cell);
            }
        }
        fields.push_back(&device->m_nLastClock);
        for (auto& bit : device->m_ramCells) {
            for (int& cell : bit) {
                fields.push_back(&cell);
            }
        }
        fields.push_back(&device->m_nLastWrite);
        fields.push_back(&device->m_nChipSelect);
        fields.push_back(&device->m_nAddress);
    } else if (auto* device = KindCast<CLibraryDevice>(component)) {
        for (std::uint64_t& word : device->m_state.words) bits.push_back(&word);
        // A memory is listed as a whole vector and not word by word, so its length may differ from
        // one snapshot to the next.
        if ((device->Info().settings & SETTING_ADDRESS) != 0)
            memories.push_back(&device->m_state.memory);
    } else if (auto* wire = KindCast<CWire>(component)) {
        // While an image holds the wire its cell has the level; the wire's own field gets it
        // back when the image goes.
        fields.push_back(wire->m_pImageLastLevel != nullptr ? wire->m_pImageLastLevel
                                                            : &wire->m_nLastLevel);
        if (wire->GetWidth() > 1) {
            buses.push_back(&wire->m_lastBus);
        }
    }
    for (CComponent* child : component->m_children) {
        AddFields(child, fields, buses, bits, memories);
    }
}

}  // namespace

CSimStateLayout::CSimStateLayout(CComponent* level) {
    AddFields(level, m_fields, m_buses, m_bits, m_memories);
    // The page lists start empty, so the first snapshot stores every page itself.
    m_lastPages.resize(m_memories.size());
}

CSimSnapshot CSimSnapshot::Take(const CSimStateLayout& layout, const CSimulator& sim) {
    CSimSnapshot snapshot;
    snapshot.m_values.reserve(layout.GetFields().size());
    for (const int* field : layout.GetFields()) {
        snapshot.m_values.push_back(*field);
    }
    snapshot.m_buses.reserve(layout.GetBusFields().size());
    for (const CBusValue* field : layout.GetBusFields()) {
        snapshot.m_buses.push_back(*field);
    }
    for (const std::uint64_t* field : layout.GetBitFields()) {
        snapshot.m_bits.push_back(*field);
    }
    constexpr std::size_t PAGE = CSimStateLayout::MEMORY_PAGE_WORDS;
    for (std::size_t m = 0; m < layout.m_memories.size(); ++m) {
        const std::vector<std::uint64_t>& words = *layout.m_memories[m];
        // Take changes this list although the layout is const. That affects only which pages are
        // shared, not the values saved, but two calls on one layout must not run at the same time.
        std::vector<CSimStateLayout::CMemoryPage>& last = layout.m_lastPages[m];
        CMemoryImage image;
        image.words = words.size();
        // Rounds up: 1,000 words make two pages, of 512 and 488 words, and an empty memory makes
        // none.
        const std::size_t pages = (words.size() + PAGE - 1) / PAGE;
        for (std::size_t p = 0; p < pages; ++p) {
            const auto begin = words.begin() + static_cast<std::ptrdiff_t>(p * PAGE);
            const auto end =
                words.begin() + static_cast<std::ptrdiff_t>(std::min(words.size(), (p + 1) * PAGE));
            // The order matters, since the page may be read only once it is known to exist. This
            // form of std::equal also compares lengths, so a last page that grew or shrank counts
            // as changed.
            if (p >= last.size() || last[p] == nullptr ||
                !std::equal(begin, end, last[p]->begin(), last[p]->end())) {
                if (p >= last.size())
                    last.resize(p + 1);
                // A changed page is replaced and not overwritten, because earlier snapshots may
                // still hold the old one.
                last[p] = std::make_shared<const std::vector<std::uint64_t>>(begin, end);
                snapshot.m_nPageBytes += last[p]->size() * sizeof(std::uint64_t);
            }
            image.pages.push_back(last[p]);
        }
        snapshot.m_memories.push_back(std::move(image));
    }
    snapshot.m_pSim = sim.SaveState();
    snapshot.m_nTime = sim.GetTime();
    return snapshot;
}

// The value lists are read without a check of their length, so the layout must be the one given to
// Take.
void CSimSnapshot::Restore(const CSimStateLayout& layout, CSimulator& sim) const {
    const int* value = m_values.data();
    for (int* field : layout.GetFields()) {
        *field = *value++;
    }
    const CBusValue* bus = m_buses.data();
    for (CBusValue* field : layout.GetBusFields()) {
        *field = *bus++;
    }
    const std::uint64_t* bits = m_bits.data();
    for (std::uint64_t* field : layout.GetBitFields()) {
        *field = *bits++;
    }
    for (std::size_t m = 0; m < m_memories.size() && m < layout.GetMemories().size(); ++m) {
        std::vector<std::uint64_t>& words = *layout.GetMemories()[m];
        // The size must be set before copying, as std::copy writes only into elements that exist.
        // The pages together have exactly this many words.
        words.resize(m_memories[m].words);
        std::size_t at = 0;
        for (const CSimStateLayout::CMemoryPage& page : m_memories[m].pages) {
            std::copy(page->begin(), page->end(), words.begin() + static_cast<std::ptrdiff_t>(at));
            at += page->size();
        }
    }
    sim.RestoreState(*m_pSim);
}

// Uses capacities because they are what is really allocated. CSimRewind adds this number when it
// makes a checkpoint and subtracts it when it drops one, so it must not change in between.
std::size_t CSimSnapshot::GetBytes() const {
    return sizeof(*this) + m_values.capacity() * sizeof(int) +
           m_buses.capacity() * sizeof(CBusValue) + m_bits.capacity() * sizeof(std::uint64_t) +
           m_nPageBytes + m_memories.capacity() * sizeof(CMemoryImage) +
           CSimulator::GetStateBytes(*m_pSim);
}
