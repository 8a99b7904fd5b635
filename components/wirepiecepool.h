#pragma once

#include <cstddef>

// Storage for the many small pieces of wires (nodes and segments of 24 bytes): slots carved
// from large blocks and reused through a free list, so a read of a million pieces costs no
// heap block each and no allocator header beside each. One pool per thread, without locks;
// a slot freed on another thread joins that thread's list. The blocks are never given back:
// they stay listed (reachable) until the process ends. Builds with the address sanitizer use
// the heap instead, so that it keeps watching every piece.
class CWirePiecePool {
public:
    static constexpr std::size_t SLOT = 24;

    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};
