/*
 * Checks how the words of a ROM or RAM survive saving, reading and a change of settings. RoundTrip
 * puts words straight into a device's state, writes the circuit, reads it and writes it again, and
 * the tests compare both texts and the words that came back. Trailing zeros are not stored, so a
 * memory that was read ends at its last non-zero word.
 */
#include <gtest/gtest.h>

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "components/readcircuit.h"
#include "model/xmlwriter.h"

namespace {

using Words = std::vector<std::uint64_t>;

// A circuit of one memory with the words, written, read and written again.
struct CMemoryRoundTrip {
    std::string first;
    std::string second;
    // Stays empty if reading did not yield exactly one child that is a library device, so a lost
    // memory shows up as missing words.
    Words readBack;
    std::string errors;
};

CMemoryRoundTrip RoundTrip(int kind, const CLibrarySettings& settings, const Words& words) {
    CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
    auto* memory = new CLibraryDevice(&root, CComponentFrame(0, 0), "X", kind, settings);
    // Set directly in the state, past any loader, and before the first writing, which has to
    // include the words.
    memory->m_state.memory = words;
    root.AddChild(memory);
    CMemoryRoundTrip trip;
    trip.first = DocumentToXml(&root);
    const CReadCircuitResult read = ReadCircuit(trip.first);
    trip.errors = read.errors;
    if (read.root != nullptr && read.root->m_children.size() == 1) {
        auto* back = KindCast<CLibraryDevice>(read.root->m_children.front());
        if (back != nullptr)
            trip.readBack = back->m_state.memory;
        trip.second = DocumentToXml(read.root.get());
    }
    return trip;
}

TEST(MemoryDevice, ContentsAreStableOnSaveReadSave) {
    struct Case {
        int kind;
        int addressBits;
        int width;
        Words words;
        const char* format;  // the format attribute written
    };
    const Words ramp = [] {
        Words w;
        // Gives 0 1 2 3 4 0 6 7 and so on up to 19: zeros at the start and in between must be
        // kept, and the non-zero end means nothing is trimmed.
        for (std::uint64_t i = 0; i < 20; ++i) w.push_back(i % 5 == 0 ? 0 : i);
        return w;
    }();
    // The format strings show the notation: hexadecimal words, trailing zeros dropped, and a run
    // shortened to count*value, so four fives become 4*5. Eight address bits are written, whereas
    // four are left out. The 64-bit word of ones checks that the full width gets through.
    const Case cases[] = {
        {LIB_ROM, 4, 1, {}, nullptr},
        {LIB_ROM, 4, 1, {0, 0, 0}, nullptr},  // all zero: no words at all
        {LIB_ROM, 8, 8, {1, 2, 0xFF, 0, 0}, "width=8,address=8,words=1 2 FF"},
        {LIB_RAM, 6, 16, ramp, nullptr},
        {LIB_RAM, 4, 64, {~std::uint64_t{0}, 5, 5, 5, 5}, "width=64,words=FFFFFFFFFFFFFFFF 4*5"},
    };
    for (const Case& c : cases) {
        CLibrarySettings settings;
        settings.addressBits = c.addressBits;
        settings.width = c.width;
        const CMemoryRoundTrip trip = RoundTrip(c.kind, settings, c.words);
        EXPECT_EQ(trip.errors, "");
        EXPECT_EQ(trip.second, trip.first);
        // The expected words are the given ones without their trailing zeros; {1, 2, FF, 0, 0} is
        // read back as three words, and {0, 0, 0} as none.
        Words trimmed = c.words;
        while (!trimmed.empty() && trimmed.back() == 0) trimmed.pop_back();
        EXPECT_EQ(trip.readBack, trimmed) << trip.first;
        const bool hasWords = trip.first.find("words=") != std::string::npos;
        EXPECT_EQ(hasWords, !trimmed.empty()) << trip.first;
        if (c.format != nullptr) {
            EXPECT_NE(trip.first.find(std::string("format=\"") + c.format + "\""),
                      std::string::npos)
                << trip.first;
        }
    }
}

TEST(MemoryDevice, ALargeMemoryHoldsOnlyUpToItsLastWordWrittenOrRead) {
    CLibrarySettings settings;
    // 24 address bits span 16,777,216 words, yet the vector must come back with just the 100 given
    // ones. The non-zero word at index 99 keeps the 99 zeros before it from being trimmed.
    settings.addressBits = 24;
    settings.width = 8;
    Words words(100, 0);
    words[99] = 0xAB;
    const CMemoryRoundTrip trip = RoundTrip(LIB_RAM, settings, words);
    EXPECT_EQ(trip.errors, "");
    EXPECT_EQ(trip.readBack, words);
    EXPECT_EQ(trip.second, trip.first);
}

TEST(MemoryDevice, NewSettingsCutTheWordsToWhatTheMemoryHolds) {
    CComplexComponent root(nullptr, CComponentFrame(0, 0), "Schaltung");
    CLibrarySettings settings;
    settings.width = 8;
    settings.addressBits = 4;
    auto* rom = new CLibraryDevice(&root, CComponentFrame(0, 0), "X", LIB_ROM, settings);
    root.AddChild(rom);
    rom->m_state.memory = Words(16, 0xF3);
    settings.width = 4;
    settings.addressBits = 2;
    rom->SetSettings(settings);
    // Two address bits leave 4 of the 16 words, and a width of 4 keeps the low four bits of each:
    // 0xF3 becomes 0x3.
    EXPECT_EQ(rom->m_state.memory, Words(4, 0x3));
    // The cut contents must also be acceptable to the reader, with no word too wide or too many
    // for the new settings.
    const CReadCircuitResult read = ReadCircuit(DocumentToXml(&root));
    EXPECT_EQ(read.errors, "");
}

}  // namespace
