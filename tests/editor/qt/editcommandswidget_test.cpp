/*
 * Drives the view inside its widget with commands and mouse events: a gate is placed, selected,
 * copied and pasted, and the clipboard is examined between copy and paste.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/qt/circuitclipboard.h"
#include "editor/qt/tavexviewwidget.h"
#include "tests/qtapp.h"

namespace {

// Copy and paste through the view widget and the application's real clipboard.
TEST(ViewWidgetClipboard, CopyPutsTextAndPictureAndPasteReadsThemBack) {
    EnsureQtApp();
    CTavexDoc doc(nullptr);
    CTavexViewWidget widget(&doc);
    widget.resize(400, 300);
    CTavexView& view = widget.View();
    view.OnCommand(ID_INSERT_AND);
    view.OnLButtonDown(0, {100, 100});
    view.OnLButtonUp(0, {100, 100});
    view.OnCommand(ID_INSERT_AND);
    CComponent* gate = doc.GetCurrentLevel()->m_children.at(0);
    view.OnCommand(ID_SELECT_ALL);
    view.OnCommand(ID_EDIT_COPY);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(CIRCUIT_MIME_TYPE));
    // The circuit is offered under its own format and as an image, not as plain text.
    EXPECT_FALSE(data->hasText());
    const CRect r = gate->GetRect();
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    // A margin of 20 on each side of the gate makes the picture 40 larger in both directions.
    EXPECT_EQ(picture.size(), QSize(r.Width() + 40, r.Height() + 40));
    // The gate's grey body starts at (20, 20) on white.
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::white));
    // Outline and symbol cover part of the body, so the test asks only that more than a quarter of
    // the rectangle is grey.
    int grey = 0;
    for (int y = 20; y < 20 + r.Height(); ++y) {
        for (int x = 20; x < 20 + r.Width(); ++x) {
            grey += picture.pixelColor(x, y) == QColor(192, 192, 192) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, r.Width() * r.Height() / 4);

    view.OnCommand(ID_EDIT_PASTE);
    // Stops the test if the paste added nothing, since index 1 would then lie past the end of the
    // list.
    ASSERT_EQ(doc.GetCurrentLevel()->m_children.size(), 2u);
    EXPECT_EQ(doc.GetCurrentLevel()->m_children[1]->GetPosition(),
              (CPoint{gate->GetPosition().x + 10, gate->GetPosition().y + 10}));
}

}  // namespace
