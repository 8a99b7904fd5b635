#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/circuitchange.h"
#include "document/edithistory.h"

class CComplexComponent;
class CDocumentUi;
class CEditAction;
class CSettingsStore;

// Where the grid switch lives, under HKEY_LOCAL_MACHINE.
extern const char GRID_KEY[];
extern const char GRID_VALUE[];
// Beside it, the most pending events a simulation may hold (a 4-byte value; missing or 0: the
// simulator's default).
extern const char EVENT_LIMIT_VALUE[];

// The single document: owns the circuit tree, whose topmost component "Schaltung" has no
// parent, knows the level being edited and owns that level's edit history. New, open and
// save work on the whole tree whatever level is shown. The grid switch is loaded from the
// settings store at construction and stored there at destruction.
//
// Every change of the circuit goes through the document (Record, Undo, Redo, Change and the
// commands below), which tells its listeners before and after it and rebuilds the
// connections of the edited level when the links may differ.
class CTavexDoc {
public:
    // `store` and `ui` may be null (no settings kept, nothing shown); both must outlive the
    // document.
    explicit CTavexDoc(CSettingsStore* store, CDocumentUi* ui = nullptr);
    ~CTavexDoc();
    CTavexDoc(const CTavexDoc&) = delete;
    CTavexDoc& operator=(const CTavexDoc&) = delete;

    void SetUi(CDocumentUi* ui) { m_pUi = ui; }

    CComplexComponent* GetCurrentLevel() const { return m_pLevel; }
    CComplexComponent* GetRoot() const { return m_pRoot.get(); }
    // Read only: every change goes through Record, Undo and Redo.
    const CEditHistory* GetHistory() const { return &m_history; }

    bool GetGrid() const { return m_bGrid; }
    void SetGrid(bool grid) { m_bGrid = grid; }
    std::size_t GetEventLimit() const { return m_nEventLimit; }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);
    // Whether the last opening read the circuit only with errors: saving it under its own
    // name would lose what could not be read.
    bool HadReadErrors() const { return m_bReadErrors; }

    // Told before components of the tree or of the history are destroyed, with each one
    // standing for everything inside it; the owner of a running simulation drops their
    // events there (DiscardEventsOf). Clear it before that owner goes away.
    void SetBeforeDestroy(CBeforeDestroy beforeDestroy);

    // Listeners hear of every change in the order they subscribed; each must unsubscribe
    // before it goes.
    void Subscribe(CChangeListener* listener);
    void Unsubscribe(CChangeListener* listener);
    // A change outside the history (a negation point, a turn, a name, stored contents,
    // levels): the listeners are told before and after `edit`, and the connections of the
    // edited level are rebuilt after it when `what` holds CHANGE_LINKS.
    void Change(unsigned what, const std::function<void()>& edit);
    // Performs and records the action in the history of the edited level and marks the
    // document modified. `first`, when given, is done before it within the same change (the
    // last step of a drag, the placing of pasted components).
    void Record(CEditAction* action, const std::function<void()>& first = {});
    // `move`, the last recorded action, goes on by (dx, dy): `edit` moves its members so far
    // as one change, and one undo takes the whole move back. False, with nothing done, when
    // `move` is no longer the last action.
    bool ExtendMove(const CEditAction* move, int dx, int dy, const std::function<void()>& edit);
    // Only while the history can. The modified flag stays: the document cannot know whether
    // the result matches what was saved.
    void Undo();
    void Redo();

    // "Neu": an empty topmost component, its fresh history, not modified.
    bool OnNewDocument();
    // A new document holding `root` (a circuit made by the program), modified, so that
    // closing it asks whether to save.
    void OnNewDocument(std::unique_ptr<CComplexComponent> root);
    // True when a circuit was read; a file that is no circuit is reported and leaves
    // everything as it was.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Writes the whole tree; the previous file survives any failure, which is reported.
    bool OnSaveDocument(const std::filesystem::path& path);
    // The bytes a save writes.
    std::string SavedText() const;

    // Opens an IC of the current level for editing (the view's double click).
    void StepInto(CComplexComponent* ic);
    // "IC verlassen": closes the current IC with freshly built ports and shows its parent,
    // its connections rebuilt and its wires showing what their drivers hold.
    bool CanLeaveIc() const;
    void LeaveIc();
    // "IC verpacken": the whole circuit becomes one IC in a new, otherwise empty circuit.
    bool CanPackIc() const;
    void PackIc();

private:
    static std::unique_ptr<CComplexComponent> NewRoot();
    // Makes `root` the tree and its current level with a fresh history; the old tree goes.
    void ReplaceTree(std::unique_ptr<CComplexComponent> root);
    void SetLevel(CComplexComponent* level);
    void UpdateAllViews();
    // The one path of every change; `rebuild` false when `edit` leaves the links right.
    void Apply(unsigned what, const std::function<void()>& edit, bool rebuild);
    void BeforeDestroy(const std::vector<CComponent*>& doomed);
    // The wires of the level show what their drivers hold instead of nothing.
    void ShowWireLevels();
    // What undoing or redoing the action changes.
    static unsigned ChangeOf(const CEditAction* action);

    CSettingsStore* m_pStore;
    CDocumentUi* m_pUi;
    std::unique_ptr<CComplexComponent> m_pRoot;
    CComplexComponent* m_pLevel;
    CEditHistory m_history;
    CBeforeDestroy m_beforeDestroy;
    std::vector<CChangeListener*> m_listeners;
    bool m_bGrid = false;
    bool m_bModified = false;
    bool m_bReadErrors = false;
    // Whether the level holds an input and an output pin (-1: not known): the commands ask it
    // several times a second, and the answer is a walk over every part of the level, so it is
    // kept until the next change.
    mutable int m_nCanPack = -1;
    std::size_t m_nEventLimit;
};
