#include "sim/random.h"

#include <cstdint>

namespace {
// Before the first reseed the generator starts from 1, as a fresh process would.
std::uint32_t g_state = 1;
}  // namespace

void SeedRandom(unsigned seed) {
    g_state = seed;
}

unsigned RandomState() {
    return g_state;
}

int NextRandom() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}
