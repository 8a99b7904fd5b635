/*
 * Turns the text of two /proc files and the address-space limit into byte counts, and those into
 * room for file data and a cap on pending events. Parsing and arithmetic work on arguments; only
 * AvailableMemoryBytes and the FileDataRoomBytes without arguments read the system. SIZE_MAX
 * stands for an unknown figure and is tested for before the arithmetic, so unknown available
 * memory comes out as no limit.
 */
#include "sim/memoryceiling.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

constexpr std::size_t UNKNOWN = std::numeric_limits<std::size_t>::max();

// A file that can't be opened gives an empty string, in which KilobytesOf finds no key and returns
// UNKNOWN.
std::string ReadAll(const char* path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The number of kB after "`key`:" at the start of a line, in bytes; UNKNOWN without one.
std::size_t KilobytesOf(const std::string& text, const std::string& key) {
    std::size_t at = 0;
    while ((at = text.find(key + ":", at)) != std::string::npos) {
        if (at == 0 || text[at - 1] == '\n') {
            break;
        }
        ++at;
    }
    if (at == std::string::npos) {
        return UNKNOWN;
    }
    std::size_t i = at + key.size() + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    std::uint64_t kilobytes = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before multiplying: a value that passes is below 2^53, so ten times it plus a
        // digit still fits 64 bits.
        if (kilobytes > (std::numeric_limits<std::uint64_t>::max() >> 11)) {
            return UNKNOWN;
        }
        kilobytes = kilobytes * 10 + static_cast<std::uint64_t>(text[i] - '0');
        digits = true;
    }
    if (!digits || kilobytes > UNKNOWN / 1024) {
        return UNKNOWN;
    }
    return static_cast<std::size_t>(kilobytes * 1024);
}

}  // namespace

std::size_t MemAvailableBytes(const std::string& meminfo) {
    return KilobytesOf(meminfo, "MemAvailable");
}

std::size_t AddressSpaceLeftBytes(std::size_t limit, const std::string& status) {
    if (limit == UNKNOWN) {
        return UNKNOWN;
    }
    const std::size_t used = KilobytesOf(status, "VmSize");
    if (used == UNKNOWN) {
        return UNKNOWN;
    }
    // The limit may lie below what is already in use; the unsigned difference would then wrap to a
    // huge number.
    return limit > used ? limit - used : 0;
}

std::size_t AvailableMemoryBytes() {
    std::size_t available = MemAvailableBytes(ReadAll("/proc/meminfo"));
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::size_t cap =
            limit.rlim_cur < UNKNOWN ? static_cast<std::size_t>(limit.rlim_cur) : UNKNOWN;
        // UNKNOWN is the largest value, so the minimum picks whichever figure is known.
        available = std::min(available, AddressSpaceLeftBytes(cap, ReadAll("/proc/self/status")));
    }
    return available;
}

std::size_t FileDataRoomBytes(std::size_t availableBytes, const std::string& status) {
    if (availableBytes == UNKNOWN) {
        return UNKNOWN;
    }
    std::size_t held = KilobytesOf(status, "VmRSS");
    if (held == UNKNOWN || held > UNKNOWN - availableBytes) {
        held = 0;
    }
    // Holding 2 GB with 6 GB available gives a share of 4 GB and room for 2 GB; holding 6 GB with
    // 2 GB available gives the same share and no room.
    const std::size_t share = (held + availableBytes) / 2;
    return share > held ? share - held : 0;
}

std::size_t FileDataRoomBytes() {
    return FileDataRoomBytes(AvailableMemoryBytes(), ReadAll("/proc/self/status"));
}

std::size_t EventLimitCeiling(std::size_t availableBytes) {
    if (availableBytes == UNKNOWN) {
        return UNKNOWN;
    }
    // With 1 GiB available this is 2^29 / 64 = 8388608 events.
    return std::max<std::size_t>(availableBytes / 2 / BYTES_PER_PENDING_EVENT, 1);
}

std::size_t EventLimitInForce(std::size_t asked, std::size_t availableBytes) {
    return std::min(asked, EventLimitCeiling(availableBytes));
}
