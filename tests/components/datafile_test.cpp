/*
 * Checks the text form of a storing device's cells in three ways: written from a device, loaded
 * into one, and passed through a file on disk. DataFileText does double duty, since it is also how
 * the tests look at the cells after a load. Loads start from cells filled with 1, because a failed
 * load keeps what it had already read and leaves the other cells as they were. The disk test adds
 * the line ends and the failure results of saving and reading.
 */
#include "components/datafile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "components/sequentialdevice.h"
#include "sim/level.h"
#include "tests/editor/testfilepath.h"

namespace {

std::unique_ptr<CSequentialDevice> MakeDevice(int kind) {
    return std::make_unique<CSequentialDevice>(nullptr, CComponentFrame(0, 0), "X", kind);
}

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

TEST(DataFileText, AllZeroRamGivesTheHeaderAndSixteenLinesOfZeros) {
    auto ram = MakeDevice(SEQ_RAM);
    EXPECT_EQ(DataFileText(*ram), "RAM\n" + Repeat("0000\n", 16));
}

TEST(DataFileText, RamLinesHoldOneAddressWithBitZeroFirst) {
    auto ram = MakeDevice(SEQ_RAM);
    // The first index is the bit and the second the address. Cell [0][1] is therefore the first
    // character of the line for address 1, and [3][15] the last character of the final line.
    ram->m_ramCells[0][1] = LEVEL_HIGH;
    ram->m_ramCells[3][15] = LEVEL_HIGH;
    EXPECT_EQ(DataFileText(*ram), "RAM\n0000\n1000\n" + Repeat("0000\n", 13) + "0001\n");
}

TEST(DataFileText, ShiftRegisterRowsAreWrittenStageByStage) {
    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    // The table is indexed by stage and then row, while each text line holds one row across the
    // stages. Row 0 collects 1, 1, 0, 0 and becomes "1100"; row 1 becomes "0011".
    const int rows[SHIFT_STAGES][SHIFT_ROWS] = {{1, 0}, {1, 0}, {0, 1}, {0, 1}};
    for (int s = 0; s < SHIFT_STAGES; ++s) {
        for (int r = 0; r < SHIFT_ROWS; ++r) shift->m_shiftCells[s][r] = rows[s][r];
    }
    EXPECT_EQ(DataFileText(*shift), "Schieberegister\n1100\n0011\n");
}

TEST(DataFileText, AnUndefinedCellWritesNothingAndTheLoadStopsThere) {
    auto ram = MakeDevice(SEQ_RAM);
    // This is bit 2 of address 5. Its character is left out with no placeholder, so that line
    // shrinks to "000", made of bits 0, 1 and 3.
    ram->m_ramCells[2][5] = LEVEL_UNDEFINED;
    const std::string text = DataFileText(*ram);
    EXPECT_EQ(text, "RAM\n" + Repeat("0000\n", 5) + "000\n" + Repeat("0000\n", 10));

    auto other = MakeDevice(SEQ_RAM);
    // With ones everywhere, the 23 zeros that are read (five lines of four and three more) stand
    // out from the cells the load never reached.
    FillCells(*other, LEVEL_HIGH);
    EXPECT_EQ(ReadDataFileText(*other, text),
              "Fehler in der Datei. \"1\" oder \"0\" erwartet.\n\"\" gefunden.");
    // Addresses 0 to 4 and the first three bits of address 5 were read.
    EXPECT_EQ(DataFileText(*other),
              "RAM\n" + Repeat("0000\n", 5) + "0001\n" + Repeat("1111\n", 10));
}

// Each load starts from cells that are all 1, so the result shows what was read.
struct LoadCase {
    const char* name;
    int kind;
    std::string text;
    // No value means the load succeeded; otherwise this is the exact message.
    std::optional<std::string> message;
    // Compared after failed loads too, because cells read before the error keep their new values.
    std::string contentsAfter;
};

// Builds the message for an unexpected character. An empty argument stands for a line or a text
// that ended too early.
std::string Found(const std::string& c) {
    return "Fehler in der Datei. \"1\" oder \"0\" erwartet.\n\"" + c + "\" gefunden.";
}

TEST(DataFileLoad, Cases) {
    const std::string ones = "RAM\n" + Repeat("1111\n", 16);
    // The header has to match exactly, and a rejected header leaves all cells at 1. In "01x1" bits
    // 0 and 1 are stored before the x stops the load, so bits 2 and 3 keep their 1 and the line
    // reads back as "0111".
    const LoadCase cases[] = {
        {"complete RAM file", SEQ_RAM, "RAM\n" + Repeat("0101\n", 16), std::nullopt,
         "RAM\n" + Repeat("0101\n", 16)},
        {"blank after the header", SEQ_RAM, "RAM \n" + Repeat("0000\n", 16),
         "Format nicht erkannt.", ones},
        {"other kind's header", SEQ_RAM, "Schieberegister\n0000\n0000\n", "Format nicht erkannt.",
         ones},
        {"empty file", SEQ_RAM, "", "Format nicht erkannt.", ones},
        {"01x1 in the first line", SEQ_RAM, "RAM\n01x1\n" + Repeat("0000\n", 15), Found("x"),
         "RAM\n0111\n" + Repeat("1111\n", 15)},
        {"only ten data lines", SEQ_RAM, "RAM\n" + Repeat("0000\n", 10), Found(""),
         "RAM\n" + Repeat("0000\n", 10) + Repeat("1111\n", 6)},
        {"characters after the fourth are ignored", SEQ_RAM, "RAM\n" + Repeat("0000xyz\n", 16),
         std::nullopt, "RAM\n" + Repeat("0000\n", 16)},
        {"last line without line end", SEQ_RAM, "RAM\n" + Repeat("0000\n", 15) + "0010",
         std::nullopt, "RAM\n" + Repeat("0000\n", 15) + "0010\n"},
        {"empty data line", SEQ_RAM, "RAM\n\n" + Repeat("0000\n", 15), Found(""), ones},
        {"shift register", SEQ_SHIFT_REGISTER, "Schieberegister\n1100\n0011\n", std::nullopt,
         "Schieberegister\n1100\n0011\n"},
        {"shift register missing its second row", SEQ_SHIFT_REGISTER, "Schieberegister\n0000\n",
         Found(""), "Schieberegister\n0000\n1111\n"},
        {"shift register with a RAM header", SEQ_SHIFT_REGISTER, "RAM\n0000\n0000\n",
         "Format nicht erkannt.", "Schieberegister\n1111\n1111\n"},
    };
    for (const LoadCase& c : cases) {
        auto device = MakeDevice(c.kind);
        FillCells(*device, LEVEL_HIGH);
        EXPECT_EQ(ReadDataFileText(*device, c.text), c.message) << c.name;
        EXPECT_EQ(DataFileText(*device), c.contentsAfter) << c.name;
    }
}

TEST(DataFileLoad, FillTouchesOnlyTheCellsOfTheDevicesKind) {
    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    FillCells(*shift, LEVEL_HIGH);
    EXPECT_EQ(DataFileText(*shift), "Schieberegister\n1111\n1111\n");
    // A device has both cell arrays whatever its kind, so the unused RAM array can be checked
    // here.
    EXPECT_EQ(shift->m_ramCells[0][0], LEVEL_LOW);
}

TEST(DataFileOnDisk, LinesEndInCrLfAndReadBack) {
    const std::filesystem::path path = TestFilePath(".txt");
    auto shift = MakeDevice(SEQ_SHIFT_REGISTER);
    shift->m_shiftCells[0][0] = LEVEL_HIGH;
    ASSERT_TRUE(SaveDataFile(*shift, path));
    // Binary mode keeps the carriage returns, which text mode on Windows would drop.
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "Schieberegister\r\n1000\r\n0000\r\n");

    auto loaded = MakeDevice(SEQ_SHIFT_REGISTER);
    std::optional<std::string> text = ReadDataFile(path);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(ReadDataFileText(*loaded, *text), std::nullopt);
    EXPECT_EQ(loaded->m_shiftCells[0][0], LEVEL_HIGH);
    std::filesystem::remove(path);

    // The file has just been removed, so this read must give no value rather than an empty text.
    // The save below must fail because its directory does not exist and is not created.
    EXPECT_FALSE(ReadDataFile(path).has_value());
    EXPECT_FALSE(SaveDataFile(*shift, path.parent_path() / "no-such-dir" / "x.txt"));
}

}  // namespace
