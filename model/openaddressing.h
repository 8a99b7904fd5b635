#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Open-addressing tables of slots {hash, entry}: linear probing, at most half full, entry 0
// marking an empty slot and entry i + 1 standing for index i of the caller's own array.
namespace openaddressing {

constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

struct Slot {
    std::uint32_t hash;
    std::uint32_t entry;
};

// Makes room for `count` slots in use; the size stays a power of two.
inline void Reserve(std::vector<Slot>& table, std::size_t count) {
    if (2 * count <= table.size()) {
        return;
    }
    std::size_t size = table.empty() ? 16 : table.size();
    while (2 * count > size) {
        size *= 2;
    }
    std::vector<Slot> old(size, Slot{0, 0});
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry != 0) {
            std::size_t i = slot.hash & mask;
            while (table[i].entry != 0) {
                i = (i + 1) & mask;
            }
            table[i] = slot;
        }
    }
}

// Probes from the hash's home slot; `matches(index)` decides between equal hashes.
template <class Matches>
std::size_t Probe(const std::vector<Slot>& table, std::uint32_t hash, Matches matches) {
    if (table.empty()) {
        return NOT_FOUND;
    }
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        if (slot.entry == 0) {
            return NOT_FOUND;
        }
        if (slot.hash == hash && matches(slot.entry - 1)) {
            return slot.entry - 1;
        }
    }
}

// Stores into the first free slot from the home slot; the caller made room.
inline void Insert(std::vector<Slot>& table, std::uint32_t hash, std::size_t index) {
    const std::size_t mask = table.size() - 1;
    std::size_t i = hash & mask;
    while (table[i].entry != 0) {
        i = (i + 1) & mask;
    }
    table[i] = Slot{hash, static_cast<std::uint32_t>(index + 1)};
}

}  // namespace openaddressing
