#include "library/memories.h"

#include <algorithm>

#include "library/clockedge.h"
#include "library/librarykindinfo.h"

namespace {

// The RAM's state word: the clock level last seen.
constexpr int LAST_CLOCK = 0;

// ROM ports: inputs A, OE; output D. RAM ports: inputs A, DI, WE, >; output DO.
enum { ROM_ADDRESS, ROM_ENABLE };
enum { RAM_ADDRESS, RAM_DATA, RAM_WRITE, RAM_CLOCK };

bool KnownAddress(const CBusValue& address) {
    return (address.undefined | address.open) == 0;
}

// The word at the address, or all bits undefined while the address is not known.
CBusValue ReadWord(const CLibrarySettings& settings, const CLibraryState& state,
                   const CBusValue& address) {
    if (!KnownAddress(address))
        return BusOfLevel(LEVEL_UNDEFINED, settings.width);
    return BusOfBits(MemoryWord(state.memory, address.value), settings.width);
}

void RomLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.addressBits, "A"});
    ports.push_back({false, SIDE_LEFT, 2, 1, "OE"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "D"});
}

// An open OE counts as on, so a ROM needs no wire to it; 0 leaves the output open.
void RomStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const int enable = io.Level(ROM_ENABLE);
    if (enable == LEVEL_LOW)
        io.Send(0, BusOfLevel(LEVEL_OPEN, settings.width));
    else if (enable == LEVEL_UNDEFINED)
        io.Send(0, BusOfLevel(LEVEL_UNDEFINED, settings.width));
    else
        io.Send(0, ReadWord(settings, state, io.Input(ROM_ADDRESS)));
}

void RamLayout(const CLibrarySettings& settings, std::vector<CLibraryPin>& ports) {
    ports.push_back({false, SIDE_LEFT, 0, settings.addressBits, "A"});
    ports.push_back({false, SIDE_LEFT, 2, settings.width, "DI"});
    ports.push_back({false, SIDE_LEFT, 4, 1, "WE"});
    ports.push_back({false, SIDE_LEFT, 6, 1, ">"});
    ports.push_back({true, SIDE_RIGHT, 0, settings.width, "DO"});
}

// Writes on the chosen clock edge while WE is 1 and the address is known (an unknown address
// writes nothing); bits of DI that are not 0 or 1 are stored as 0. DO follows the address.
void RamStep(const CLibrarySettings& settings, CLibraryState& state, CLibraryIo& io) {
    const bool edge = TakeClockEdge(settings, state.words[LAST_CLOCK], io.Level(RAM_CLOCK));
    const CBusValue address = io.Input(RAM_ADDRESS);
    if (edge && io.Level(RAM_WRITE) == LEVEL_HIGH && KnownAddress(address)) {
        const CBusValue data = io.Input(RAM_DATA);
        StoreMemoryWord(state.memory, address.value, data.value & ~(data.undefined | data.open));
    }
    io.Send(0, ReadWord(settings, state, address));
}

// Room for the words of a small RAM up front, so that its writes in a step never allocate;
// a large one grows as it is written.
void RamReset(const CLibrarySettings& settings, CLibraryState& state) {
    constexpr std::size_t ROOM = 4096;
    state.memory.reserve(std::min(ROOM, std::size_t{1} << settings.addressBits));
}

}  // namespace

void StoreMemoryWord(std::vector<std::uint64_t>& memory, std::uint64_t address,
                     std::uint64_t value) {
    if (address < memory.size())
        memory[address] = value;
    else if (value != 0) {
        memory.resize(address + 1);
        memory[address] = value;
    }
}

void FitMemoryWords(const CLibrarySettings& settings, std::vector<std::uint64_t>& memory) {
    const std::size_t words = std::size_t{1} << settings.addressBits;
    if (memory.size() > words)
        memory.resize(words);
    const std::uint64_t mask = WidthMask(settings.width);
    for (std::uint64_t& word : memory) word &= mask;
    while (!memory.empty() && memory.back() == 0) memory.pop_back();
}

void AddMemoryKinds(std::vector<CLibraryKindInfo>& kinds) {
    kinds.push_back({LIB_ROM, "rom", "ROM", "ROM", LibraryGroup::MEMORIES,
                     SETTING_WIDTH | SETTING_ADDRESS | SETTING_FILE, 70, 40, RomLayout, RomStep,
                     nullptr});
    kinds.push_back({LIB_RAM, "sram", "RAM", "RAM (synchron)", LibraryGroup::MEMORIES,
                     SETTING_WIDTH | SETTING_ADDRESS | SETTING_EDGE | SETTING_FILE, 70, 0,
                     RamLayout, RamStep, RamReset});
}
