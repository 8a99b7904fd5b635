#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/editor/fakeviewwindow.h"
#include "tests/editor/viewfixture.h"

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
class EditCommandsTest : public ViewFixture<ClipboardWindow> {
protected:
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
};
