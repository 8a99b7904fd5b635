#pragma once

#include <functional>

#include "document/documentui.h"

class QWidget;

// The document's windows on Qt: the application's wait cursor, message boxes and the error
// list over `parent`, a callback that repaints every view and one told of the modified flag.
class CQtDocumentUi : public CDocumentUi {
public:
    CQtDocumentUi(QWidget* parent, std::function<void()> updateAllViews,
                  std::function<void(bool)> modifiedChanged = {});

    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowMessage(const std::string& text) override;
    void ShowReadErrors(const std::string& errors) override;
    void ShowFileReadErrors(const std::string& errors, const std::string& file) override;
    void UpdateAllViews() override;
    void ModifiedChanged(bool modified) override;

private:
    QWidget* m_pParent;
    std::function<void()> m_updateAllViews;
    std::function<void(bool)> m_modifiedChanged;
};
