/*
 * Works the clock dialog through its fields and buttons as a user would, then looks at the clock
 * device behind it. Each test owns a clock without a parent and lends the dialog a raw pointer, so
 * the clock is declared first and outlives the dialog. Accepting the dialog writes the two times
 * into the clock, whereas the name is only offered through GetName and left to the caller.
 */
#include "editor/qt/clockdlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "components/iodevice.h"
#include "tests/editor/qt/messageboxcatcher.h"
#include "tests/qtapp.h"

namespace {

std::unique_ptr<CIoDevice> MakeClock() {
    return std::make_unique<CIoDevice>(nullptr, CComponentFrame(0, 0), "X", DEVICE_CLOCK);
}

// Sorted, so the comparison does not depend on the order in which the dialog creates its labels.
QStringList LabelTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    texts.sort();
    return texts;
}

TEST(ClockDlg, ShowsTheClocksTimesWithItsTexts) {
    EnsureQtApp();
    auto clock = MakeClock();
    CClockDlg dialog(clock.get());
    EXPECT_EQ(dialog.windowTitle(), "Taktgeber ");
    EXPECT_EQ(dialog.GetLowSpin()->value(), 200);
    EXPECT_EQ(dialog.GetHighSpin()->value(), 200);
    EXPECT_EQ(LabelTexts(dialog), (QStringList{"High-Time", "Low-Time", "Name"}));
    EXPECT_EQ(dialog.GetOkButton()->text(), "OK");
    EXPECT_EQ(dialog.GetCancelButton()->text(), "Abbrechen");
    EXPECT_TRUE(dialog.GetOkButton()->isDefault());
}

TEST(ClockDlg, SpinsStayWithinFiftyToTenThousand) {
    EnsureQtApp();
    auto clock = MakeClock();
    // Both times start at an end of the range, so one step outwards must change nothing.
    clock->m_nLowTime = 10000;
    clock->m_nHighTime = 50;
    CClockDlg dialog(clock.get());
    dialog.show();
    dialog.GetLowSpin()->stepUp();
    dialog.GetHighSpin()->stepDown();
    EXPECT_EQ(dialog.GetLowSpin()->value(), 10000);
    EXPECT_EQ(dialog.GetHighSpin()->value(), 50);
    // A typed value above the range is not taken.
    dialog.GetHighSpin()->selectAll();
    // The selection makes the digits replace the old 50. Only the upper bound is checked, because
    // digits arrive one by one and a shorter number such as 2000 may remain.
    QTest::keyClicks(dialog.GetHighSpin(), "20000");
    EXPECT_LE(dialog.GetHighSpin()->value(), 10000);
}

TEST(ClockDlg, OkStoresBothTimesAndCancelOrEscapeStoreNothing) {
    EnsureQtApp();
    auto clock = MakeClock();
    // The same clock serves all three rounds: Cancel with 300 and 700, Escape with 301 and 701, OK
    // with 302 and 702. The differing values show which round a stored time came from.
    for (int closing = 0; closing < 3; ++closing) {
        CClockDlg dialog(clock.get());
        dialog.show();
        dialog.GetLowSpin()->setValue(300 + closing);
        dialog.GetHighSpin()->setValue(700 + closing);
        if (closing == 0) {
            dialog.GetCancelButton()->click();
        } else if (closing == 1) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            dialog.GetOkButton()->click();
        }
        EXPECT_FALSE(dialog.isVisible()) << closing;
    }
    EXPECT_EQ(clock->m_nLowTime, 302);
    EXPECT_EQ(clock->m_nHighTime, 702);
}

TEST(ClockDlg, ReturnInAFieldTakesTheTypedValue) {
    EnsureQtApp();
    auto clock = MakeClock();
    CClockDlg dialog(clock.get());
    dialog.show();
    dialog.GetLowSpin()->selectAll();
    QTest::keyClicks(dialog.GetLowSpin(), "1234");
    // The key goes to the spin box, not to the dialog, and must both take the typed number and
    // accept the dialog.
    QTest::keyClick(dialog.GetLowSpin(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(clock->m_nLowTime, 1234);
}

TEST(ClockDlg, TheNameFieldRefusesWhatTheFileCannotHoldAndOkGivesItBack) {
    EnsureQtApp();
    auto clock = MakeClock();
    clock->SetName("T");
    CClockDlg dialog(clock.get());
    dialog.show();
    EXPECT_EQ(dialog.GetNameField()->text(), "T");
    dialog.GetNameField()->setText("a<b");
    // The click runs inside the catcher because a modal message box would otherwise hold up the
    // test within click().
    CaughtMessages caught = CatchMessageBoxes([&] { dialog.GetOkButton()->click(); });
    EXPECT_EQ(caught.texts, QStringList{"Das Zeichen „<“ ist nicht erlaubt."});
    EXPECT_TRUE(dialog.isVisible());
    // The refused text is in the field, yet GetName still gives the last accepted name.
    EXPECT_EQ(dialog.GetName(), "T");
    dialog.GetNameField()->setText("Takt");
    dialog.GetLowSpin()->setValue(333);
    dialog.GetOkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetName(), "Takt");
    EXPECT_EQ(clock->m_nLowTime, 333);
    // The caller stores the name, through the history.
    EXPECT_EQ(clock->GetName(), "T");
}

}  // namespace
