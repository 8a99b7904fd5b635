#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/geometry.h"
#include "library/librarysettings.h"

class CComplexComponent;
class CComponent;
class CWire;
class CWireSegment;
class CWireStretch;

// Kinds of edit actions; the numbers are internal (0, 2 and 5 are not used).
constexpr int ACTION_INSERT_GATE = 1;
constexpr int ACTION_DELETE = 3;
constexpr int ACTION_NEW_WIRE = 4;
constexpr int ACTION_EXTEND_WIRE = 6;
constexpr int ACTION_DELETE_GROUP = 7;
constexpr int ACTION_JOIN_WIRES = 8;
constexpr int ACTION_INSERT_DEVICE = 9;
constexpr int ACTION_PASTE_GROUP = 10;
constexpr int ACTION_MOVE_GROUP = 11;
constexpr int ACTION_INSERT_SEQUENTIAL = 12;
constexpr int ACTION_RENAME = 13;
constexpr int ACTION_SET_WIDTH = 14;
constexpr int ACTION_INSERT_WIRING = 15;
constexpr int ACTION_INSERT_LIBRARY = 16;
constexpr int ACTION_SET_LIBRARY = 17;
constexpr int ACTION_SET_MEMORY = 18;

// The wiring parts of ACTION_INSERT_WIRING.
constexpr int WIRING_SPLITTER = 0;
constexpr int WIRING_TUNNEL = 1;

// One change of a level's content, carried out, undone and redone by CEditHistory. Only the
// fields of its kind are used. Build one with the factory of its kind and hand it to
// CEditHistory::Record, which takes ownership.
class CEditAction {
public:
    // A gate (GATE_*), I/O device (DEVICE_*) or sequential device (SEQ_*) with its top-left
    // corner at `at`.
    static CEditAction* InsertGate(int gateKind, CPoint at);
    static CEditAction* InsertDevice(int deviceKind, CPoint at);
    static CEditAction* InsertSequential(int sequentialKind, CPoint at);
    // A splitter or tunnel (WIRING_*).
    static CEditAction* InsertWiring(int wiringKind, CPoint at);
    // A part of the parts library (LIB_*) with its default settings.
    static CEditAction* InsertLibrary(int libraryKind, CPoint at);
    static CEditAction* Delete(CComponent* component);
    // A new wire of one segment from `start` to `end`.
    static CEditAction* NewWire(CPoint start, CPoint end);
    // One more segment on an existing wire of the level.
    static CEditAction* ExtendWire(CWire* wire, CPoint start, CPoint end);
    // Two different wires of the level become one, joined by the segment start-end.
    static CEditAction* JoinWires(CWire* first, CWire* second, CPoint start, CPoint end);
    // The group's members as listed now; later changes of the group do not matter.
    static CEditAction* DeleteGroup(const CComplexComponent* group);
    // The members of a group read from the clipboard or an IC file go into the level. The
    // group gives up their ownership here (its m_bSharedChildren is set).
    static CEditAction* PasteGroup(CComplexComponent* group);
    // The group's members were moved already; (dx, dy) is the way back (press minus release).
    static CEditAction* MoveGroup(const CComplexComponent* group, int dx, int dy);
    // The same for `members`, with the wires that stretched along (their shapes are
    // swapped by undo and redo).
    static CEditAction* MoveGroup(const std::vector<CComponent*>& members, int dx, int dy,
                                  std::shared_ptr<CWireStretch> stretch);
    // The component's name becomes `name`; undo and redo swap the names back and forth.
    static CEditAction* Rename(CComponent* component, const std::string& name);
    // The part's width (components/buswidth.h) becomes `width` and, for a number display,
    // its format `format`; undo and redo swap them back and forth.
    static CEditAction* SetWidth(CComponent* component, int width, int format);
    // A library part (CLibraryDevice) takes `settings`: its ports are made afresh and the
    // state is a new part's; undo and redo swap the settings, and the memory words with them.
    static CEditAction* SetLibrary(CComponent* device, const CLibrarySettings& settings);
    // A memory's words (a library part's CLibraryState::memory) become `words`; undo and redo
    // swap the two sets of words.
    static CEditAction* SetMemory(CComponent* memory, std::vector<std::uint64_t> words);

    ~CEditAction() = default;
    CEditAction(const CEditAction&) = delete;
    CEditAction& operator=(const CEditAction&) = delete;

    int m_nKind;
    // Gate, device or sequential kind of the insert actions.
    int m_nComponentKind = 0;
    int m_nX = 0;
    int m_nY = 0;
    CPoint m_ptStart;
    CPoint m_ptEnd;
    // Set when built: the component to delete, the wire to extend. Set when performed: the
    // created component, the created wire, the joined wire.
    CComponent* m_pComponent = nullptr;
    CWire* m_pFirstWire = nullptr;
    CWire* m_pSecondWire = nullptr;
    CWireSegment* m_pSegment = nullptr;
    CComplexComponent* m_pLevel = nullptr;
    // Delete-group and paste: a shallow copy of the group (shared members), handed to the
    // history when the action is performed.
    CComplexComponent* m_pGroup = nullptr;
    // Move: the members moved. Successive moves of the same members share one list.
    std::shared_ptr<const std::vector<CComponent*>> m_pMoved;
    int m_nDx = 0;
    int m_nDy = 0;
    // Move: the wires stretched by it, or null.
    std::shared_ptr<CWireStretch> m_pStretch;
    // Rename: the name the component does not carry at the moment.
    std::string m_strName;
    // Set width: the width and format the component does not carry at the moment.
    int m_nWidth = 1;
    int m_nFormat = 0;
    // Set library: the settings the part does not carry at the moment, and once performed
    // its memory words under them.
    CLibrarySettings m_librarySettings;
    std::vector<std::uint64_t> m_libraryMemory;
    bool m_bHasLibraryMemory = false;
    // Set memory: the words the memory does not hold at the moment.
    std::vector<std::uint64_t> m_memory;
    // Deletions: what was really taken from the level (a member that was not there is
    // neither parked nor put back).
    bool m_bTaken = false;
    std::vector<CComponent*> m_taken;

private:
    explicit CEditAction(int kind) : m_nKind(kind) {}
    static CEditAction* Insert(int kind, int componentKind, CPoint at);
    static CComplexComponent* CopyGroup(const CComplexComponent* group);
};
