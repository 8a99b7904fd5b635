#pragma once

#include <functional>

#include "document/documentui.h"

class QWidget;

// The document's windows on Qt: the application's wait cursor, message boxes and the error
// list over `parent`, and a callback that repaints every view.
class CQtDocumentUi : public CDocumentUi {
public:
    CQtDocumentUi(QWidget* parent, std::function<void()> updateAllViews);

    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowMessage(const std::string& text) override;
    void ShowReadErrors(const std::string& errors) override;
    void UpdateAllViews() override;

private:
    QWidget* m_pParent;
    std::function<void()> m_updateAllViews;
};
