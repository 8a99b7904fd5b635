/*
 * Checks that each start of the simulation fills a ROM from a file beside the circuit, and that a
 * missing or malformed file gives a message and leaves the words alone. The fixture sets up a
 * temporary folder, a document path in it and the ROM; the tests then write the file and switch
 * the simulation on and off.
 */
#include <filesystem>
#include <fstream>
#include <random>

#include "components/librarydevice.h"
#include "editor/timelinerecorder.h"
#include "model/commandids.h"
#include "tests/editor/viewfixture.h"

namespace {

// A circuit saved in a folder of its own, holding one ROM that loads "prog.hex" at every start.
class MemoryLoadTest : public ViewFixture<> {
protected:
    MemoryLoadTest()
        : dir(std::filesystem::temp_directory_path() /
              ("quarn-memload-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(dir);
        // Only the folder of this path matters: the ROM's relative file name is looked up in it.
        view.GetTimeline()->SetDocumentPath([this] { return dir / "Rechner.tvx"; });
        CLibrarySettings settings;
        settings.width = 8;
        settings.file = "prog.hex";
        settings.loadAtStart = true;
        rom = new CLibraryDevice(Level(), CComponentFrame(0, 0), "ROM1", LIB_ROM, settings);
        rom->m_pFrame->name = "ROM1";
        Level()->AddChild(rom);
    }
    ~MemoryLoadTest() override {
        std::error_code error;
        // The error_code form does not throw on a failed removal, which matters in a destructor.
        std::filesystem::remove_all(dir, error);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // simulation starts.
    void WriteProgram(const std::string& text) { std::ofstream(dir / "prog.hex") << text; }
    void RunOnce() {
        // The same command starts the simulation and then stops it.
        view.OnCommand(ID_SIMULATE);
        view.OnCommand(ID_SIMULATE);
    }

    std::filesystem::path dir;
    CLibraryDevice* rom = nullptr;
};

TEST_F(MemoryLoadTest, EveryStartLoadsTheFileBesideTheCircuit) {
    WriteProgram("1 2 3");
    RunOnce();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(rom->m_state.memory, (std::vector<std::uint64_t>{1, 2, 3}));
    // Both the words and the file change between the runs, so {4} can come only from a second
    // read.
    rom->m_state.memory = {9};
    WriteProgram("4");
    RunOnce();
    EXPECT_EQ(rom->m_state.memory, (std::vector<std::uint64_t>{4}));
}

TEST_F(MemoryLoadTest, AMissingOrMalformedFileIsShownAndTheContentsStay) {
    struct Case {
        const char* text;  // null: no file
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "Speicher ROM1: Datei \"prog.hex\" nicht gefunden."},
        {"1\n2\n3 4 zz", "Speicher ROM1: Datei \"prog.hex\", Zeile 3: 'zz' ist kein Hexwert."},
    };
    for (const Case& c : cases) {
        // Removed before each case, so the one with null text really starts without a file.
        std::filesystem::remove(dir / "prog.hex");
        if (c.text != nullptr)
            WriteProgram(c.text);
        window.messages.clear();
        // The words before 'zz' are valid, yet {7, 7} must remain: a bad file is not loaded in
        // part.
        rom->m_state.memory = {7, 7};
        view.OnCommand(ID_SIMULATE);
        EXPECT_EQ(window.messages, std::vector<std::string>{c.message});
        EXPECT_NE(view.GetSimulator(), nullptr) << "the simulation runs all the same";
        view.OnCommand(ID_SIMULATE);
        EXPECT_EQ(rom->m_state.memory, (std::vector<std::uint64_t>{7, 7}));
    }
}

}  // namespace
