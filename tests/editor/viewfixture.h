#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "settings/memorysettingsstore.h"
#include "tests/editor/fakeviewwindow.h"

// The view on a fresh document with a fake window of type `Window`; points are device units.
template <class Window = FakeViewWindow>
class ViewFixture : public ::testing::Test {
protected:
    ViewFixture() : doc(&store), window(&doc), view(&window) { view.OnInitialUpdate(); }

    CComplexComponent* Level() { return doc.GetCurrentLevel(); }
    std::vector<CComponent*>& Children() { return Level()->m_children; }
    std::vector<CComponent*> Selected() {
        return view.GetSelection() ? view.GetSelection()->m_children : std::vector<CComponent*>{};
    }

    void Click(CPoint p, unsigned flags = 0) {
        view.OnLButtonDown(flags, p);
        view.OnLButtonUp(flags, p);
    }
    void Drag(CPoint from, CPoint to, unsigned flags = 0) {
        view.OnLButtonDown(flags, from);
        view.OnMouseMove(flags | MK_LBUTTON, to);
        view.OnLButtonUp(flags, to);
    }
    // The tool on, one click at `p`, the tool off; returns what the click placed.
    CComponent* Place(unsigned tool, CPoint p) {
        view.OnCommand(tool);
        Click(p);
        view.OnCommand(tool);
        return Children().back();
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    Window window;
    CTavexView view;
};
