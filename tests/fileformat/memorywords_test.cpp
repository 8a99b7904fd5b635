/*
 * Exercises reading and writing of a memory's words as hex words, Intel HEX records and raw bytes.
 * Reads into a memory of fixed size pass through one helper, which also checks what holds for a
 * failed read: a message, and the old words kept. The round trip feeds the writer's text back
 * through that helper. ReadMemoryContents is called directly, because its result ends at the last
 * word that is not 0 instead of filling the memory.
 */
#include "fileformat/memorywords.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Words = std::vector<std::uint64_t>;

// Starts the words at a marker of 42, so a failed read that touched them shows. Returns an empty
// vector on failure, which no successful read of these shapes gives; `error` may be null where the
// caller expects success.
Words Read(std::string_view text, MemoryFileKind kind, CMemoryShape shape, std::string* error) {
    Words words{42};
    std::string message;
    const bool ok = ReadMemoryWords(text, kind, shape, words, message);
    if (error != nullptr)
        *error = message;
    // Success and an empty message must go together, so a failure without a reason is caught here
    // for the tests that use this helper.
    EXPECT_EQ(ok, message.empty()) << message;
    if (!ok) {
        EXPECT_EQ(words, Words{42}) << "a failed read keeps the contents";
    }
    return ok ? words : Words{};
}

TEST(MemoryWords, GoodFilesFillTheMemoryFromAddressZero) {
    struct Case {
        const char* text;
        MemoryFileKind kind;
        Words start;  // the first words; the rest are 0
    };
    // The shape {4, 8} below is 16 words of 8 bits. "3*a" stands for three words of 10, and # ends
    // the line's values. The last record puts two bytes at address 2, so words 0 and 1 stay 0; its
    // bytes sum to 0x19, and 0x19 + 0xE7 = 0x100 makes the checksum right.
    const Case cases[] = {
        {"1 2 ff\n10", MemoryFileKind::HEX_WORDS, {1, 2, 0xFF, 0x10}},
        {"3*a 0 # the rest\n# a comment line\n2*1",
         MemoryFileKind::HEX_WORDS,
         {10, 10, 10, 0, 1, 1}},
        {"", MemoryFileKind::HEX_WORDS, {0}},
        {":0300000001020FEB\n:00000001FF\n", MemoryFileKind::INTEL_HEX, {1, 2, 0x0F}},
        {":020002000A0BE7\r\n:00000001FF\r\n", MemoryFileKind::INTEL_HEX, {0, 0, 0x0A, 0x0B}},
    };
    for (const Case& c : cases) {
        const Words words = Read(c.text, c.kind, {4, 8}, nullptr);
        // Must stop the test: a failed read gives no words, and the loop below would then check
        // nothing.
        ASSERT_EQ(words.size(), 16u) << c.text;
        for (std::size_t i = 0; i < words.size(); ++i)
            EXPECT_EQ(words[i], i < c.start.size() ? c.start[i] : 0) << c.text << " word " << i;
    }
    // The length is passed because the middle byte is 0, where a view made from the bare literal
    // would end.
    const Words binary =
        Read(std::string_view("\x05\x00\x07", 3), MemoryFileKind::BINARY, {4, 8}, nullptr);
    EXPECT_EQ(binary, (Words{5, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MemoryWords, BadFilesSayTheLineAndLeaveTheWords) {
    struct Case {
        const char* text;
        MemoryFileKind kind;
        const char* error;
    };
    // Records meant to fail for another reason carry a right checksum, or that error would come
    // first: 0x06 + 0xFA = 0x100 for the unknown type. A run counts even if it is zeros: 17*0
    // covers addresses 0 to 0x10, one past the 16 words.
    const Case cases[] = {
        {"1 2\n3 zz", MemoryFileKind::HEX_WORDS, "Zeile 2: 'zz' ist kein Hexwert"},
        {"x*3", MemoryFileKind::HEX_WORDS, "Zeile 1: 'x*3' ist keine Anzahl mit Wert"},
        {"1FF", MemoryFileKind::HEX_WORDS, "Zeile 1: Wert 0x1FF ist breiter als 8 Bit"},
        {"\n17*0", MemoryFileKind::HEX_WORDS,
         "Zeile 2: Adresse 0x10 liegt außerhalb des Speichers (16 Wörter)"},
        {":0300000001020FEC\n", MemoryFileKind::INTEL_HEX, "Zeile 1: Prüfsumme falsch"},
        {"\n0300000001020FEB", MemoryFileKind::INTEL_HEX, "Zeile 2: kein Intel-HEX-Satz"},
        {":00000001FF\n:0100000001FE\n", MemoryFileKind::INTEL_HEX,
         "Zeile 2: Daten nach dem Endesatz"},
        {":00000006FA\n", MemoryFileKind::INTEL_HEX, "Zeile 1: unbekannter Satztyp 6"},
        {":0100100001EE\n", MemoryFileKind::INTEL_HEX,
         "Zeile 1: Adresse 0x10 liegt außerhalb des Speichers (16 Wörter)"},
    };
    for (const Case& c : cases) {
        std::string error;
        Read(c.text, c.kind, {4, 8}, &error);
        // A read that wrongly succeeds fails here too, as its message is empty.
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    // Raw bytes have no lines, so the message names none.
    Read(std::string(17, 'a'), MemoryFileKind::BINARY, {4, 8}, &error);
    EXPECT_EQ(error, "Die Datei ist größer als der Speicher (16 Bytes)");
    // 0x10 needs five bits and the memory has four, though the byte itself is a valid record.
    Read(":0100000010EF\n", MemoryFileKind::INTEL_HEX, {4, 4}, &error);
    EXPECT_EQ(error, "Zeile 1: Wert 0x10 ist breiter als 4 Bit");
}

TEST(MemoryWords, EveryFormReadsBackWhatItWrote) {
    std::mt19937_64 random(7);
    // Widths 1, 12 and 33 do not fill whole bytes, and 64 fills the word type.
    for (const CMemoryShape shape : {CMemoryShape{4, 1}, CMemoryShape{8, 8}, CMemoryShape{5, 12},
                                     CMemoryShape{13, 64}, CMemoryShape{3, 33}}) {
        Words words(shape.WordCount());
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Runs and zeros as well as noise, to meet N*value and the left-out zero lines.
            const std::uint64_t mask =
                shape.dataBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << shape.dataBits) - 1;
            // Of seven words in a row, three are 0, two have all their bits set and two are
            // random. The mask keeps them within the width; 64 bits get their own branch because
            // shifting a 64-bit value by 64 is undefined.
            words[i] = i % 7 < 3 ? 0 : i % 7 < 5 ? mask : random() & mask;
        }
        for (MemoryFileKind kind :
             {MemoryFileKind::HEX_WORDS, MemoryFileKind::INTEL_HEX, MemoryFileKind::BINARY}) {
            const std::string text = WriteMemoryWords(words, kind, shape);
            EXPECT_EQ(Read(text, kind, shape, nullptr), words)
                << static_cast<int>(kind) << " " << shape.addressBits << "x" << shape.dataBits;
        }
    }
    // The two zeros at the end are not written, since words a file does not name read back as 0.
    EXPECT_EQ(WriteMemoryWords({1, 1, 1, 1, 2, 0, 0}, MemoryFileKind::HEX_WORDS, {3, 8}),
              "4*1 2\n");
}

TEST(MemoryWords, ContentsEndAtTheLastWordGivenWhateverTheMemorysSize) {
    struct Case {
        std::string_view text;
        MemoryFileKind kind;
        std::size_t size;
        std::uint64_t last;  // the last word held
    };
    // Zeros after the last other word are not held, so "0 0" gives size 0. In the Intel HEX case
    // the first record sets the upper address half to 1, so the 9 lands at 0x10000 and the size is
    // one more.
    const Case cases[] = {
        {"1 2 0 0", MemoryFileKind::HEX_WORDS, 2, 2},
        {"1000*0 7", MemoryFileKind::HEX_WORDS, 1001, 7},
        {"0 0\n", MemoryFileKind::HEX_WORDS, 0, 0},
        {":020000040001F9\n:0100000009F6\n:00000001FF\n", MemoryFileKind::INTEL_HEX, 0x10001, 9},
        {std::string_view("\0\x03\0", 3), MemoryFileKind::BINARY, 2, 3},
    };
    for (const Case& c : cases) {
        Words words{42};
        std::string error;
        ASSERT_TRUE(ReadMemoryContents(c.text, c.kind, {24, 8}, words, error)) << error;
        EXPECT_EQ(words.size(), c.size) << c.text;
        if (!words.empty()) {
            EXPECT_EQ(words.back(), c.last) << c.text;
        }
    }
    Words words{42};
    std::string error;
    EXPECT_FALSE(ReadMemoryContents("1 zz", MemoryFileKind::HEX_WORDS, {24, 8}, words, error));
    EXPECT_EQ(words, Words{42});
    EXPECT_EQ(error, "Zeile 1: 'zz' ist kein Hexwert");
}

// A line of a few bytes can ask for 2^24 words: they are held only where the memory is there,
// and a long run of zeros costs no time.
TEST(MemoryWords, LargeContentsNeedTheRoomTheyTake) {
    struct Case {
        std::string_view text;
        MemoryFileKind kind;
        std::size_t roomBytes;
        const char* error;  // null: read
    };
    const std::size_t kMiB = std::size_t{1} << 20;
    // 2^24 words of 8 bytes take 128 MiB, which 64 MiB cannot hold and 512 MiB can. The count
    // 18446744073709551615 is 2^64 - 1: added to address 4 it would wrap to 3, yet must be
    // reported as outside. The last case addresses byte 0x07FFFFF8, which divided by 8 is word
    // 0xFFFFFF, the last one.
    const Case cases[] = {
        {"16777215*0 1", MemoryFileKind::HEX_WORDS, 64 * kMiB,
         "Zeile 1: Für 16777216 Wörter reicht der Arbeitsspeicher nicht"},
        {"16777215*0 1", MemoryFileKind::HEX_WORDS, 512 * kMiB, nullptr},
        {"1\n3*0 18446744073709551615*0", MemoryFileKind::HEX_WORDS, 0,
         "Zeile 2: Adresse 0x1000000 liegt außerhalb des Speichers (16777216 Wörter)"},
        {"16777215*0 0 5", MemoryFileKind::HEX_WORDS, 0,
         "Zeile 1: Adresse 0x1000000 liegt außerhalb des Speichers (16777216 Wörter)"},
        {"1048576*1", MemoryFileKind::HEX_WORDS, 0, nullptr},
        {":0200000407FFF4\n:01FFF80009FF\n", MemoryFileKind::INTEL_HEX, 64 * kMiB,
         "Zeile 2: Für 16777216 Wörter reicht der Arbeitsspeicher nicht"},
    };
    for (const Case& c : cases) {
        Words words{42};
        std::string error;
        const bool ok = ReadMemoryContents(c.text, c.kind, {24, 64}, words, error, c.roomBytes);
        EXPECT_EQ(ok, c.error == nullptr) << c.text << ": " << error;
        if (c.error != nullptr) {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(words, Words{42});
        }
    }
}

TEST(MemoryWords, TheKindIsGuessedFromTheNameThenTheText) {
    // The ending decides here in capitals too, against a text that starts like Intel HEX. For .hex
    // the first character after blanks and line feeds decides: a colon means records.
    EXPECT_EQ(GuessMemoryFileKind("prog.BIN", ":00"), MemoryFileKind::BINARY);
    EXPECT_EQ(GuessMemoryFileKind("prog.hex", "\n :10000000"), MemoryFileKind::INTEL_HEX);
    EXPECT_EQ(GuessMemoryFileKind("prog.hex", "0 1 2"), MemoryFileKind::HEX_WORDS);
}

}  // namespace
