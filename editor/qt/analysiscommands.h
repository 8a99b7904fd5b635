#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "document/commandtarget.h"
#include "editor/qt/analysiswnd.h"

class CTavexViewWidget;

// "Schaltung analysieren …" of the menu "Ansicht": the window over the truth table of the
// document's top level (its named switches and named LEDs), made on a copy of the circuit.
class CAnalysisCommands : public CCommandTarget {
public:
    CAnalysisCommands(CTavexViewWidget* view, CAnalysisWnd::BuildHandler build);
    ~CAnalysisCommands() override;

    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, bool* enabled, bool* checked) override;

    // Opens the window on the circuit; false when a message told why it cannot.
    bool Analyze();
    CAnalysisWnd* Window() const { return m_pWindow; }

private:
    CTavexViewWidget* m_pView;
    CAnalysisWnd::BuildHandler m_build;
    QPointer<CAnalysisWnd> m_pWindow;
};
