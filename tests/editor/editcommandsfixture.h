#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/complexcomponent.h"
#include "document/memorysettingsstore.h"
#include "document/tavexdoc.h"
#include "editor/tavexview.h"
#include "tests/editor/fakeviewwindow.h"

// A fake window that also keeps the picture bounds handed to the clipboard.
class ClipboardWindow : public FakeViewWindow {
public:
    using FakeViewWindow::FakeViewWindow;
    void WriteClipboard(const std::string& circuitText, const CRect& bounds,
                        const std::function<void(CDC*)>& draw) override {
        FakeViewWindow::WriteClipboard(circuitText, bounds, draw);
        pictureBounds = bounds;
        waitDepthWhileWriting = waitDepth;
    }
    CRect pictureBounds;
    int waitDepthWhileWriting = 0;
};

// The view with its edit and IC commands on a fresh document; points are device units.
class EditCommandsTest : public ::testing::Test {
protected:
    EditCommandsTest() : doc(&store), window(&doc), view(&window) { view.OnInitialUpdate(); }

    CComplexComponent* Level() { return doc.GetCurrentLevel(); }
    std::vector<CComponent*>& Children() { return Level()->m_children; }
    std::vector<CComponent*> Selected() {
        return view.m_pSelection ? view.m_pSelection->m_children : std::vector<CComponent*>{};
    }

    void Click(CPoint p, unsigned flags = 0) {
        view.OnLButtonDown(flags, p);
        view.OnLButtonUp(flags, p);
    }
    void Drag(CPoint from, CPoint to) {
        view.OnLButtonDown(0, from);
        view.OnMouseMove(MK_LBUTTON, to);
        view.OnLButtonUp(0, to);
    }
    CComponent* Place(unsigned tool, CPoint p) {
        view.OnCommand(tool);
        Click(p);
        view.OnCommand(tool);
        return Children().back();
    }
    // Selects exactly `component` with a click on its body.
    void SelectByClick(CComponent* component) {
        CRect r = component->GetRect();
        Click({r.left + 3, r.top + 3});
    }
    bool Enabled(unsigned id) {
        bool enabled = false;
        bool checked = true;
        EXPECT_TRUE(view.OnUpdateCommand(id, &enabled, &checked)) << id;
        EXPECT_FALSE(checked) << id;
        return enabled;
    }

    CMemorySettingsStore store;
    CTavexDoc doc;
    ClipboardWindow window;
    CTavexView view;
};
