/*
 * Drives a document through new, open, save, pack and undo, with a temporary directory, a settings
 * store in memory and a user interface that only records its calls. Circuits are built from
 * recorded edit actions or written as file bytes, and the tests then compare the tree, the bytes
 * on disk and the collected messages. A refused or cancelled open must leave tree, history and
 * modified flag alone, and a failed save must keep the old file and the modified flag. German
 * messages are compared byte for byte in a single-byte code page, hence the hexadecimal escapes.
 */
#include "document/tavexdoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "document/documentui.h"
#include "document/editaction.h"
#include "fileformat/ansipath.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "model/xmlwriter.h"
#include "settings/memorysettingsstore.h"
#include "sim/simulator.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

namespace {

// Shows nothing and keeps what it is told. The wait cursor is a depth and not a count of calls, so
// 0 after an operation means that each begin had its end.
class FakeDocumentUi : public CDocumentUi {
public:
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowReadErrors(const std::string& text) override { errors.push_back(text); }
    void ShowFileReadErrors(const std::string& text, const std::string& file) override {
        errors.push_back(text);
        errorFiles.push_back(file);
    }
    void UpdateAllViews() override { ++updates; }
    // The call is stored before the answer is worked out, so the size already includes it. With
    // cancelAtCall at 2 the first call gives 1 < 2 and goes on, the second gives 2 < 2 and
    // cancels.
    bool ReadProgress(std::uintmax_t done, std::uintmax_t size) override {
        progress.emplace_back(done, size);
        return progress.size() < cancelAtCall;
    }
    void EndReadProgress() override { ++progressEnds; }

    std::vector<std::pair<std::uintmax_t, std::uintmax_t>> progress;
    std::size_t cancelAtCall = SIZE_MAX;  // the call of ReadProgress that cancels
    int progressEnds = 0;
    int waitDepth = 0;
    int updates = 0;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> errorFiles;
};

// Binary mode keeps the carriage returns that the tests compare. A file that cannot be opened
// gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed before the function returns and the
// document can read the file at once.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The exact text saved for a circuit without components. It is compared whole, so line ends and
// indentation count too.
const char EMPTY_DOCUMENT[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<!DOCTYPE tavex>\r\n"
    " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
    "id=\"Schaltung\">\r\n"
    "  <ports>\r\n"
    "  </ports>\r\n"
    " </component>\r\n";

class TavexDocTest : public ::testing::Test {
protected:
    // A random number and the fixture's address make the directory name, so test processes running
    // side by side do not share files.
    TavexDocTest() {
        dir = fs::temp_directory_path() /
              ("quarn-doc-" + std::to_string(std::random_device{}()) + "-" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(dir);
    }
    // One test takes the write permission from the directory, and without giving it back the files
    // inside could not be removed. The overloads with an error code keep the destructor from
    // throwing.
    ~TavexDocTest() override {
        std::error_code error;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(dir, error);
    }

    // The component is read from the action after recording, so this counts on the document
    // keeping the action alive.
    CComponent* Record(CEditAction* action) {
        doc.Record(action);
        doc.SetModifiedFlag();
        return action->m_pComponent;
    }

    // Two pins, a gate and wires between them, packed into an IC that sits in the circuit.
    void DrawPackedCircuit() {
        CComponent* in = Record(CEditAction::InsertDevice(DEVICE_INPUT_PIN, {0, 0}));
        // The pin's name turns up again as the name of the IC's input port, which the reopening
        // test looks for.
        in->SetName("A");
        Record(CEditAction::InsertGate(GATE_NOT, {100, 0}));
        CComponent* out = Record(CEditAction::InsertDevice(DEVICE_OUTPUT_PIN, {200, 0}));
        out->SetName("Q");
        Record(CEditAction::NewWire({40, 10}, {90, 10}));
        RebuildConnections(doc.GetCurrentLevel());
        doc.PackIc();
        // Inserted after packing, so it lies beside the IC as child 1 of the root and the IC stays
        // child 0.
        Record(CEditAction::InsertDevice(DEVICE_SWITCH, {0, 200}));
        RebuildConnections(doc.GetCurrentLevel());
    }

    // The cast is unchecked: call this only once DrawPackedCircuit has made the IC the root's
    // first child. On an empty root at() throws.
    CComplexComponent* OnlyIc() {
        return static_cast<CComplexComponent*>(doc.GetRoot()->m_children.at(0));
    }

    fs::path dir;
    CMemorySettingsStore store;
    FakeDocumentUi ui;
    // Declared after the store and the interface it points to. Members are destroyed in reverse
    // order, so both outlive the document.
    CTavexDoc doc{&store, &ui};
};

TEST_F(TavexDocTest, SavingRightAfterNewWritesTheEmptyDocumentAndClearsModified) {
    Record(CEditAction::InsertGate(GATE_AND, {10, 10}));
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
    // Raised by hand, so that the check below shows the save clearing it.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "neu.tvx"));
    EXPECT_EQ(ReadBytes(dir / "neu.tvx"), EMPTY_DOCUMENT);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ui.waitDepth, 0);
}

TEST_F(TavexDocTest, OpeningASavedDocumentAndSavingItAgainGivesTheSameText) {
    DrawPackedCircuit();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "a.tvx"));

    CTavexDoc other(&store, &ui);
    // Set before opening, so the check below shows that opening clears the flag and not just that
    // it was never set.
    other.SetModifiedFlag();
    ASSERT_TRUE(other.OnOpenDocument(dir / "a.tvx"));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(other.IsModified());
    EXPECT_EQ(other.GetCurrentLevel(), other.GetRoot());
    ASSERT_TRUE(other.OnSaveDocument(dir / "b.tvx"));
    // Equal bytes mean that reading lost or changed nothing that writing puts out.
    EXPECT_EQ(ReadBytes(dir / "b.tvx"), ReadBytes(dir / "a.tvx"));

    // The pins' links to their IC's ports were resolved after reading.
    auto* ic = static_cast<CComplexComponent*>(other.GetRoot()->m_children.at(0));
    ASSERT_EQ(ic->m_inputs.size(), 1u);
    EXPECT_EQ(ic->m_inputs[0]->m_strName, "A");
}

TEST_F(TavexDocTest, OpeningAFileThatIsNoCircuitIsReportedByNameAndKeepsTheOpenDocument) {
    Record(CEditAction::InsertGate(GATE_AND, {10, 10}));
    CComplexComponent* root = doc.GetRoot();
    // The file begins like a saved circuit but goes on with another root, so it is refused for its
    // content.
    WriteBytes(dir / "notes.tvx", "<?xml version=\"1.0\"?>\r\n<html>\r\n");
    EXPECT_FALSE(doc.OnOpenDocument(dir / "notes.tvx"));
    EXPECT_EQ(doc.GetRoot(), root);
    EXPECT_EQ(root->m_children.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetHistory()->CanUndo());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("notes.tvx\" enth\xE4lt keine Quarn-Schaltung."),
              std::string::npos);
    // Read errors belong to circuits that do open; a refused file gives a plain message instead.
    EXPECT_TRUE(ui.errors.empty());
}

// A saved document of a few pieces of reading: enough gates for more than 2 MiB of text.
// Written straight from a tree: recording 8 000 inserts would relink the level each time.
fs::path SaveLargeDocument(const fs::path& path) {
    CComplexComponent root(nullptr, CComponentFrame(), "Schaltung");
    for (int i = 0; i < 8000; ++i) {
        // The gates stand in rows of 100, spaced by 50: gate 250 goes to x = 50 * 50 = 2500 and y
        // = 2 * 50 = 100.
        root.AddChild(
            new CGate(&root, CComponentFrame((i % 100) * 50, i / 100 * 50), "X", GATE_AND));
    }
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a path.
    EXPECT_TRUE(WriteTextFile(path.string(), DocumentToXml(&root)));
    EXPECT_GT(fs::file_size(path), std::uintmax_t{2} << 20);
    return path;
}

TEST_F(TavexDocTest, PackingIsOfferedExactlyWhileTheLevelHoldsAnInputAndAnOutputPin) {
    // The answer is kept between changes: every change, undo, redo and level must renew it.
    struct Step {
        const char* what;
        std::function<void()> run;
        bool canPack;
    };
    // The steps run in order on one document, each starting from what the last one left: "undone"
    // takes away the output pin just added and "redone" puts it back.
    const Step steps[] = {
        {"a new circuit", [] {}, false},
        {"an input pin",
         [this] {
             Record(CEditAction::InsertDevice(DEVICE_INPUT_PIN, {0, 0}));
         },
         false},
        {"an output pin",
         [this] {
             Record(CEditAction::InsertDevice(DEVICE_OUTPUT_PIN, {200, 0}));
         },
         true},
        {"undone", [this] { doc.Undo(); }, false},
        {"redone", [this] { doc.Redo(); }, true},
        {"packed", [this] { doc.PackIc(); }, false},
        {"inside the IC", [this] { doc.StepInto(OnlyIc()); }, false},
        {"out again", [this] { doc.LeaveIc(); }, false},
        {"a new document", [this] { doc.OnNewDocument(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(doc.CanPackIc(), step.canPack);
        // Asked a second time because the first call may work the answer out and the second may
        // return the kept one; both have to agree.
        EXPECT_EQ(doc.CanPackIc(), step.canPack);
    }
}

TEST_F(TavexDocTest, OpeningALargeFileReportsItsProgressUpToTheWholeSize) {
    const fs::path path = SaveLargeDocument(dir / "gross.tvx");
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetRoot()->m_children.size(), 8000u);
    ASSERT_GE(ui.progress.size(), 3u);
    // Every report carries the full file size as its total, and the amount done must grow
    // strictly, so a repeated report fails as well.
    for (std::size_t i = 0; i < ui.progress.size(); ++i) {
        EXPECT_EQ(ui.progress[i].second, fs::file_size(path));
        if (i > 0) {
            EXPECT_GT(ui.progress[i].first, ui.progress[i - 1].first);
        }
    }
    EXPECT_EQ(ui.progress.back().first, fs::file_size(path));
    // The end is told once for the whole opening, not once for each piece.
    EXPECT_EQ(ui.progressEnds, 1);
}

TEST_F(TavexDocTest, CancellingAnOpeningKeepsTheOpenDocumentAsItWasWithoutAMessage) {
    const fs::path path = SaveLargeDocument(dir / "gross.tvx");
    Record(CEditAction::InsertGate(GATE_AND, {10, 10}));
    CComplexComponent* root = doc.GetRoot();
    // The first report lets the reading go on and the second stops it, so the opening breaks off
    // midway with part of the file already read.
    ui.cancelAtCall = 2;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    // Exactly two: after the refusal no further progress is reported.
    EXPECT_EQ(ui.progress.size(), 2u);
    EXPECT_EQ(doc.GetRoot(), root);
    EXPECT_EQ(root->m_children.size(), 1u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetHistory()->CanUndo());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
    // A cancelled opening must still end its progress report and its wait cursor.
    EXPECT_EQ(ui.progressEnds, 1);
    EXPECT_EQ(ui.waitDepth, 0);

    // The same file opens whole when it is not cancelled.
    ui.cancelAtCall = SIZE_MAX;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetRoot()->m_children.size(), 8000u);
}

TEST_F(TavexDocTest, OpeningAMissingFileIsReportedAndKeepsTheOpenDocument) {
    CComplexComponent* root = doc.GetRoot();
    EXPECT_FALSE(doc.OnOpenDocument(dir / "fehlt.tvx"));
    EXPECT_EQ(doc.GetRoot(), root);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("fehlt.tvx"), std::string::npos);
}

TEST_F(TavexDocTest, ADamagedCircuitOpensAsFarAsItGoesAndShowsTheErrors) {
    // Only the status of the outer component is unknown; the gate inside it is well formed and has
    // to be read all the same.
    WriteBytes(dir / "damaged.tvx",
               "<?xml version=\"1.0\"?>\r\n<!DOCTYPE tavex>\r\n"
               " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"bogus\" "
               "id=\"Schaltung\">\r\n"
               "  <component type=\"and\" position=\"10,20\" size=\"30,30\" status=\"compact\" "
               "id=\"#0\">\r\n  </component>\r\n </component>\r\n");
    ASSERT_TRUE(doc.OnOpenDocument(dir / "damaged.tvx"));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("nicht erkanner Status"), std::string::npos);
    // The interface gets the file name in the message code page, not as a path.
    EXPECT_EQ(ui.errorFiles, std::vector<std::string>{PathToAnsi(dir / "damaged.tvx")});
    EXPECT_EQ(doc.GetRoot()->m_children.size(), 1u);
    // The unknown status falls back to visible and does not stop the reading.
    EXPECT_EQ(doc.GetRoot()->GetStatus(), STATUS_VISIBLE);
    EXPECT_TRUE(doc.HadReadErrors());
    // The mark for read errors belongs to the opened file, so a new document must drop it.
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.HadReadErrors());
}

TEST_F(TavexDocTest, SavingInsideAnIcWritesTheWholeDocument) {
    DrawPackedCircuit();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "top.tvx"));
    doc.StepInto(OnlyIc());
    // Without this the test could pass while the document still stood at the root.
    ASSERT_NE(doc.GetCurrentLevel(), doc.GetRoot());
    ASSERT_TRUE(doc.OnSaveDocument(dir / "inside.tvx"));
    const std::string inside = ReadBytes(dir / "inside.tvx");
    EXPECT_NE(inside.find("id=\"Schaltung\""), std::string::npos);
    // The switch lies outside the IC and the input pin inside it, so finding both shows that the
    // save started at the root and not at the current level.
    EXPECT_NE(inside.find("type=\"switch\""), std::string::npos);
    EXPECT_NE(inside.find("type=\"inputpin\""), std::string::npos);

    // No store and no interface are given: opening has to work without either.
    CTavexDoc reopened(nullptr);
    ASSERT_TRUE(reopened.OnOpenDocument(dir / "inside.tvx"));
    EXPECT_EQ(reopened.GetCurrentLevel(), reopened.GetRoot());
    auto* ic = static_cast<CComplexComponent*>(reopened.GetRoot()->m_children.at(0));
    // The IC reads back as compact although the document stood inside it when it was saved.
    EXPECT_EQ(ic->GetStatus(), STATUS_COMPACT);
}

TEST_F(TavexDocTest, TheGridSwitchSurvivesANewDocumentObjectThroughTheStore) {
    {
        // Each document lives in a block of its own, so the next one can learn the switch only
        // from the store.
        CTavexDoc first(&store);
        EXPECT_FALSE(first.GetGrid());
        first.SetGrid(true);
    }
    EXPECT_EQ(store.QueryDwordValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, GRID_VALUE), 1u);
    {
        CTavexDoc second(&store);
        EXPECT_TRUE(second.GetGrid());
        second.SetGrid(false);
    }
    EXPECT_FALSE(CTavexDoc(&store).GetGrid());
}

TEST_F(TavexDocTest, AGridValueThatIsNoDwordLeavesTheGridOff) {
    // The string "1" must not be taken for the number 1.
    store.SetStringValue(CRootKey::HKEY_LOCAL_MACHINE, GRID_KEY, GRID_VALUE, "1");
    EXPECT_FALSE(CTavexDoc(&store).GetGrid());
}

TEST_F(TavexDocTest, ASaveIntoAVanishedDirectoryIsReportedAndLeavesTheDocumentModified) {
    Record(CEditAction::InsertGate(GATE_AND, {10, 10}));
    const fs::path gone = dir / "gone";
    fs::create_directory(gone);
    // This save succeeds, so the failure of the same path further down comes from the removed
    // directory alone.
    ASSERT_TRUE(doc.OnSaveDocument(gone / "a.tvx"));
    // The successful save cleared the flag, and it has to be up again to show that the failed one
    // leaves it.
    doc.SetModifiedFlag();
    fs::remove_all(gone);

    EXPECT_FALSE(doc.OnSaveDocument(gone / "a.tvx"));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("a.tvx"), std::string::npos);
    EXPECT_NE(ui.messages[0].find("konnte nicht gespeichert werden"), std::string::npos);
}

TEST_F(TavexDocTest, EveryFailedOpenAndSaveNamesTheFileAndTheSystemsReason) {
    fs::create_directory(dir / "ordner");
    // Each message holds what follows the file name. The literals are split after \xF6 because a
    // hexadecimal escape takes in every hexadecimal digit that follows, and the "ff" of the next
    // part would be read as part of it.
    const struct {
        bool save;
        fs::path path;
        const char* message;
    } cases[] = {
        {false, dir / "fehlt.tvx",
         "\" konnte nicht ge\xF6"
         "ffnet werden.\nGrund: Datei nicht gefunden."},
        {false, dir / "ordner",
         "\" konnte nicht ge\xF6"
         "ffnet werden.\nGrund: Das ist ein Ordner."},
        {true, dir / "fehlt" / "a.tvx",
         "\" konnte nicht gespeichert werden.\nGrund: Ordner nicht gefunden."},
        {true, dir / "ordner", "\" konnte nicht gespeichert werden.\nGrund: Das ist ein Ordner."},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that exactly one message per failure can be checked.
        ui.messages.clear();
        EXPECT_FALSE(c.save ? doc.OnSaveDocument(c.path) : doc.OnOpenDocument(c.path));
        ASSERT_EQ(ui.messages.size(), 1u) << c.path;
        EXPECT_EQ(ui.messages[0], "Die Datei \"" + PathToAnsi(c.path) + c.message);
    }
}

TEST_F(TavexDocTest, TheFailureMessageNamesTheFileInTheMessageCodePage) {
    // The directory does not exist, which forces the message. The euro sign takes three bytes in
    // UTF-8 but is the single byte 0x80 in Windows-1252, and Latin-1 has none, so the bytes below
    // tell these encodings apart.
    EXPECT_FALSE(doc.OnSaveDocument(dir / fs::path(u8"Schaltpl\u00e4ne") / u8"\u20ac.tvx"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("Schaltpl\xE4ne"), std::string::npos);
    EXPECT_NE(ui.messages[0].find("\x80.tvx\" konnte nicht gespeichert werden."),
              std::string::npos);
}

TEST_F(TavexDocTest, ASaveIntoAReadOnlyDirectoryLeavesTheOldFileIntact) {
    WriteBytes(dir / "old.tvx", "old contents");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Some users, root for one, can write here despite the permissions. The save would then
        // succeed and the test would say nothing, so it is skipped.
        std::ofstream probe(dir / "probe");
        if (probe) {
            GTEST_SKIP() << "this user may write into read-only directories";
        }
    }
    Record(CEditAction::InsertGate(GATE_AND, {10, 10}));
    EXPECT_FALSE(doc.OnSaveDocument(dir / "old.tvx"));
    EXPECT_EQ(ReadBytes(dir / "old.tvx"), "old contents");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ui.messages.size(), 1u);
}

#ifndef _WIN32
TEST_F(TavexDocTest, AWriteThatBreaksOffLeavesTheOldFileIntactAndNoTemporaryFile) {
    WriteBytes(dir / "old.tvx", "old contents");
    for (int i = 0; i < 20; ++i) {
        Record(CEditAction::InsertGate(GATE_AND, {10 * i, 10}));
    }
    // Writes beyond 64 bytes fail, as on a full disk.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. A process may raise that again up to the hard limit without
    // special rights, so it can be restored below.
    small.rlim_cur = 64;
    // By default this signal ends the process. When it is ignored, the write that goes too far
    // returns an error, which the document can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is only kept here and checked after the limit and the handler are back, because
    // the limit holds for the whole process, including files the test framework may write.
    const bool saved_ok = doc.OnSaveDocument(dir / "old.tvx");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("\nGrund: Die Datei ist zu gro\xDF."), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "old.tvx"), "old contents");
    EXPECT_TRUE(doc.IsModified());
    // Only old.tvx is left; a temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(TavexDocTest, ASaveKeepsTheFilesPermissionsAndALinkKeepsItsTarget) {
    WriteBytes(dir / "real.tvx", "old");
    // Narrower than what a newly created file usually gets, so permissions not carried over would
    // show.
    fs::permissions(dir / "real.tvx", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dir / "real.tvx", dir / "link.tvx");
    ASSERT_TRUE(doc.OnSaveDocument(dir / "link.tvx"));
    // Putting a new file in place of the link's own name would turn the link into a plain file and
    // leave real.tvx with its old text.
    EXPECT_TRUE(fs::is_symlink(dir / "link.tvx"));
    EXPECT_EQ(ReadBytes(dir / "real.tvx"), EMPTY_DOCUMENT);
    EXPECT_EQ(fs::status(dir / "real.tvx").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}
#endif

TEST_F(TavexDocTest, ReplacingTheTreeDropsTheEventsOfEverythingInIt) {
    CSimulator simulator;
    doc.SetBeforeDestroy([&simulator](const std::vector<CComponent*>& doomed) {
        DiscardEventsOf(&simulator, doomed);
    });
    DrawPackedCircuit();
    // Nested one level down, so the list of doomed components must reach below the root's own
    // children.
    simulator.Post({OnlyIc()->m_children.at(1), 1});  // the gate inside the IC
    CComponent* parked = Record(CEditAction::InsertGate(GATE_OR, {300, 300}));
    // The undone gate is no longer in the tree but only in the history, which a new document
    // clears too; its event must go as well.
    doc.Undo();
    simulator.Post({parked, 2});
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(simulator.GetPendingCount(), 0u);

    DrawPackedCircuit();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "c.tvx"));
    // Child 1 of the root is the switch. Opening replaces the tree just as a new document does, so
    // its event must vanish too.
    simulator.Post({doc.GetRoot()->m_children.at(1), 3});
    ASSERT_TRUE(doc.OnOpenDocument(dir / "c.tvx"));
    EXPECT_EQ(simulator.GetPendingCount(), 0u);
    // Runs the simulator on: an event left behind would be delivered to a component that no longer
    // exists.
    for (int i = 0; i < 5; ++i) {
        simulator.Advance();
        simulator.Deliver();
    }
    // The callback refers to the local simulator, which dies before the fixture's document. It is
    // taken off so that destroying the document cannot call it.
    doc.SetBeforeDestroy({});
}

}  // namespace
