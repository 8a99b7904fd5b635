// Every change of the circuit made through the document is one notice, typed by what it
// touched, heard before and after it by every listener; the links are rebuilt in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "document/circuitchange.h"
#include "document/editaction.h"
#include "document/tavexdoc.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "settings/memorysettingsstore.h"

namespace {

// Writes down what it hears, and whether any input of the edited level was linked after
// the change.
class CRecordingListener : public CChangeListener {
public:
    void BeforeChange(unsigned what) override { heard.push_back("before " + Name(what)); }
    // The flag is cleared and worked out again on each notice, so it tells of the latest change
    // alone. Only direct children of the current level are looked at, not what lies inside an IC.
    void AfterChange(unsigned what) override {
        heard.push_back("after " + Name(what));
        linkedAfter = false;
        for (CComponent* child : doc->GetCurrentLevel()->m_children) {
            for (CInputPort* in : child->m_inputs)
                linkedAfter = linkedAfter || in->m_pLink != nullptr;
        }
    }
    void BeforeDestroy(const std::vector<CComponent*>& doomed) override {
        heard.push_back("destroy " + std::to_string(doomed.size()));
    }

    // Bit n of the mask is spelled by entry n of the table, so the table's order must follow the
    // bit values of the change flags. A mask of 3 has bits 0 and 1 set and gives
    // "structure+ports"; bits from 7 up are ignored.
    static std::string Name(unsigned what) {
        static const char* const names[] = {"structure", "ports", "names", "contents",
                                            "levels",    "shown", "tree"};
        std::string text;
        for (int bit = 0; bit < 7; ++bit) {
            if ((what & (1u << bit)) != 0)
                text += (text.empty() ? "" : "+") + std::string(names[bit]);
        }
        return text;
    }

    CTavexDoc* doc = nullptr;
    std::vector<std::string> heard;
    bool linkedAfter = false;
};

class ChangeNoticeTest : public ::testing::Test {
public:
    // doc takes the address of store, which therefore has to be declared before it. The listener
    // needs its doc pointer before Draw makes the first changes, because AfterChange reads the
    // level through it.
    ChangeNoticeTest() : doc(&store) {
        listener.doc = &doc;
        doc.Subscribe(&listener);
        Draw();
    }
    // Members are destroyed in reverse order, the listener before doc, so it is taken off the
    // document while both still exist.
    ~ChangeNoticeTest() override { doc.Unsubscribe(&listener); }

    // A switch, and a gate well away from it.
    void Draw() {
        doc.Record(CEditAction::InsertDevice(DEVICE_SWITCH, {0, 0}));
        doc.Record(CEditAction::InsertGate(GATE_NOT, {100, 100}));
        listener.heard.clear();
    }
    // Both are found by their place on the level, not by a kept pointer. Gate is whatever was
    // appended last, so after another insert it returns the new gate.
    CComponent* Switch() { return doc.GetCurrentLevel()->m_children.front(); }
    CComponent* Gate() { return doc.GetCurrentLevel()->m_children.back(); }
    // How far the gate goes so that its input sits on the switch's output.
    CPoint ToSwitch() {
        // With the output at (30, 10) and the input at (100, 110) the step is (-70, -100), and
        // moving the gate by it puts both points at (30, 10).
        const CPoint out = Switch()->m_outputs[0]->GetConnectionPoint();
        const CPoint in = Gate()->m_inputs[0]->GetConnectionPoint();
        return {out.x - in.x, out.y - in.y};
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    CRecordingListener listener;
};

TEST_F(ChangeNoticeTest, EachEditIsOneNoticeOfWhatItTouched) {
    const struct {
        const char* name;
        std::function<void(ChangeNoticeTest&)> edit;
        std::vector<std::string> heard;
    } cases[] = {
        {"insert",
         [](ChangeNoticeTest& t) {
             t.doc.Record(CEditAction::InsertGate(GATE_OR, {0, 100}));
         },
         {"before structure", "after structure"}},
        {"rename",
         [](ChangeNoticeTest& t) { t.doc.Record(CEditAction::Rename(t.Switch(), "S")); },
         {"before names", "after names"}},
        {"undo of a rename",
         [](ChangeNoticeTest& t) {
             // The rename's own two notices are dropped next, so that what remains comes from the
             // undo.
             t.doc.Record(CEditAction::Rename(t.Switch(), "S"));
             t.listener.heard.clear();
             t.doc.Undo();
         },
         {"before names", "after names"}},
        {"undo and redo of an insert",
         [](ChangeNoticeTest& t) {
             t.doc.Undo();
             t.doc.Redo();
         },
         {"before structure", "after structure", "before structure", "after structure"}},
        {"undo with nothing to undo",
         [](ChangeNoticeTest& t) {
             // Draw recorded two actions, so two undos use up the history and the third finds
             // nothing; it must not even send a before notice.
             t.doc.Undo();
             t.doc.Undo();
             t.listener.heard.clear();
             t.doc.Undo();
         },
         {}},
        {"negation outside the history",
         [](ChangeNoticeTest& t) {
             CInputPort* in = t.Gate()->m_inputs[0];
             t.doc.Change(CHANGE_PORTS, [in] { in->m_bNegated = true; });
         },
         {"before ports", "after ports"}},
        {"a new edit drops the redo branch and destroys what it parked",
         [](ChangeNoticeTest& t) {
             // The undo parks the NOT gate, and the next Record destroys it. The destroy call has
             // to fall inside that edit's before and after pair.
             t.doc.Undo();
             t.listener.heard.clear();
             t.doc.Record(CEditAction::InsertGate(GATE_OR, {0, 100}));
         },
         {"before structure", "destroy 1", "after structure"}},
        {"new document",
         [](ChangeNoticeTest& t) { t.doc.OnNewDocument(); },
         {"before tree", "destroy 1", "after tree"}},
        {"pack, step in, leave",
         [](ChangeNoticeTest& t) {
             // Only a circuit with pins packs.
             t.doc.Record(CEditAction::InsertDevice(DEVICE_INPUT_PIN, {0, 200}));
             t.doc.Record(CEditAction::InsertDevice(DEVICE_OUTPUT_PIN, {100, 200}));
             t.listener.heard.clear();
             // A failed ASSERT_TRUE returns from this lambda only; the loop still compares the
             // notices and goes on.
             ASSERT_TRUE(t.doc.CanPackIc());
             t.doc.PackIc();
             t.doc.StepInto(
                 static_cast<CComplexComponent*>(t.doc.GetCurrentLevel()->m_children.front()));
             t.doc.LeaveIc();
         },
         {"before structure+ports", "after structure+ports", "before shown", "after shown",
          "before structure+ports+shown", "after structure+ports+shown"}},
    };
    for (const auto& c : cases) {
        // Each case on a fresh circuit.
        doc.OnNewDocument();
        Draw();
        c.edit(*this);
        EXPECT_EQ(listener.heard, c.heard) << c.name;
    }
}

TEST_F(ChangeNoticeTest, ListenersHearTheLinksAlreadyRebuilt) {
    EXPECT_FALSE(listener.linkedAfter);
    // Turning is outside the history; moving here stands for any change of structure.
    CComponent* gate = Gate();
    const CPoint step = ToSwitch();
    doc.Change(CHANGE_STRUCTURE, [gate, step] { gate->Offset(step.x, step.y); });
    EXPECT_TRUE(listener.linkedAfter);
    doc.Change(CHANGE_STRUCTURE, [gate] { gate->Offset(0, 200); });
    EXPECT_FALSE(listener.linkedAfter);
    // A recorded edit and its undo and redo alike.
    doc.Record(CEditAction::InsertGate(GATE_NOT, {0, 0}), [] {});
    // The newest gate was inserted at {0, 0}, so its step to the switch's output is also the
    // position at which a gate touches that output. The probe is undone before a gate is inserted
    // there.
    const CPoint again = ToSwitch();
    doc.Undo();
    doc.Record(CEditAction::InsertGate(GATE_NOT, {again.x, again.y}));
    EXPECT_TRUE(listener.linkedAfter);
    doc.Undo();
    EXPECT_FALSE(listener.linkedAfter);
    doc.Redo();
    EXPECT_TRUE(listener.linkedAfter);
}

TEST_F(ChangeNoticeTest, TheEditRunsBetweenBeforeAndAfterAndNamesRebuildNoLinks) {
    std::vector<std::string> heardByTheEdit;
    // The list is copied while the edit runs, when the before notice has been heard and the after
    // notice has not.
    doc.Change(CHANGE_NAMES, [&] { heardByTheEdit = listener.heard; });
    EXPECT_EQ(heardByTheEdit, std::vector<std::string>{"before names"});
    // The gate put on the switch's output by hand stays unlinked until a change of
    // structure: a name changes no links, so none are built.
    const CPoint step = ToSwitch();
    Gate()->Offset(step.x, step.y);
    doc.Change(CHANGE_NAMES, {});
    EXPECT_FALSE(listener.linkedAfter);
    // No edit is passed, so a link found afterwards can come only from the rebuild that goes with
    // a change of structure.
    doc.Change(CHANGE_STRUCTURE, {});
    EXPECT_TRUE(listener.linkedAfter);
}

TEST_F(ChangeNoticeTest, AnUnsubscribedListenerHearsNothing) {
    CRecordingListener second;
    second.doc = &doc;
    doc.Subscribe(&second);
    doc.Unsubscribe(&listener);
    doc.Record(CEditAction::InsertGate(GATE_OR, {0, 100}));
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(second.heard, (std::vector<std::string>{"before structure", "after structure"}));
    // second is a local and dies before doc, so it has to be unsubscribed here. The fixture's
    // destructor unsubscribes listener, which is therefore put back first.
    doc.Unsubscribe(&second);
    doc.Subscribe(&listener);
}

}  // namespace
