#include "app/qt/tavexapp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>

#include "app/qt/qsettingsstore.h"
#include "components/complexcomponent.h"
#include "document/tavexdoc.h"
#include "editor/qt/mainframe.h"
#include "editor/qt/splashwnd.h"
#include "tests/qtapp.h"

namespace {

const char* const kEmptyCircuit =
    "<?xml version=\"1.0\"?>\r\n<!DOCTYPE tavex>\r\n"
    " <component type=\"complex\" position=\"0,0\" size=\"0,0\" status=\"visible\" "
    "id=\"Schaltung\">\r\n"
    "  <ports>\r\n  </ports>\r\n"
    "  <component type=\"switch\" position=\"40,40\" size=\"20,20\" status=\"compact\" "
    "id=\"#0\">\r\n"
    "   <ports>\r\n   <port type=\"output\" location=\"right,0\" id=\"#1\"/>\r\n   </ports>\r\n"
    "  </component>\r\n"
    " </component>\r\n";

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each test starts in a start directory of its own, with the settings and the profile in
// another, and an installation directory that "WORKDIR" names.
class TavexAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        CSplashWnd::EnableSplashScreen(false);
        ASSERT_TRUE(m_start.isValid() && m_config.isValid() && m_install.isValid());
        qputenv("QUARN_CONFIG_DIR", m_config.path().toLocal8Bit());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_start.path());
        CQSettingsStore().SetValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\WORKDIR",
                                   QDir(m_install.path()).canonicalPath().toStdString());
    }
    void TearDown() override {
        QDir::setCurrent(m_previous);
        qunsetenv("QUARN_CONFIG_DIR");
    }

    QTemporaryDir m_start, m_config, m_install;
    QString m_previous;
};

}  // namespace

TEST_F(TavexAppTest, WithoutArgumentsAnEmptyUntitledDocumentIsShownInTheInstallation) {
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_TRUE(app.Document()->GetRoot()->m_children.empty());
    EXPECT_EQ(app.Frame()->windowTitle(), "Unbenannt - Quarn ");
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_install.path()).canonicalPath());
}

TEST_F(TavexAppTest, RelativeFileNameIsFoundFromTheStartDirectoryBeforeTheInstallationIsEntered) {
    QDir(m_start.path()).mkdir("sub");
    WriteFile(m_start.path() + "/sub/eins.tvx", kEmptyCircuit);
    CTavexApp app;
    ASSERT_TRUE(app.InitInstance({"sub/eins.tvx"}));
    EXPECT_EQ(app.Document()->GetRoot()->m_children.size(), 1u);
    EXPECT_EQ(app.Frame()->windowTitle(), "eins.tvx - Quarn ");
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_install.path()).canonicalPath());
}

TEST_F(TavexAppTest, AFileThatIsNoCircuitEndsTheProgramSilently) {
    WriteFile(m_start.path() + "/brief.txt", "Liebe Grüße\r\n");
    CTavexApp app;
    EXPECT_FALSE(app.InitInstance({"brief.txt"}));
    // The installation was not entered: the start-up stopped before.
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(m_start.path()).canonicalPath());
}

TEST_F(TavexAppTest, OpenedFilesGoToTheRecentFileListOfTheProfile) {
    for (const char* name : {"a.tvx", "b.tvx", "c.tvx", "d.tvx", "e.tvx"})
        WriteFile(m_start.path() + "/" + name, kEmptyCircuit);
    {
        CTavexApp app;
        ASSERT_TRUE(app.InitInstance({}));
        for (const char* name : {"a.tvx", "b.tvx", "c.tvx", "d.tvx", "e.tvx", "c.tvx"})
            ASSERT_TRUE(app.OpenDocumentFile(m_start.path() + "/" + name));
    }
    QSettings profile(CTavexApp::ProfilePath(), QSettings::IniFormat);
    profile.beginGroup("Recent File List");
    const QString dir = QDir(m_start.path()).absolutePath();
    EXPECT_EQ(profile.value("File1").toString(), dir + "/c.tvx");
    EXPECT_EQ(profile.value("File2").toString(), dir + "/e.tvx");
    EXPECT_EQ(profile.value("File3").toString(), dir + "/d.tvx");
    EXPECT_EQ(profile.value("File4").toString(), dir + "/b.tvx");
    EXPECT_FALSE(profile.contains("File5"));
}
