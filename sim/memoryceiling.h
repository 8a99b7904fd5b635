#pragma once

#include <cstddef>
#include <string>

// The largest event limit memory can hold. A limit raised far beyond it (a setting of
// 4294967295, say) would let a runaway circuit grow its queue until an allocation fails; held
// to the ceiling, it stops at the limit like any runaway.

// What one pending event may cost, the queue's blocks and buckets with room to grow included
// (a runaway stays below this, measured by the event-budget test).
constexpr std::size_t BYTES_PER_PENDING_EVENT = 64;

// Bytes this process can still get: the system's available memory (MemAvailable of
// /proc/meminfo), or what the address-space limit leaves when that is lower. SIZE_MAX when
// neither is known.
std::size_t AvailableMemoryBytes();

// The parts of that, kept apart for tests: MemAvailable of a /proc/meminfo text, the address
// space left under `limit` after VmSize of a /proc/self/status text; SIZE_MAX when unknown.
std::size_t MemAvailableBytes(const std::string& meminfo);
std::size_t AddressSpaceLeftBytes(std::size_t limit, const std::string& status);

// What data a file asks for (a memory's contents, say) may still take: half of what this
// process holds (VmRSS of a /proc/self/status text) and can still get together, less what it
// holds, so that a file naming many large memories stops at that share instead of taking the
// machine. The second form asks the system.
std::size_t FileDataRoomBytes(std::size_t availableBytes, const std::string& status);
std::size_t FileDataRoomBytes();

// Half of `availableBytes` in pending events, the other half left to the circuit, the image
// and everything else; at least 1.
std::size_t EventLimitCeiling(std::size_t availableBytes);
// `asked`, or the ceiling when that is lower.
std::size_t EventLimitInForce(std::size_t asked, std::size_t availableBytes);
