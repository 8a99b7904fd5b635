// RAM and shift-register data files come from anywhere: read any text into both devices and
// write their cells again; a text that loads whole must write back as the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "components/datafile.h"
#include "components/sequentialdevice.h"
#include "fileformat/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = FromCrLf(std::string(reinterpret_cast<const char*>(data), size));
    for (const int kind : {SEQ_RAM, SEQ_SHIFT_REGISTER}) {
        CSequentialDevice device(nullptr, CComponentFrame(0, 0), "X", kind);
        if (ReadDataFileText(device, text)) {
            continue;
        }
        // Whole: every cell is 0 or 1 now, so the written text reads back to itself.
        const std::string written = DataFileText(device);
        CSequentialDevice again(nullptr, CComponentFrame(0, 0), "X", kind);
        if (ReadDataFileText(again, written) || DataFileText(again) != written) {
            std::abort();
        }
    }
    return 0;
}
