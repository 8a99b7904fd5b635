/*
 * Drives the IC commands of the view (pack, save, insert, label, leave) through a fake window and
 * checks the file, the component tree and the undo history they leave behind. Most tests start
 * from an IC that the fixture packs, select it with a click and then send a command. What the file
 * and label dialogs return is scripted in the window, so that has to be set before the command is
 * sent. Files written along the way share one path, which the fixture removes when the test ends.
 */
#include "editor/iccommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "components/iodevice.h"
#include "components/wire.h"
#include "document/editaction.h"
#include "document/edithistory.h"
#include "fileformat/textfile.h"
#include "model/inputport.h"
#include "tests/editor/editcommandsfixture.h"
#include "tests/editor/testfilepath.h"

namespace {

class IcCommands : public EditCommandsTest {
protected:
    IcCommands() : path(TestFilePath(".ic")) {}
    // Removing a file that does not exist is no error, so tests that never save can share this
    // destructor.
    ~IcCommands() override { std::filesystem::remove(path); }

    // A circuit of one input and one output pin packed into an IC named `name`.
    CComplexComponent* PackedIc(const std::string& name) {
        // Packing is enabled only once the circuit has both an input and an output pin, so both
        // are placed before the command.
        Place(ID_INSERT_INPUT_PIN, {100, 100});
        Place(ID_INSERT_OUTPUT_PIN, {200, 100});
        view.OnCommand(ID_IC_PACK);
        // Packing wraps the old root in a new one, so the IC returned here is the former root and
        // now the first child of the level. The cast relies on that.
        auto* ic = static_cast<CComplexComponent*>(Children().at(0));
        // The name is set directly on the component and not through the history, so it adds no
        // undo step.
        ic->SetName(name);
        return ic;
    }
    // Binary mode keeps the carriage returns as they are on disk; a text stream may fold them away
    // on some platforms and spoil the line-end check.
    std::string FileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A failed ASSERT leaves only this helper, not the calling test, and it needs a function that
    // returns void.
    void WriteFile(const std::string& text) const {
        ASSERT_TRUE(WriteTextFile(path.string(), text));
    }

    std::filesystem::path path;
};

TEST_F(IcCommands, SavedIcInsertsAsTheSameIcAtFiftyFifty) {
    CComplexComponent* ic = PackedIc("Zaehler");
    // Packing puts the IC at (50,50). Moving it away first shows that the position found after the
    // insert comes from the insert and not from the file.
    ic->Offset(130, 70);
    SelectByClick(ic);
    window.fileName = path;
    view.OnCommand(ID_IC_SAVE);
    const std::string bytes = FileBytes();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\"?>\r\n<!DOCTYPE tavex>\r\n", 0), 0u);
    EXPECT_NE(bytes.find("id=\"Selection\""), std::string::npos);
    // Visits each line feed in turn and demands a carriage return right before it, so a single
    // bare line feed fails the test.
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        ASSERT_EQ(bytes[i - 1], '\r') << i;
    }

    doc.OnNewDocument();
    view.OnInitialUpdate();
    // The flag is cleared so that the IsModified check further down can be met only by the insert.
    doc.SetModifiedFlag(false);
    view.OnCommand(ID_IC_INSERT);
    ASSERT_EQ(Children().size(), 1u);
    auto* inserted = static_cast<CComplexComponent*>(Children()[0]);
    EXPECT_EQ(inserted->GetCommandId(), ID_IC_LEAVE);
    EXPECT_EQ(inserted->GetName(), "Zaehler");
    EXPECT_EQ(inserted->GetPosition(), (CPoint{50, 50}));
    EXPECT_EQ(inserted->GetStatus(), STATUS_COMPACT);
    EXPECT_EQ(inserted->m_inputs.size(), 1u);
    EXPECT_EQ(inserted->m_outputs.size(), 1u);
    EXPECT_EQ(inserted->m_children.size(), 2u);
    EXPECT_EQ(inserted->m_pParent, Level());
    EXPECT_EQ(Selected(), std::vector<CComponent*>{inserted});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(window.messages.empty());

    // A single undo empties the level again, so the insert is recorded as one step.
    view.OnCommand(ID_UNDO);
    EXPECT_TRUE(Children().empty());
}

// An IC file has the same form as a circuit file: opened as a document, it gives a root whose only
// child is the IC.
TEST_F(IcCommands, SavedIcFileOpensAsADocument) {
    CComplexComponent* ic = PackedIc("IC1");
    SelectByClick(ic);
    window.fileName = path;
    view.OnCommand(ID_IC_SAVE);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetRoot()->m_children.size(), 1u);
    EXPECT_EQ(doc.GetRoot()->m_children[0]->GetName(), "IC1");
}

TEST_F(IcCommands, CancelledFileDialogsDoNothing) {
    CComplexComponent* ic = PackedIc("IC1");
    SelectByClick(ic);
    // An empty fileName is what the fake window returns for a dialog closed without a choice. The
    // one child left is the packed IC, so the insert added nothing.
    window.fileName.reset();
    view.OnCommand(ID_IC_SAVE);
    view.OnCommand(ID_IC_INSERT);
    EXPECT_EQ(Children().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IcCommands, SaveThatCannotWriteSaysSo) {
    CComplexComponent* ic = PackedIc("IC1");
    SelectByClick(ic);
    // The folder does not exist, so the write must fail. Only the end of the message is compared,
    // which leaves the wording before it free.
    window.fileName = path.parent_path() / "quarn-no-such-dir" / "x.ic";
    view.OnCommand(ID_IC_SAVE);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("konnte nicht gespeichert werden.\nGrund: Ordner nicht "
                                      "gefunden."),
              std::string::npos);
}

TEST_F(IcCommands, FileWithoutPrologueInsertsNothingAndShowsNothing) {
    // The component tag alone, without the XML declaration and the DOCTYPE line that a saved file
    // starts with.
    WriteFile("<component type=\"and\" position=\"0,0\" size=\"30,30\" status=\"compact\">\n");
    window.fileName = path;
    view.OnCommand(ID_IC_INSERT);
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_FALSE(doc.GetHistory()->CanUndo());

    // A file that is not there ends the same way as one without a prologue: no child and no
    // message.
    window.fileName = path.parent_path() / "quarn-no-such-file.ic";
    view.OnCommand(ID_IC_INSERT);
    EXPECT_TRUE(Children().empty());
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(IcCommands, ReadErrorsAreShownAndWhatWasReadIsInserted) {
    CComplexComponent* ic = PackedIc("IC1");
    SelectByClick(ic);
    window.fileName = path;
    view.OnCommand(ID_IC_SAVE);
    std::string text;
    ASSERT_TRUE(ReadTextFile(path.string(), text));
    // Cuts the text from its last closing component tag on, so the outermost component is never
    // closed. The reader reports that, yet keeps the parts it had already read.
    WriteFile(text.substr(0, text.rfind("</component>")));

    doc.OnNewDocument();
    view.OnInitialUpdate();
    view.OnCommand(ID_IC_INSERT);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.messages[0].find("Line:"), std::string::npos);
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0]->GetPosition(), (CPoint{50, 50}));
}

// The selection is set by hand for each case, because the mixed one needs an IC and a gate
// together. The gate is placed after packing, so it sits beside the IC in the new root.
TEST_F(IcCommands, IcSaveAndLabelNeedASelectionOfExactlyOneIc) {
    CComplexComponent* ic = PackedIc("IC1");
    CComponent* gate = Place(ID_INSERT_AND, {300, 300});
    struct Case {
        const char* name;
        std::vector<CComponent*> selection;
        bool enabled;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"one gate", {gate}, false},
        {"the IC and a gate", {ic, gate}, false},
        {"the IC", {ic}, true},
    };
    for (const Case& c : cases) {
        view.DropSelection();
        // An empty case stays at the dropped selection; no empty group is made for it.
        if (!c.selection.empty()) {
            auto* group = new CComplexComponent(nullptr, CComponentFrame(0, 0), "Selection");
            for (CComponent* member : c.selection) group->AddChild(member);
            view.SetSelection(group);
        }
        EXPECT_EQ(Enabled(ID_IC_SAVE), c.enabled) << c.name;
        EXPECT_EQ(Enabled(ID_IC_LABEL), c.enabled) << c.name;
    }
    // Insert does not depend on a single kind of selection; here it is checked with the IC of the
    // last case still selected.
    EXPECT_TRUE(Enabled(ID_IC_INSERT));
}

TEST_F(IcCommands, IcLabelRenamesTheSelectedIcUnlessCancelled) {
    CComplexComponent* ic = PackedIc("IC1");
    SelectByClick(ic);
    doc.SetModifiedFlag(false);
    // No answer is scripted yet, so the fake dialog is recorded but reports a cancel, and the name
    // must stay.
    view.OnCommand(ID_IC_LABEL);
    EXPECT_EQ(window.dialogs, std::vector<std::string>{"label"});
    EXPECT_EQ(ic->GetName(), "IC1");
    window.dialogAnswer = "Addierer";
    view.OnCommand(ID_IC_LABEL);
    EXPECT_EQ(ic->GetName(), "Addierer");
    // Renaming neither sets the modified flag nor records a step. Packing had already emptied the
    // history, so any undo step found here would come from the rename.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
}

TEST_F(IcCommands, PackAndLeaveAreEnabledExactlyWhereTheyApply) {
    EXPECT_FALSE(Enabled(ID_IC_PACK));
    EXPECT_FALSE(Enabled(ID_IC_LEAVE));
    Place(ID_INSERT_INPUT_PIN, {0, 0});
    EXPECT_FALSE(Enabled(ID_IC_PACK)) << "an output pin is missing";
    Place(ID_INSERT_OUTPUT_PIN, {100, 0});
    EXPECT_TRUE(Enabled(ID_IC_PACK));

    // Kept to show that packing reuses the old root as the IC inside a new root, instead of
    // copying it.
    CComplexComponent* old = doc.GetRoot();
    view.OnCommand(ID_IC_PACK);
    EXPECT_NE(doc.GetRoot(), old);
    EXPECT_EQ(doc.GetCurrentLevel(), doc.GetRoot());
    EXPECT_EQ(doc.GetRoot()->m_pFrame->id, "Schaltung");
    EXPECT_EQ(doc.GetRoot()->m_children, std::vector<CComponent*>{old});
    EXPECT_EQ(old->m_pParent, doc.GetRoot());
    EXPECT_EQ(old->GetStatus(), STATUS_COMPACT);
    EXPECT_EQ(old->GetPosition(), (CPoint{50, 50}));
    // The two placements before packing can no longer be undone, as the history starts afresh with
    // the new root.
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
    EXPECT_TRUE(doc.IsModified()) << "packing leaves the flag alone";
    EXPECT_FALSE(Enabled(ID_IC_PACK)) << "the new circuit has no pins";

    doc.StepInto(old);
    EXPECT_TRUE(Enabled(ID_IC_LEAVE));
    EXPECT_FALSE(Enabled(ID_IC_PACK)) << "never while an IC is open";
    // A pin placed inside the open IC becomes a port on leaving: one input from before and this
    // one make two.
    Place(ID_INSERT_INPUT_PIN, {0, 100});
    view.OnCommand(ID_IC_LEAVE);
    EXPECT_EQ(doc.GetCurrentLevel(), doc.GetRoot());
    EXPECT_EQ(doc.GetRoot()->GetStatus(), STATUS_VISIBLE);
    EXPECT_EQ(old->m_inputs.size(), 2u);
    EXPECT_FALSE(doc.GetHistory()->CanUndo());
    EXPECT_FALSE(Enabled(ID_IC_LEAVE));
}

TEST_F(IcCommands, APinsNewWidthInsideAnOpenIcReachesItsPortAndTheWireOutside) {
    CComplexComponent* ic = PackedIc("Inv");
    const CPoint at = ic->m_inputs.at(0)->GetConnectionPoint();
    auto* outside = new CWire(doc.GetRoot(), CComponentFrame(0, 0), "W");
    // The wire runs 40 units and ends exactly on the connection point of the IC's input port,
    // which is what joins the two.
    outside->AddSegment(at.x - 40, at.y, at.x, at.y);
    doc.Change(CHANGE_STRUCTURE, [&] { doc.GetRoot()->AddChild(outside); });
    doc.StepInto(ic);
    CIoDevice* pin = nullptr;
    // The IC was packed with one input pin, so the loop finds a single match; it stays null if
    // there is none.
    for (CComponent* child : ic->m_children)
        if (child->GetKind() == ComponentKind::INPUT_PIN)
            pin = static_cast<CIoDevice*>(child);
    ASSERT_NE(pin, nullptr);

    // The IC is still open here, so the port and the outside wire must follow the pin at once, not
    // only on leaving.
    view.RecordAction(CEditAction::SetWidth(pin, 8, 0));
    EXPECT_EQ(ic->m_inputs[0]->m_nWidth, 8);
    EXPECT_EQ(outside->GetWidth(), 8);
    // A save before leaving writes one width on both sides of the pin: it reads back clean.
    const std::filesystem::path saved = TestFilePath(".tvx");
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    CTavexDoc reopened(nullptr);
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    std::filesystem::remove(saved);
    // The children are read back in the order they were added: the IC first, then the wire.
    const auto* readIc = static_cast<CComplexComponent*>(reopened.GetRoot()->m_children.at(0));
    EXPECT_EQ(readIc->m_inputs.at(0)->m_nWidth, 8);
    EXPECT_FALSE(readIc->m_inputs.at(0)->m_bWidthError);
    const auto* readWire = static_cast<CWire*>(reopened.GetRoot()->m_children.at(1));
    EXPECT_EQ(readWire->GetWidth(), 8);
    EXPECT_FALSE(readWire->HasWidthError());

    // Undo takes the width from 8 back to 1 on the pin and on the port. The next change, to 4,
    // then has to survive leaving the IC.
    view.OnCommand(ID_UNDO);
    EXPECT_EQ(pin->GetBusWidth(), 1);
    EXPECT_EQ(ic->m_inputs[0]->m_nWidth, 1);
    view.RecordAction(CEditAction::SetWidth(pin, 4, 0));
    view.OnCommand(ID_IC_LEAVE);
    EXPECT_EQ(ic->m_inputs[0]->m_nWidth, 4);
    EXPECT_EQ(outside->GetWidth(), 4);
}

}  // namespace
