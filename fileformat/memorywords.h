#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/memoryceiling.h"

// The three forms a memory's contents are loaded from and saved to.
enum class MemoryFileKind {
    // Hex words separated by blanks or line breaks, `N*value` for N equal words; `#` starts
    // a comment to the end of the line.
    HEX_WORDS,
    // Intel HEX records (data, end of file, extended segment and linear addresses); a word
    // of more than 8 bits takes whole bytes, lowest byte first, at byte address
    // word address × bytes per word.
    INTEL_HEX,
    // The words one after another in bytes as Intel HEX has them.
    BINARY,
};

// A memory of 2^addressBits words of dataBits bits each.
struct CMemoryShape {
    int addressBits = 8;
    int dataBits = 8;

    std::size_t WordCount() const { return std::size_t{1} << addressBits; }
    int BytesPerWord() const { return (dataBits + 7) / 8; }
};

// Reads `bytes` into `words` (resized to the memory, words the file does not give are 0).
// On a fault returns false, leaves `words` as they were and sets `error` to a German
// message that names the line ("Zeile 3: …"; binary files name the byte).
bool ReadMemoryWords(std::string_view bytes, MemoryFileKind kind, const CMemoryShape& shape,
                     std::vector<std::uint64_t>& words, std::string& error);
// As ReadMemoryWords, but `words` ends at the last word that is not 0 (the words after it read
// 0): a memory of 2^24 words is never held whole for a short file. More than 2^20 words are
// held only within `roomBytes`; beyond it the read fails ("Für N Wörter reicht der
// Arbeitsspeicher nicht").
bool ReadMemoryContents(std::string_view bytes, MemoryFileKind kind, const CMemoryShape& shape,
                        std::vector<std::uint64_t>& words, std::string& error,
                        std::size_t roomBytes = FileDataRoomBytes());
// The file text of `words` in `kind`; HEX_WORDS writes eight words to a line, a run of
// four or more equal words as `N*value` and leaves out the zeros at the end.
std::string WriteMemoryWords(const std::vector<std::uint64_t>& words, MemoryFileKind kind,
                             const CMemoryShape& shape);
// Binary when the name ends in ".bin", else Intel HEX when the first character that is not
// blank is ':', else hex words.
MemoryFileKind GuessMemoryFileKind(std::string_view name, std::string_view bytes);
