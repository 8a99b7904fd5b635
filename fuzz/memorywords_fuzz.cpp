// Memory files come from anywhere: read any bytes in each form into a memory of 2^10 words of
// 12 bits; what loads must write in every form and read back to the same words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fileformat/memorywords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CMemoryShape shape{10, 12};
    const MemoryFileKind kinds[] = {MemoryFileKind::HEX_WORDS, MemoryFileKind::INTEL_HEX,
                                    MemoryFileKind::BINARY};
    for (const MemoryFileKind kind : kinds) {
        std::vector<std::uint64_t> words{7};
        std::string error;
        if (!ReadMemoryContents(bytes, kind, shape, words, error)) {
            if (words != std::vector<std::uint64_t>{7} || error.empty())
                std::abort();
            continue;
        }
        if (words.size() > shape.WordCount() || (!words.empty() && words.back() == 0))
            std::abort();
        for (const MemoryFileKind form : kinds) {
            std::vector<std::uint64_t> back;
            if (!ReadMemoryContents(WriteMemoryWords(words, form, shape), form, shape, back,
                                    error) ||
                back != words)
                std::abort();
        }
    }
    return 0;
}
