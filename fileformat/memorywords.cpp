/*
 * Converts the contents of a memory between the bytes of a file and 64-bit words, in three file
 * forms. Reading starts in ReadMemoryContents, which picks a parser by kind; the parsers hand
 * their words to one CWordSink, which checks address, width and room and grows the vector as
 * needed. Words that are not given count as 0, so a vector may end long before the memory does,
 * and ReadMemoryWords fills it up to full size. Writing goes the other way through
 * WriteMemoryWords, and Intel HEX and binary share the byte order of WordBytes.
 */
#include "fileformat/memorywords.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

// A 64-bit value must not be shifted by 64, so the full width has its own case. For 4 bits the
// result is 0x10 - 1 = 0xF.
std::uint64_t DataMask(int dataBits) {
    return dataBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << dataBits) - 1;
}

std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

std::string AtLine(int line, const std::string& what) {
    return "Zeile " + std::to_string(line) + ": " + what;
}

// Takes plain hex digits and nothing else. Sixteen digits fill 64 bits, so longer text is refused
// up front, and the parse has to end at the last character: "0x10" stops at the x and fails.
bool ParseHex(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 16)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Beyond this many words a memory is held only while the machine has room for it: a line of a
// few bytes can ask for 2^24 words of 64 bits (128 MB), and a file with many such memories
// would take all the memory there is.
constexpr std::size_t WORDS_HELD_FREELY = std::size_t{1} << 20;

// Whether `words` entries of `bytesPerWord` bytes each may be held; else sets `what`.
bool HasRoomFor(std::size_t words, std::size_t bytesPerWord, std::size_t roomBytes,
                std::string& what) {
    // Up to 2^20 words pass whatever the room is; above that the whole size in bytes has to fit,
    // not just the growth.
    if (words <= WORDS_HELD_FREELY || words * bytesPerWord <= roomBytes)
        return true;
    what = "Für " + std::to_string(words) + " Wörter reicht der Arbeitsspeicher nicht";
    return false;
}

// The checks every word passes, whatever the file's form.
class CWordSink {
public:
    // Shape and words are kept as references, so both must outlive the sink.
    CWordSink(const CMemoryShape& shape, std::vector<std::uint64_t>& words, std::size_t roomBytes)
        : m_shape(shape), m_words(words), m_roomBytes(roomBytes) {}

    std::size_t RoomBytes() const { return m_roomBytes; }

    bool Put(std::uint64_t address, std::uint64_t value, std::string& what) {
        return PutRun(address, 1, value, what);
    }

    // `count` equal words from `address`; a run of zeros past the words held costs nothing.
    bool PutRun(std::uint64_t address, std::uint64_t count, std::uint64_t value,
                std::string& what) {
        const std::uint64_t size = m_shape.WordCount();
        // This check comes first because the subtraction further down relies on address being
        // below size; otherwise it would wrap round to a huge number.
        if (address >= size)
            return Outside(address, what);
        if ((value & ~DataMask(m_shape.dataBits)) != 0) {
            what = "Wert 0x" + Hex(value) + " ist breiter als " + std::to_string(m_shape.dataBits) +
                   " Bit";
            return false;
        }
        // Comparing with the words left avoids an address + count that could overflow. With 256
        // words, address 250 and count 10, 10 is more than 6, and the message names 0x100, the
        // first address outside.
        if (count > size - address)
            return Outside(size, what);
        const std::uint64_t end = address + count;
        // Missing words read 0, so zeros past the end need no room.
        if (end > m_words.size() && value != 0) {
            // Room is asked for only when the vector would have to take new storage; growth within
            // its capacity goes straight through.
            if (end > m_words.capacity() &&
                !HasRoomFor(end, sizeof(std::uint64_t), m_roomBytes, what))
                return false;
            m_words.resize(end, 0);
        }
        // A run of zeros may reach past the words held, and then only the held part is cleared.
        // With 4 words held, 10 zeros from address 2 clear words 2 and 3 and leave the length at
        // 4.
        const std::uint64_t held = std::min<std::uint64_t>(end, m_words.size());
        if (address < held)
            std::fill(m_words.begin() + static_cast<std::ptrdiff_t>(address),
                      m_words.begin() + static_cast<std::ptrdiff_t>(held), value);
        return true;
    }

private:
    bool Outside(std::uint64_t address, std::string& what) const {
        what = "Adresse 0x" + Hex(address) + " liegt außerhalb des Speichers (" +
               std::to_string(m_shape.WordCount()) + " Wörter)";
        return false;
    }

    const CMemoryShape& m_shape;
    std::vector<std::uint64_t>& m_words;
    std::size_t m_roomBytes;
};

// Walks the text with one index and stores the words from address 0 upward; the form has no way to
// set an address, so a gap has to be written as zeros.
bool ReadHexWords(std::string_view text, CWordSink& sink, std::string& error) {
    std::uint64_t address = 0;
    int line = 1;
    std::size_t i = 0;
    std::string what;
    while (i < text.size()) {
        const char c = text[i];
        // Line breaks are tested before the other blanks, since isspace accepts them too and would
        // skip them without counting the line.
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        // Stops in front of the line break, so the next pass still counts it.
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A token ends at a blank or at '#', so a comment may follow a word directly: "FF#x" gives
        // FF.
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
               text[end] != '#')
            ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;
        std::uint64_t count = 1;
        std::string_view word = token;
        // The count is decimal and the value hex: "10*10" means ten words of 0x10. A count of 0 or
        // an empty one is refused.
        if (const std::size_t star = token.find('*'); star != std::string_view::npos) {
            const std::string_view times = token.substr(0, star);
            const auto [stop, ec] =
                std::from_chars(times.data(), times.data() + times.size(), count, 10);
            if (ec != std::errc{} || stop != times.data() + times.size() || count == 0) {
                error = AtLine(line, "'" + std::string(token) + "' ist keine Anzahl mit Wert");
                return false;
            }
            word = token.substr(star + 1);
        }
        std::uint64_t value = 0;
        if (!ParseHex(word, value)) {
            error = AtLine(line, "'" + std::string(token) + "' ist kein Hexwert");
            return false;
        }
        if (!sink.PutRun(address, count, value, what)) {
            error = AtLine(line, what);
            return false;
        }
        // This cannot overflow, because PutRun has just accepted the run as lying inside the
        // memory. After the last word address equals the word count, and a further token is
        // refused.
        address += count;
    }
    return true;
}

// Checks each record as a whole before using it, then places its data bytes by byte address. Words
// are staged first because the bytes of one word may come from several records, in any order, and
// its width can be judged only when all are in.
bool ReadIntelHex(std::string_view text, const CMemoryShape& shape, CWordSink& sink,
                  std::string& error) {
    // Bytes gather into words; a word is stored once all its bytes or the file are through.
    const int bytesPerWord = shape.BytesPerWord();
    // Both grow to the highest word given, never to the whole memory up front.
    std::vector<std::uint64_t> staged;
    std::vector<int> lineOf;  // 0: no byte of the word given
    std::uint64_t base = 0;
    bool ended = false;
    int line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        ++line;
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view record = text.substr(i, end - i);
        // Steps over the line break; on a last line without one this goes past the end of the text
        // and ends the loop.
        i = end + 1;
        // Trimming also takes off the carriage return of a file with Windows line ends, which
        // would otherwise upset the length check.
        while (!record.empty() && std::isspace(static_cast<unsigned char>(record.back())))
            record.remove_suffix(1);
        while (!record.empty() && std::isspace(static_cast<unsigned char>(record.front())))
            record.remove_prefix(1);
        if (record.empty())
            continue;
        if (ended) {
            error = AtLine(line, "Daten nach dem Endesatz");
            return false;
        }
        // The shortest record is the colon and five bytes in hex, 11 characters. As the rest comes
        // in pairs, a valid length is odd.
        if (record[0] != ':' || record.size() < 11 || record.size() % 2 == 0) {
            error = AtLine(line, "kein Intel-HEX-Satz");
            return false;
        }
        std::vector<std::uint8_t> bytes;
        for (std::size_t k = 1; k < record.size(); k += 2) {
            std::uint64_t byte = 0;
            if (!ParseHex(record.substr(k, 2), byte)) {
                error = AtLine(line, "kein Intel-HEX-Satz");
                return false;
            }
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        const std::size_t length = bytes[0];
        // The five bytes besides the data are the length, two for the offset, the type and the
        // checksum.
        if (bytes.size() != length + 5) {
            error = AtLine(line, "Satzlänge stimmt nicht");
            return false;
        }
        // The sum wraps at 256 and includes the checksum, which is chosen to bring it to 0. For
        // ":00000001FF" it is 0x01 + 0xFF = 0x100, which leaves 0.
        std::uint8_t sum = 0;
        for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
        if (sum != 0) {
            error = AtLine(line, "Prüfsumme falsch");
            return false;
        }
        const std::uint64_t offset = (std::uint64_t{bytes[1]} << 8) | bytes[2];
        switch (bytes[3]) {
            case 0x00:
                for (std::size_t k = 0; k < length; ++k) {
                    const std::uint64_t at = base + offset + k;
                    const std::uint64_t word = at / static_cast<std::uint64_t>(bytesPerWord);
                    // Checked before the vectors grow, so an address beyond the memory cannot make
                    // them allocate for it.
                    if (word >= shape.WordCount()) {
                        error = AtLine(line, "Adresse 0x" + Hex(word) +
                                                 " liegt außerhalb des Speichers (" +
                                                 std::to_string(shape.WordCount()) + " Wörter)");
                        return false;
                    }
                    if (word >= staged.size()) {
                        // Both vectors grow together and keep the same length, so the room needed
                        // counts an entry of each. The message lands in error first and then gets
                        // its line number put in front.
                        if (word >= staged.capacity() &&
                            !HasRoomFor(word + 1, sizeof(std::uint64_t) + sizeof(int),
                                        sink.RoomBytes(), error)) {
                            error = AtLine(line, error);
                            return false;
                        }
                        staged.resize(word + 1, 0);
                        lineOf.resize(word + 1, 0);
                    }
                    // The lowest byte comes first. With two bytes per word, byte address 5 is word
                    // 2 with a shift of 8. The old byte is cleared before the new one is set, so a
                    // byte given twice keeps the later value.
                    const int shift = static_cast<int>(at % bytesPerWord) * 8;
                    staged[word] = (staged[word] & ~(std::uint64_t{0xFF} << shift)) |
                                   (std::uint64_t{bytes[4 + k]} << shift);
                    // The last record to touch a word is the one named if the word turns out too
                    // wide.
                    lineOf[word] = line;
                }
                break;
            case 0x01:
                ended = true;
                break;
            case 0x02:
            case 0x04:
                if (length != 2) {
                    error = AtLine(line, "Satzlänge stimmt nicht");
                    return false;
                }
                // The new base replaces the old one and holds for the records after it. Data bytes
                // 00 01 give 0x10 with type 02 and 0x10000 with type 04.
                base = ((std::uint64_t{bytes[4]} << 8) | bytes[5]) << (bytes[3] == 0x02 ? 4 : 16);
                break;
            case 0x03:
            case 0x05:
                break;  // start addresses mean nothing to a memory
            default:
                error = AtLine(line, "unbekannter Satztyp " + Hex(bytes[3]));
                return false;
        }
    }
    std::string what;
    for (std::size_t word = 0; word < staged.size(); ++word) {
        // Words without a single byte given are passed over. The sink now checks the width, which
        // the loop above leaves open: a 12-bit word has two bytes and could hold 0xFFFF.
        if (lineOf[word] != 0 && !sink.Put(word, staged[word], what)) {
            error = AtLine(lineOf[word], what);
            return false;
        }
    }
    return true;
}

bool ReadBinary(std::string_view bytes, const CMemoryShape& shape, CWordSink& sink,
                std::string& error) {
    const std::size_t bytesPerWord = static_cast<std::size_t>(shape.BytesPerWord());
    if (bytes.size() > shape.WordCount() * bytesPerWord) {
        error = "Die Datei ist größer als der Speicher (" +
                std::to_string(shape.WordCount() * bytesPerWord) + " Bytes)";
        return false;
    }
    std::string what;
    for (std::size_t at = 0; at < bytes.size(); at += bytesPerWord) {
        std::uint64_t value = 0;
        // The file may end inside a word, and the bytes it lacks count as 0. With two bytes per
        // word, 34 12 56 gives 0x1234 and 0x0056.
        for (std::size_t k = 0; k < bytesPerWord && at + k < bytes.size(); ++k)
            value |= std::uint64_t{static_cast<unsigned char>(bytes[at + k])} << (8 * k);
        if (!sink.Put(at / bytesPerWord, value, what)) {
            error = "Byte " + std::to_string(at) + ": " + what;
            return false;
        }
    }
    return true;
}

// The length goes into a single byte, so data may hold at most 255 bytes; the callers here pass 16
// or fewer.
std::string IntelHexRecord(std::uint8_t type, std::uint16_t offset,
                           const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(offset & 0xFF), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    std::string text = ":";
    char pair[3];
    for (std::uint8_t b : bytes) {
        sum = static_cast<std::uint8_t>(sum + b);
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    // Negating turns the sum into an int, so it is cast back to one byte to print as two digits.
    // The end record sums to 1 and gets FF.
    std::snprintf(pair, sizeof pair, "%02X", static_cast<std::uint8_t>(-sum));
    return text + pair + "\n";
}

// Splits words into whole bytes, lowest first, the order both readers expect: 0x1234 in two bytes
// becomes 34 12.
std::vector<std::uint8_t> WordBytes(const std::vector<std::uint64_t>& words,
                                    const CMemoryShape& shape) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * static_cast<std::size_t>(shape.BytesPerWord()));
    for (std::uint64_t word : words)
        for (int k = 0; k < shape.BytesPerWord(); ++k)
            bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
    return bytes;
}

std::string WriteHexWords(const std::vector<std::uint64_t>& words) {
    // Zeros at the end are dropped, as the reader takes missing words for 0. A memory of zeros
    // alone gives an empty text.
    std::size_t used = words.size();
    while (used > 0 && words[used - 1] == 0) --used;
    std::string text;
    int onLine = 0;
    for (std::size_t i = 0; i < used;) {
        std::size_t run = 1;
        while (i + run < used && words[i + run] == words[i]) ++run;
        // A run shorter than four is written word by word, so i moves on by one and the next word
        // is looked at afresh. The words 5 5 5 5 7 7 become "4*5 7 7".
        if (run < 4)
            run = 1;
        text += onLine == 0 ? "" : " ";
        text += (run > 1 ? std::to_string(run) + "*" : "") + Hex(words[i]);
        i += run;
        // Counts entries, so a run takes one of the eight places however many words it stands for.
        if (++onLine == 8) {
            text += '\n';
            onLine = 0;
        }
    }
    if (onLine != 0)
        text += '\n';
    return text;
}

std::string WriteIntelHex(const std::vector<std::uint64_t>& words, const CMemoryShape& shape) {
    const std::vector<std::uint8_t> bytes = WordBytes(words, shape);
    std::string text;
    std::uint64_t segment = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::size_t n = std::min<std::size_t>(16, bytes.size() - at);
        // Zero lines are left out: a loaded memory starts from zeros.
        if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + n),
                        [](std::uint8_t b) { return b == 0; }))
            continue;
        // The offset field has 16 bits, so the upper part of the address goes into a record of its
        // own whenever it changes. Byte address 0x12340 needs segment 1 and offset 0x2340. Lines
        // start at multiples of 16, so none crosses a 64 KB border, and the first 64 KB need no
        // such record.
        if ((at >> 16) != segment) {
            segment = at >> 16;
            text += IntelHexRecord(0x04, 0,
                                   {static_cast<std::uint8_t>(segment >> 8),
                                    static_cast<std::uint8_t>(segment & 0xFF)});
        }
        text += IntelHexRecord(0x00, static_cast<std::uint16_t>(at & 0xFFFF),
                               {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + n)});
    }
    return text + IntelHexRecord(0x01, 0, {});
}

}  // namespace

bool ReadMemoryContents(std::string_view bytes, MemoryFileKind kind, const CMemoryShape& shape,
                        std::vector<std::uint64_t>& words, std::string& error,
                        std::size_t roomBytes) {
    // The parsers fill a vector of their own, which is swapped in only on success; that leaves the
    // caller's words as they were after a fault.
    std::vector<std::uint64_t> read;
    CWordSink sink(shape, read, roomBytes);
    const bool ok = kind == MemoryFileKind::INTEL_HEX ? ReadIntelHex(bytes, shape, sink, error)
                    : kind == MemoryFileKind::BINARY  ? ReadBinary(bytes, shape, sink, error)
                                                      : ReadHexWords(bytes, sink, error);
    if (!ok)
        return false;
    while (!read.empty() && read.back() == 0) read.pop_back();
    words.swap(read);
    return true;
}

bool ReadMemoryWords(std::string_view bytes, MemoryFileKind kind, const CMemoryShape& shape,
                     std::vector<std::uint64_t>& words, std::string& error) {
    std::vector<std::uint64_t> read;
    if (!ReadMemoryContents(bytes, kind, shape, read, error))
        return false;
    // From here on the memory is held in full, 2^addressBits words, however short the file was.
    read.resize(shape.WordCount(), 0);
    words.swap(read);
    return true;
}

std::string WriteMemoryWords(const std::vector<std::uint64_t>& words, MemoryFileKind kind,
                             const CMemoryShape& shape) {
    switch (kind) {
        case MemoryFileKind::INTEL_HEX:
            return WriteIntelHex(words, shape);
        case MemoryFileKind::BINARY: {
            const std::vector<std::uint8_t> bytes = WordBytes(words, shape);
            return {bytes.begin(), bytes.end()};
        }
        default:
            return WriteHexWords(words);
    }
}

MemoryFileKind GuessMemoryFileKind(std::string_view name, std::string_view bytes) {
    if (name.size() >= 4) {
        // The ending is compared in lower case, so "A.BIN" counts as binary too, and it wins over
        // whatever the bytes look like.
        std::string ending(name.substr(name.size() - 4));
        std::transform(ending.begin(), ending.end(), ending.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ending == ".bin")
            return MemoryFileKind::BINARY;
    }
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // Empty or blank contents have no first character and end up as hex words, which read as a
    // memory of zeros.
    if (first != std::string_view::npos && bytes[first] == ':')
        return MemoryFileKind::INTEL_HEX;
    return MemoryFileKind::HEX_WORDS;
}
