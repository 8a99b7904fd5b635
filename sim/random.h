#pragma once

#include <cstdint>

// A simulation's pseudo-random generator: state = state * 214013 + 2531011 (32-bit), result
// (state >> 16) & 0x7FFF. Each simulator owns one and starts it from 1, so its runs repeat
// whatever other simulators in the process draw.
class CRandom {
public:
    explicit CRandom(std::uint32_t seed = 1) : m_nState(seed) {}
    void Seed(std::uint32_t seed) { m_nState = seed; }
    // The state, to put it back with Seed.
    std::uint32_t GetState() const { return m_nState; }
    int Next() {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_nState;
};
