#pragma once

#include <cstdint>
#include <string>

// What the document needs of the windows around it. Texts are Windows-1252 bytes.
class CDocumentUi {
public:
    virtual ~CDocumentUi() = default;

    // The wait cursor over the whole application while a file is opened or saved.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // A message box with the text and an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The reader's error list, shown until the user closes it.
    virtual void ShowReadErrors(const std::string& errors) = 0;
    // The same, naming the file it came from.
    virtual void ShowFileReadErrors(const std::string& errors, const std::string& /*file*/) {
        ShowReadErrors(errors);
    }
    // The tree or the current level changed: every view repaints.
    virtual void UpdateAllViews() = 0;
    // The document's modified flag changed (the window title shows it).
    virtual void ModifiedChanged(bool /*modified*/) {}
    // How far the opening of a file is (bytes read of its size); false when the user
    // cancelled it. EndReadProgress follows the last call of an opening, whatever its end.
    virtual bool ReadProgress(std::uintmax_t /*done*/, std::uintmax_t /*size*/) { return true; }
    virtual void EndReadProgress() {}
};
