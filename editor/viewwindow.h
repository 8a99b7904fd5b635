#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "draw/geometry.h"
#include "library/librarysettings.h"
#include "model/componentkind.h"

class CComponent;
class CDC;
class CIoDevice;
class CSequentialDevice;
class CTavexDoc;

// Cursors the view asks for: the program's own resources and the standard ones.
constexpr int IDC_CURSOR_PORT = 139;     // the wire tool over a port
constexpr int IDC_CURSOR_WIRE = 140;     // the wire tool over a wire
constexpr int IDC_CURSOR_PANNING = 149;  // while the work area is dragged
constexpr int IDC_CURSOR_PAN = 150;      // the pan tool is chosen
constexpr int IDC_ARROW = 32512;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;

// Message box styles and answers, with the platform's values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Mouse-message key flags.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
// Alt held; the platform's mouse messages do not carry it, ours do.
constexpr unsigned MK_ALT = 0x0100;

// Virtual key codes of the keys the view handles, with the platform's values.
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;

// What a part's dialog edits: the name of pins, switches, LEDs and number displays, the width
// of these and of gates, and a number display's format (FORMAT_*).
struct CPartSettings {
    ComponentKind kind = ComponentKind::OTHER;
    bool hasName = true;
    std::string name;
    int width = 1;
    int format = 0;
};

// What a library part's dialog edits: its name and settings (the kind tells which fields).
struct CLibraryPartSettings {
    int kind = 0;
    std::string name;
    CLibrarySettings settings;
};

// What the view's logic needs of the window that shows it. Points and rectangles are in
// device units (client-area pixels); texts are Windows-1252 bytes.
class CViewWindow {
public:
    virtual ~CViewWindow() = default;

    // The document shown.
    virtual CTavexDoc* GetDocument() = 0;

    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // Holds until the next mouse move, when the window's own cursor applies again.
    virtual void SetCursor(int cursorId) = 0;
    // The wait cursor over the whole application while an operation runs.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // `rect` null: the whole client area. The picture is repainted later, in one go.
    virtual void Invalidate(const CRect* rect, bool erase) = 0;
    virtual CRect GetClientRect() const = 0;

    // A repeating timer whose messages come back to the view's OnTimer with `id`.
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;

    // Tool or selection changed outside a command: the frame refreshes checked states.
    virtual void CommandStateChanged() = 0;
    // The text of the status bar and the tooltip for what lies under the mouse (a bus, a
    // width error); empty texts give the status bar back and hide the tooltip.
    virtual void ShowHoverText(const std::string& /*status*/, const std::string& /*tip*/) {}

    // Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;

    // A small menu of these commands at the point, routed back to the view when chosen.
    virtual void ShowContextMenu(const std::vector<unsigned>& commands, CPoint at) = 0;

    // Modal property dialogs; true when closed with OK (the text is then the new one).
    virtual bool RunPinNameDialog(std::string& name) = 0;
    virtual bool RunLabelDialog(std::string& text) = 0;
    // The name of a switch, LED or display.
    virtual bool RunNameDialog(std::string& name) = 0;
    // The dialog of a part with a width (CPartSettings); true on OK, the settings then the
    // new ones. Without a dialog of its own a window asks for the name alone, as before.
    virtual bool RunPartDialog(CPartSettings& settings);
    // The value a switch row takes while simulating, as typed (decimal, 0x.., 0b..): true on
    // OK with a value ParseBusNumber accepts for `width`.
    virtual bool RunBusValueEntry(int /*width*/, std::string& /*text*/) { return false; }
    // Stores the new low and high times in the clock on OK and gives back the new name.
    virtual bool RunClockDialog(CIoDevice* clock, std::string& name) = 0;
    virtual void RunShiftRegisterEditor(CSequentialDevice* device) = 0;
    // The settings of a splitter, tunnel or constant, stored in the part on OK (true).
    virtual bool RunBusPartDialog(CComponent* /*part*/) { return false; }
    // The dialog of a library part (`device`, a CLibraryDevice): true on OK, the settings then
    // the new ones. A memory's words edited from it are recorded on their own.
    virtual bool RunLibraryDialog(CComponent* /*device*/, CLibraryPartSettings& /*settings*/) {
        return false;
    }
    virtual void RunRamEditor(CSequentialDevice* device) = 0;
    // The reader's error list, shown until the user closes it.
    virtual void ShowReadErrors(const std::string& errors) = 0;
    // The same, naming the file they came from.
    virtual void ShowFileReadErrors(const std::string& errors, const std::filesystem::path&) {
        ShowReadErrors(errors);
    }

    // Puts the circuit text under the circuit format, together with pictures of `bounds`
    // (logical units) that `draw` paints on a white ground.
    virtual void WriteClipboard(const std::string& circuitText, const CRect& bounds,
                                const std::function<void(CDC*)>& draw) = 0;
    // The circuit text on the clipboard, or nullopt when it holds none.
    virtual std::optional<std::string> ReadClipboard() = 0;

    // A file dialog. `filter` in the form "ICs (*.ic)|*.ic|Alle Dateien (*.*)|*.*||";
    // `defaultExt` without the dot. Saving prompts before overwriting, opening wants an
    // existing file. nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> AskFileName(bool save,
                                                             const std::string& defaultExt,
                                                             const std::string& proposedName,
                                                             const std::string& filter) = 0;
};

inline bool CViewWindow::RunPartDialog(CPartSettings& settings) {
    if (!settings.hasName)
        return false;
    const bool pin =
        settings.kind == ComponentKind::INPUT_PIN || settings.kind == ComponentKind::OUTPUT_PIN;
    return pin ? RunPinNameDialog(settings.name) : RunNameDialog(settings.name);
}
