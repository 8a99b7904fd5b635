/*
 * Drives the installer's dialogs without a user and checks what they show, return and leave on
 * disk. A scripted prompter stands in for the person: it gives a fixed answer to questions,
 * records the texts shown in m_shown, and can press a button in a dialog through m_answerDialog.
 * Some tests go through CSetupApp from the target dialog to the final message, others use one
 * dialog directly. The painted setup window is checked by rendering it into an image.
 */
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "installer/folderdialog.h"
#include "installer/installdlg.h"
#include "installer/setupapp.h"
#include "installer/setupwnd.h"
#include "installer/targetdlg.h"
#include "settings/memorysettingsstore.h"
#include "tests/installer/qt/setupfixture.h"

namespace {

class DialogTest : public SetupFixture {
protected:
    // Answers the first dialog of the given type by clicking its button, after `before` has
    // looked at it; the other dialogs run as they would.
    template <typename Dialog>
    static void ClickWhenRun(CScriptedPrompter& prompter, const QString& buttonText,
                             std::function<void(Dialog&)> before = {}) {
        // The lambda keeps its own copies of the button text and of `before`, because it runs
        // after this function has returned; whatever `before` captured by reference must still
        // live then. `answered` is state inside the lambda, hence `mutable`: a second dialog of
        // the same type is not clicked.
        prompter.m_answerDialog = [=, answered = false](QDialog& shown) mutable {
            auto* dialog = qobject_cast<Dialog*>(&shown);
            if (dialog == nullptr || answered) {
                return std::optional<int>();
            }
            answered = true;
            if (before) {
                before(*dialog);
            }
            for (QPushButton* button : dialog->template findChildren<QPushButton*>()) {
                if (button->text() == buttonText) {
                    // click() runs the connected slots before it returns, including a question
                    // asked while the dialog accepts, so result() already holds the outcome.
                    button->click();
                    return std::optional<int>(dialog->result());
                }
            }
            ADD_FAILURE() << "no button " << buttonText.toStdString();
            return std::optional<int>(QDialog::Rejected);
        };
    }
};

TEST_F(DialogTest, CancelInTheTargetDialogChangesNothing) {
    CQSettingsStore store;
    CScriptedPrompter prompter(true);
    CSetupApp setup(m_medium, store);
    ClickWhenRun<CTargetDlg>(prompter, QStringLiteral("Abbrechen"));
    EXPECT_EQ(setup.RunInteractive(prompter), 0);
    // The prompter would have said yes, so an empty list shows that cancelling came before the
    // question about creating the folder.
    EXPECT_TRUE(prompter.m_shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_configDir));
    EXPECT_FALSE(QFileInfo::exists(m_home + QStringLiteral("/Quarn")));
    EXPECT_TRUE(Contents(m_dataHome).isEmpty());
}

TEST_F(DialogTest, TheDialogsRunTheWholeInstallation) {
    CQSettingsStore store;
    CScriptedPrompter prompter(true);
    CSetupApp setup(m_medium, store);
    const QString target = Path("home/Quarn neu");
    // Only the target dialog is clicked; the progress dialog gets no answer from the lambda and
    // runs by itself. `target` and the fixture are captured by reference, which holds because
    // RunInteractive is called within this scope.
    ClickWhenRun<CTargetDlg>(prompter, QStringLiteral("Weiter ->"), [&](CTargetDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quarn installieren"));
        EXPECT_EQ(dialog.TargetEdit()->text(), m_home + QStringLiteral("/Quarn"));
        dialog.TargetEdit()->setText(target);
    });
    EXPECT_EQ(setup.RunInteractive(prompter), 0);
    // The order counts too: the question about the new folder comes first, the success message
    // last, with nothing between them.
    EXPECT_EQ(prompter.m_shown,
              (QStringList{QStringLiteral("Frage? Den Pfad ") + target +
                               QStringLiteral(" gibt es noch nicht. Soll er angelegt werden?"),
                           QStringLiteral("tavinst: Installation erfolgreich abgeschlossen.")}));
    EXPECT_EQ(store.QueryValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\WORKDIR"),
              target.toStdString());
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/tavex")).isExecutable());
}

TEST_F(DialogTest, NoAtTheCreationQuestionKeepsTheDialogOpenWithThePathUnchanged) {
    CScriptedPrompter prompter(false);
    CTargetDlg dialog(nullptr, prompter);
    dialog.show();
    const QString missing = Path("home/a/b/c");
    dialog.TargetEdit()->setText(missing);
    // accept() is called directly, as the button would do. A refused question must make it return
    // without closing the dialog.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.TargetEdit()->text(), missing);
    // Looks at the topmost absent folder, so a path created halfway would be noticed too.
    EXPECT_FALSE(QFileInfo::exists(Path("home/a")));
    ASSERT_EQ(prompter.m_shown.size(), 1);
    EXPECT_TRUE(prompter.m_shown[0].startsWith(QStringLiteral("Frage? Den Pfad ")));
}

TEST_F(DialogTest, YesAtTheCreationQuestionCreatesTheWholeMissingPath) {
    CScriptedPrompter prompter(true);
    const auto choice = CTargetDlg::ConfirmTarget(Path("home/a/b/c"), prompter);
    ASSERT_TRUE(choice);
    EXPECT_TRUE(QFileInfo(Path("home/a/b/c")).isDir());
    // `created` tells the installation whether the target folder is its own. The first call makes
    // a, b and c and reports true; the second finds the folder there and reports false.
    EXPECT_TRUE(choice->created);
    const auto existing = CTargetDlg::ConfirmTarget(Path("home/a/b/c"), prompter);
    ASSERT_TRUE(existing);
    EXPECT_FALSE(existing->created);
    EXPECT_EQ(prompter.m_shown.size(), 1) << "an existing directory is taken without a question";
}

TEST_F(DialogTest, FolderPickerTakesTheFolderItShows) {
    CFolderDialog picker(nullptr);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Installieren nach..."));
    EXPECT_EQ(picker.labelText(QFileDialog::Accept), QStringLiteral("Auswählen"));
    EXPECT_EQ(QDir(picker.directory()).absolutePath(), QDir(m_home).absolutePath());
    ASSERT_TRUE(QDir().mkpath(Path("home/Ziel")));
    picker.setDirectory(Path("home/Ziel"));
    // Accepting without selecting an entry must yield the folder the picker is currently in.
    picker.accept();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.ChosenDirectory(), QDir(Path("home/Ziel")).absolutePath());
}

TEST(SetupWnd, PaintsABlueToBlackGradientUnderItsTitle) {
    // This test has no fixture, and Qt needs its application object before the first widget is
    // built.
    EnsureQtApp();
    for (const auto& [y, height, blue] : {std::tuple{0, 256, 255}, std::tuple{128, 256, 128},
                                          std::tuple{255, 256, 1}, std::tuple{99, 100, 3}}) {
        EXPECT_EQ(CSetupWnd::LineColor(y, height), QColor(0, 0, blue)) << y << "/" << height;
    }
    CSetupWnd wnd;
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Quarn Setup"));
    wnd.resize(400, 300);
    QImage image(wnd.size(), QImage::Format_RGB32);
    wnd.render(&image);
    // Column 390 lies to the right of the area searched for the title below, so these pixels show
    // the bare gradient.
    EXPECT_EQ(image.pixelColor(390, 0), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(390, 150), QColor(0, 0, 128));
    int white = 0;
    // The gradient has no red or green, so a pure white pixel can only come from the title.
    // Blended edge pixels are not counted.
    for (int x = 20; x < 300; ++x) {
        for (int y = 20; y < 80; ++y) {
            white += image.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 100) << "the title is drawn in white";
}

TEST_F(DialogTest, ProgressDialogShowsEachStepsMarkAndReportsTheOutcome) {
    CMemorySettingsStore store;
    CScriptedPrompter prompter(true);
    const QString target = Path("home/Quarn");
    // The target dialog, which would create the folder, is not part of this test.
    ASSERT_TRUE(QDir().mkpath(target));
    CInstallation installation(m_medium, target, store);
    CInstallDlg dialog(nullptr, installation, prompter);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Installieren"));
    for (int step = 0; step < STEP_COUNT; ++step) {
        // isVisibleTo() tells whether the mark would show if the dialog did. isVisible() would be
        // false here and again after exec(), since the dialog is not on screen at either time.
        EXPECT_FALSE(dialog.Mark(step)->isVisibleTo(&dialog));
    }
    // Success is 0, as for an exit code, and not QDialog::Accepted.
    EXPECT_EQ(dialog.exec(), 0);
    for (int step = 0; step < STEP_COUNT; ++step) {
        EXPECT_TRUE(dialog.Mark(step)->isVisibleTo(&dialog)) << InstallStepName(step).toStdString();
    }
    EXPECT_EQ(prompter.m_shown,
              QStringList{QStringLiteral("tavinst: Installation erfolgreich abgeschlossen.")});
}

TEST_F(DialogTest, ProgressDialogNamesTheExamplesItKeptBeforeTheOutcome) {
    CMemorySettingsStore store;
    CScriptedPrompter prompter(true);
    const QString target = Path("home/Quarn");
    // This file has the name of an example from the medium but was there before the first
    // installation, so no record can claim it.
    const QString mine = target + QStringLiteral("/Beispiele/Blinker.tvx");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mine).path()));
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MY WORK");
    file.close();
    CInstallation installation(m_medium, target, store);
    CInstallDlg dialog(nullptr, installation, prompter);
    // Keeping a user's file does not count as a failure: the result is still 0 and the success
    // message follows the notice.
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(prompter.m_shown,
              (QStringList{QStringLiteral("tavinst: Diese Dateien haben Sie selbst angelegt oder "
                                          "geändert; sie wurden behalten und nicht durch die des "
                                          "Installationsmediums ersetzt:\n") +
                               mine,
                           QStringLiteral("tavinst: Installation erfolgreich abgeschlossen.")}));
    EXPECT_EQ(ReadAll(mine), QByteArray("MY WORK"));
}

}  // namespace
