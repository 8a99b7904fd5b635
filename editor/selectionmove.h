#pragma once

#include <memory>
#include <vector>

#include "draw/geometry.h"

class CComplexComponent;
class CComponent;
class CEditAction;
class CWireStretch;

// One move of the selection under way, by a drag or a run of arrow keys: the selected
// members, the wires carried along whole or stretched at the moved pins (planned where the
// parts stood at the start; none with `withWires` false) and how far it went.
class CSelectionMove {
public:
    CSelectionMove(CComplexComponent* level, const std::vector<CComponent*>& selected,
                   bool withWires);

    // Everything goes (dx, dy) further; call it inside a change of the document.
    void Step(int dx, int dy);
    // The record of the whole move so far and `still` further: its way back, the stretched
    // wires' shapes.
    CEditAction* MakeAction(CPoint still = {}) const;
    CPoint GetTotal() const { return m_total; }
    const std::vector<CComponent*>& GetSelected() const { return m_selected; }

private:
    std::vector<CComponent*> m_selected;
    // The selected members and the wires carried along.
    std::vector<CComponent*> m_members;
    std::shared_ptr<CWireStretch> m_pStretch;
    CPoint m_total;
};
