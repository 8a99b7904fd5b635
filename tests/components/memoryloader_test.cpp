/*
 * Loads memory files from a temporary folder into a ROM and checks the words, the messages and the
 * choice of path. AddRom builds a fresh circuit whose ROM names the file and asks to be loaded at
 * start; LoadMemoriesAtStart then fills it and returns one message per failure, so an empty list
 * means success. Old contents are placed in the ROM first, which shows whether a load replaced
 * them or left them alone.
 */
#include "components/memoryloader.h"

#include "components/complexcomponent.h"
#include "components/librarydevice.h"
#include "tests/tempfoldertest.h"

namespace {

using Words = std::vector<std::uint64_t>;

class MemoryLoader : public TempFolderTest {
protected:
    // A circuit holding a ROM of 16 words of 8 bits, inside an IC, that loads `file` at start.
    CLibraryDevice* AddRom(const std::string& file, const Words& words) {
        // Replaces the circuit of an earlier call, so a ROM pointer obtained before must not be
        // used after calling AddRom again.
        root = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(0, 0), "Schaltung");
        // The extra level means the ROM is not a direct child of the root, so the search for
        // memories has to descend.
        auto* ic = new CComplexComponent(root.get(), CComponentFrame(0, 0), "IC");
        root->AddChild(ic);
        CLibrarySettings settings;
        settings.width = 8;
        settings.file = file;
        settings.loadAtStart = true;
        // The id "#7" is what the messages show as "ROM 7".
        auto* rom = new CLibraryDevice(ic, CComponentFrame(0, 0), "#7", LIB_ROM, settings);
        rom->m_state.memory = words;
        ic->AddChild(rom);
        return rom;
    }

    // Keeps the circuit alive as long as the test uses the pointer returned by AddRom.
    std::unique_ptr<CComplexComponent> root;
};

TEST_F(MemoryLoader, EachFormIsLoadedFromTheCircuitsFolder) {
    struct Case {
        const char* name;
        std::string bytes;
        Words words;
    };
    // In the .ihx record the bytes 03 00 00 00 01 02 0F add up to 0x15, and the checksum EB brings
    // the sum to 0x100. The binary case passes its length of 4 because a zero byte would otherwise
    // end the string early.
    const Case cases[] = {
        {"prog.hex", "# Programm\n1 2\n3*FF\n", {1, 2, 0xFF, 0xFF, 0xFF}},
        {"prog.ihx", ":0300000001020FEB\n:00000001FF\n", {1, 2, 0x0F}},
        {"prog.bin", std::string("\x07\x00\x09\x00", 4), {7, 0, 9}},
        {"Unterordner/daten.hex", "0 0 5", {0, 0, 5}},
    };
    std::filesystem::create_directories(dir / "Unterordner");
    for (const Case& c : cases) {
        WriteBytes(dir / c.name, c.bytes);
        CLibraryDevice* rom = AddRom(c.name, {0x42});
        ASSERT_TRUE(HasMemoriesToLoad(root.get()));
        EXPECT_EQ(LoadMemoriesAtStart(root.get(), dir), std::vector<std::string>()) << c.name;
        EXPECT_EQ(rom->m_state.memory, c.words) << c.name;
    }
}

TEST_F(MemoryLoader, AMissingOrMalformedFileIsNamedWithItsLineAndTheWordsStay) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no such file
        const char* message;
    };
    const Case cases[] = {
        {"fehlt.hex", nullptr, "Speicher ROM 7: Datei \"fehlt.hex\" nicht gefunden."},
        {"Ordner", nullptr, "Speicher ROM 7: Datei \"Ordner\" ist ein Verzeichnis."},
        {"kaputt.hex", "1 2\n\n3 zz\n",
         "Speicher ROM 7: Datei \"kaputt.hex\", Zeile 3: 'zz' ist kein Hexwert."},
        {"breit.hex", "100",
         "Speicher ROM 7: Datei \"breit.hex\", Zeile 1: Wert 0x100 ist breiter als 8 Bit."},
        {"summe.hex", ":0100000001FF\n",
         "Speicher ROM 7: Datei \"summe.hex\", Zeile 1: Prüfsumme falsch."},
        {"gross.bin", "01234567890123456",
         "Speicher ROM 7: Datei \"gross.bin\": Die Datei ist größer als der Speicher (16 Bytes)."},
    };
    std::filesystem::create_directories(dir / "Ordner");
    for (const Case& c : cases) {
        if (c.bytes != nullptr)
            WriteBytes(dir / c.name, c.bytes);
        CLibraryDevice* rom = AddRom(c.name, {1, 2, 3});
        EXPECT_EQ(LoadMemoriesAtStart(root.get(), dir), std::vector<std::string>{c.message});
        // A failed load must not leave half a result: kaputt.hex has good values before the bad
        // one, and still the old words remain.
        EXPECT_EQ(rom->m_state.memory, (Words{1, 2, 3})) << c.name;
    }
}

TEST_F(MemoryLoader, OnlyMemoriesWithTheFlagAndAFileLoad) {
    WriteBytes(dir / "prog.hex", "9");
    CLibraryDevice* rom = AddRom("prog.hex", {1});
    CLibrarySettings settings = rom->GetSettings();
    // The file exists and its name stays set, so the cleared flag is the only thing that keeps the
    // 9 from being loaded.
    settings.loadAtStart = false;
    rom->SetSettings(settings);
    EXPECT_FALSE(HasMemoriesToLoad(root.get()));
    EXPECT_TRUE(LoadMemoriesAtStart(root.get(), dir).empty());
    EXPECT_EQ(rom->m_state.memory, Words{1});
    // A name without a folder is taken from the working folder.
    EXPECT_EQ(MemoryFilePath(*rom, {}), std::filesystem::path("prog.hex"));
    EXPECT_EQ(MemoryFilePath(*rom, dir), dir / "prog.hex");
    // A backslash in the stored name has to separate folders on any platform, so the result is
    // compared with a path built from its parts.
    settings.file = "Daten\\prog.hex";
    rom->SetSettings(settings);
    EXPECT_EQ(MemoryFilePath(*rom, dir), dir / "Daten" / "prog.hex");
}

}  // namespace
