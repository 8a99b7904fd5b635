/*
 * Turns a constant's value into the hex text that names its output, reads such text back, and
 * applies a value to the device. SetConstant cuts the value to the width before ConstantText
 * writes the port name, so number and name agree. ParseConstantText writes its result only on
 * success.
 */
#include "components/constant.h"

#include "components/iodevice.h"
#include "model/outputport.h"
#include "sim/busvalue.h"

std::string ConstantText(std::uint64_t value, int width) {
    static const char digits[] = "0123456789ABCDEF";
    // Rounds up to whole hex digits: width 4 gives (4+3)/4 = 1, width 5 gives 2.
    const int count = (width + 3) / 4;
    std::string text(static_cast<std::size_t>(count), '0');
    for (int i = count - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = digits[value & 15];
    return text;
}

bool ParseConstantText(const std::string& text, int width, std::uint64_t* value) {
    std::size_t start =
        text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    if (start == text.size() || width < 1 || width > MAX_BUS_WIDTH)
        return false;
    std::uint64_t result = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        // Tested before the shift, which would push a used top digit out of the 64 bits; leading
        // zeros pass in any number.
        if (digit < 0 || (result >> 60) != 0)
            return false;
        result = (result << 4) | static_cast<std::uint64_t>(digit);
    }
    if ((result & ~WidthMask(width)) != 0)
        return false;
    *value = result;
    return true;
}

void SetConstant(CIoDevice* constant, int width, std::uint64_t value) {
    constant->m_nValue = value & WidthMask(width);
    constant->m_nState = static_cast<int>(constant->m_nValue & 1);
    for (COutputPort* out : constant->m_outputs) {
        if (out->m_nWidth != width)
            out->SetWidth(width);
        out->m_strName = ConstantText(constant->m_nValue, width);
    }
}
