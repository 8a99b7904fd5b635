#include "sim/bustext.h"

std::string BusHex(const CBusValue& v, int width) {
    std::string text = "0x";
    for (int first = (width - 1) / 4 * 4; first >= 0; first -= 4) {
        const std::uint64_t mask = WidthMask(width - first < 4 ? width - first : 4) << first;
        text += (v.undefined & mask) != 0 ? 'X'
                : (v.open & mask) != 0    ? 'Z'
                                          : "0123456789ABCDEF"[(v.value & mask) >> first];
    }
    return text;
}

std::string BusBits(const CBusValue& v, int width) {
    std::string text;
    for (int bit = width - 1; bit >= 0; --bit) {
        text += "01xz"[BitLevel(v, bit)];
    }
    return text;
}
