#include "editor/qt/tavexviewwidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "components/complexcomponent.h"
#include "components/wire.h"
#include "document/tavexdoc.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "tests/qtapp.h"

namespace {

TEST(TavexViewWidget, ClicksPlaceASwitchAndAWireThatTheRebuildConnects) {
    EnsureQtApp();
    CTavexDoc doc(nullptr);
    CTavexViewWidget widget(&doc);
    widget.resize(400, 300);
    widget.show();
    CTavexView& view = widget.View();

    view.OnCommand(ID_INSERT_SWITCH);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(104, 96));
    view.OnCommand(ID_INSERT_SWITCH);
    CComplexComponent* level = doc.GetCurrentLevel();
    ASSERT_EQ(level->m_children.size(), 1u);
    CComponent* sw = level->m_children[0];
    EXPECT_EQ(sw->GetPosition(), (CPoint{100, 100}));

    CPoint out = sw->m_outputs.at(0)->GetConnectionPoint();
    view.OnCommand(ID_TOOL_WIRE);
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(out.x + 2, out.y - 1));
    QTest::mouseMove(&widget, QPoint(out.x + 60, out.y + 3));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(out.x + 60, out.y + 3));
    ASSERT_EQ(level->m_children.size(), 2u);
    auto* wire = dynamic_cast<CWire*>(level->m_children[1]);
    ASSERT_NE(wire, nullptr);
    ASSERT_EQ(wire->m_inputs.size(), 1u);
    EXPECT_EQ(wire->m_inputs[0]->m_pLink, sw->m_outputs[0]);

    // The picture shows the switch's grey body on white.
    QImage picture = widget.grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
    CRect body = sw->GetRect();
    int grey = 0;
    for (int y = body.top; y < body.bottom; ++y) {
        for (int x = body.left; x < body.right; ++x) {
            grey += picture.pixelColor(x, y) == QColor(192, 192, 192) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, body.Width() * body.Height() / 4);
}

}  // namespace
