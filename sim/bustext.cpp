/*
 * Writes buses as text, leaving hex digits to BusToHex and picking binary characters by BitLevel's
 * result.
 */
#include "sim/bustext.h"

#include "sim/busformat.h"

std::string BusHex(const CBusValue& v, int width) {
    return "0x" + BusToHex(v, width);
}

std::string BusBits(const CBusValue& v, int width) {
    std::string text;
    for (int bit = width - 1; bit >= 0; --bit) {
        text += "01xz"[BitLevel(v, bit)];
    }
    return text;
}
