#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/viewwindow.h"

// A window for the view's logic that records what the view asks of it and answers the
// dialogs as a test scripts them.
class FakeViewWindow : public CViewWindow {
public:
    explicit FakeViewWindow(CTavexDoc* document) : m_pDocument(document) {}

    CTavexDoc* GetDocument() override { return m_pDocument; }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void SetCursor(int cursorId) override { cursors.push_back(cursorId); }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    void Invalidate(const CRect* rect, bool erase) override {
        if (rect == nullptr) {
            ++fullRepaints;
        } else {
            invalidated.push_back(*rect);
        }
        erased = erased || erase;
    }
    CRect GetClientRect() const override { return clientRect; }
    void StartTimer(int id, int periodMs) override { timers[id] = periodMs; }
    void KillTimer(int id) override { timers.erase(id); }
    void CommandStateChanged() override { ++stateChanges; }
    int MessageBox(const std::string& text, const std::string&, unsigned) override {
        messages.push_back(text);
        return IDOK;
    }
    bool RunPinNameDialog(std::string& name) override { return Answer("pin", name); }
    bool RunLabelDialog(std::string& text) override { return Answer("label", text); }
    bool RunNameDialog(std::string& name) override { return Answer("name", name); }
    void ShowContextMenu(const std::vector<unsigned>& commands, CPoint) override {
        contextMenus.push_back(commands);
    }
    bool RunClockDialog(CIoDevice* clock, std::string& name) override {
        dialogs.push_back("clock");
        if (onClockDialog)
            onClockDialog(clock);
        if (!clockNameAnswer)
            return false;
        name = *clockNameAnswer;
        return true;
    }
    bool RunBusPartDialog(CComponent* part) override {
        dialogs.push_back("buspart");
        if (onBusPartDialog)
            onBusPartDialog(part);
        return static_cast<bool>(onBusPartDialog);
    }
    bool RunLibraryDialog(CComponent* device, CLibraryPartSettings& settings) override {
        dialogs.push_back("library");
        libraryShown.push_back(settings);
        if (onLibraryDialog)
            onLibraryDialog(device);
        if (!libraryAnswer)
            return false;
        settings = *libraryAnswer;
        return true;
    }
    void RunShiftRegisterEditor(CSequentialDevice* device) override {
        dialogs.push_back("shift");
        if (onSequentialEditor)
            onSequentialEditor(device);
    }
    void RunRamEditor(CSequentialDevice* device) override {
        dialogs.push_back("ram");
        if (onSequentialEditor)
            onSequentialEditor(device);
    }
    void ShowReadErrors(const std::string& errors) override { messages.push_back(errors); }
    void WriteClipboard(const std::string& circuitText, const CRect&,
                        const std::function<void(CDC*)>&) override {
        clipboard = circuitText;
    }
    std::optional<std::string> ReadClipboard() override { return clipboard; }
    std::optional<std::filesystem::path> AskFileName(bool, const std::string&,
                                                     const std::string& proposed,
                                                     const std::string&) override {
        proposedNames.push_back(proposed);
        return fileName;
    }

    int LastCursor() const { return cursors.empty() ? 0 : cursors.back(); }

    CTavexDoc* m_pDocument;
    // The names the file dialogs proposed, in order.
    std::vector<std::string> proposedNames;
    bool captured = false;
    std::vector<int> cursors;
    int waitDepth = 0;
    int fullRepaints = 0;
    std::vector<CRect> invalidated;
    bool erased = false;
    CRect clientRect{0, 0, 400, 300};
    std::map<int, int> timers;
    int stateChanges = 0;
    std::vector<std::string> messages;
    std::vector<std::vector<unsigned>> contextMenus;
    std::vector<std::string> dialogs;
    // The text a name dialog returns with OK; nullopt closes it with Escape.
    std::optional<std::string> dialogAnswer;
    // The name the clock dialog returns with OK; nullopt cancels it.
    std::optional<std::string> clockNameAnswer;
    std::optional<std::string> clipboard;
    std::optional<std::filesystem::path> fileName;
    // What the clock dialog and the RAM or shift-register editor do to their device.
    std::function<void(CIoDevice*)> onClockDialog;
    std::function<void(CSequentialDevice*)> onSequentialEditor;
    std::function<void(CComponent*)> onBusPartDialog;
    // What the library dialog was shown, what it answers with OK (nullopt cancels it) and
    // what it does to the device meanwhile (a memory's words).
    std::vector<CLibraryPartSettings> libraryShown;
    std::optional<CLibraryPartSettings> libraryAnswer;
    std::function<void(CComponent*)> onLibraryDialog;

private:
    bool Answer(const char* dialog, std::string& text) {
        dialogs.push_back(dialog);
        if (!dialogAnswer)
            return false;
        text = *dialogAnswer;
        return true;
    }
};
