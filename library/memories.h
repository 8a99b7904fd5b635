#pragma once

#include <cstdint>
#include <vector>

struct CLibraryKindInfo;
struct CLibrarySettings;
struct CLibraryState;

// The ROM and the synchronous RAM.
void AddMemoryKinds(std::vector<CLibraryKindInfo>& kinds);

// The word at `address`: words past the end of the memory's vector read 0.
inline std::uint64_t MemoryWord(const std::vector<std::uint64_t>& memory, std::uint64_t address) {
    return address < memory.size() ? memory[address] : 0;
}
// Stores `value` at `address`; the vector grows only for a word other than 0, so a memory of
// 2^24 words holds no more than its highest word written.
void StoreMemoryWord(std::vector<std::uint64_t>& memory, std::uint64_t address,
                     std::uint64_t value);
// The words cut to the settings' data width and address range, the zeros at the end dropped:
// the contents as the memory can hold them after its settings changed.
void FitMemoryWords(const CLibrarySettings& settings, std::vector<std::uint64_t>& memory);
