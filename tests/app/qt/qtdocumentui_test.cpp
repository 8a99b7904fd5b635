#include "app/qt/qtdocumentui.h"

#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QWidget>

#include "tests/qtapp.h"

namespace {

TEST(QtDocumentUi, TheOpeningsProgressBarFollowsTheBytesReadAndItsCancelStopsTheReading) {
    EnsureQtApp();
    QWidget window;
    CQtDocumentUi ui(&window, [] {});
    ASSERT_TRUE(ui.ReadProgress(std::uintmax_t{1} << 20, std::uintmax_t{4} << 20));
    QProgressDialog* dialog = ui.GetReadProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Öffnen …"));
    EXPECT_EQ(dialog->value() * 4, dialog->maximum());
    // Sizes beyond the int range are shown in proportion, not wrapped.
    ASSERT_TRUE(ui.ReadProgress(std::uintmax_t{3} << 40, std::uintmax_t{4} << 40));
    EXPECT_EQ(dialog->value() * 4, dialog->maximum() * 3);

    dialog->cancel();
    EXPECT_FALSE(ui.ReadProgress(std::uintmax_t{2} << 20, std::uintmax_t{4} << 20));
    ui.EndReadProgress();
    EXPECT_EQ(ui.GetReadProgressDialog(), nullptr);
    // The next opening starts with a fresh bar that is not cancelled.
    EXPECT_TRUE(ui.ReadProgress(1, 2));
    ui.EndReadProgress();
}

}  // namespace
