#pragma once

#include <string>
#include <vector>

#include "model/component.h"
#include "model/inputport.h"
#include "model/outputport.h"

// A plain component whose ports the test places; each new port refits the body.
class CTestComponent : public CComponent {
public:
    CTestComponent(CComponent* parent, int x, int y, const std::string& id = "X")
        : CComponent(parent, CComponentFrame(x, y), id) {}

    CInputPort* AddInput(int side, int index, const std::string& name = {}) {
        m_inputs.push_back(new CInputPort(this, CPortLocation{side, index}, name));
        FitSizeToPorts();
        return m_inputs.back();
    }
    COutputPort* AddOutput(int side, int index, const std::string& name = {}) {
        m_outputs.push_back(new COutputPort(this, CPortLocation{side, index}, name));
        FitSizeToPorts();
        return m_outputs.back();
    }
};

// A level that gathers the connection points of its children, as an open IC does.
class CTestLevel : public CComponent {
public:
    explicit CTestLevel(CComponent* parent = nullptr)
        : CComponent(parent, CComponentFrame(), "Schaltung") {}

    void CollectConnectionPoints(std::vector<CConnectionPoint>& points) override {
        for (CComponent* child : m_children) child->CollectConnectionPoints(points);
    }

    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        T* child = new T(this, std::forward<Args>(args)...);
        AddChild(child);
        return child;
    }
};

// A component with the ports and size of a new and gate: inputs left 0 ("&"), 1, 2, the
// output right 1, and a body 10 units wider than its pins need.
inline CTestComponent* MakeAndShaped(CTestLevel& level, int x, int y) {
    auto* c = level.Add<CTestComponent>(x, y);
    c->AddInput(SIDE_LEFT, 0, "&");
    c->AddInput(SIDE_LEFT, 1);
    c->AddInput(SIDE_LEFT, 2);
    c->AddOutput(SIDE_RIGHT, 1);
    c->FitSizeToPorts();
    c->m_pFrame->minWidth = c->m_pFrame->width + 10;
    c->m_pFrame->minHeight = c->m_pFrame->height - 10;
    c->FitSizeToPorts();
    return c;
}
