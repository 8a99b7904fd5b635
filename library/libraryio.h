#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/busvalue.h"
#include "sim/level.h"

// What a library part keeps between its steps: a few words whose meaning is the kind's own
// (a stored value, the clock level last seen, ...) and a memory's words from address 0 (words
// past the end of the vector read 0).
struct CLibraryState {
    static constexpr int WORDS = 4;
    std::uint64_t words[WORDS] = {};
    std::vector<std::uint64_t> memory;

    friend bool operator==(const CLibraryState&, const CLibraryState&) = default;
};

// A library part's view of its ports during one step. Inputs and outputs are numbered in the
// order of the kind's layout.
class CLibraryIo {
public:
    virtual ~CLibraryIo() = default;
    // Input i cut to its port's width; all bits open past the last input.
    virtual CBusValue Input(std::size_t i) const = 0;
    // Sends `value` (cut to the port's width) to output o after the library's delay; a value
    // equal to what the output carries already is not sent again, so that a part woken by
    // one input wakes only the receivers of what changed. Nothing for a missing output.
    virtual void Send(std::size_t o, const CBusValue& value) = 0;

    // A one-bit input's level (bit 0 of a wider one). A view may answer it without a bus.
    virtual int Level(std::size_t i) const { return BitLevel(Input(i), 0); }
    // Send of the level on every bit; a view may take it without a bus.
    virtual void SendLevel(std::size_t o, int level) { Send(o, BusOfLevel(level, 1)); }
};

// The delay of every library part's outputs, as a gate's shorter one.
constexpr int LIBRARY_DELAY = 10;
