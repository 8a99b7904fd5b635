/*
 * Checks how a program path is quoted for a desktop entry and for an open command, which target
 * paths are refused, and what an installation record may hold. The first three tests compare plain
 * input and output. The last saves a record, loads it back, then overwrites the same file with
 * forged records that must not load.
 */
#include "installer/desktopfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "installer/common/installmanifest.h"
#include "installer/installation.h"

namespace {

TEST(DesktopExecLine, QuotesTheProgramAndEscapesWhatTheFormatReserves) {
    // Two escapings stack up: quoting puts a backslash before a reserved character, then the
    // entry's string format doubles that backslash. A quote thus gets two backslashes before it, a
    // lone backslash ends up as four, and % becomes %% because a single one starts a field code.
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/Quarn/tavex", R"("/opt/Quarn/tavex" %f)"},
        {"/home/u/Meine Programme/tavex", R"("/home/u/Meine Programme/tavex" %f)"},
        {"/a\"b/tavex", R"("/a\\"b/tavex" %f)"},
        {"/a$b`c/tavex", R"("/a\\$b\\`c/tavex" %f)"},
        {"/a\\b/tavex", R"("/a\\\\b/tavex" %f)"},
        {"/100%/tavex", R"("/100%%/tavex" %f)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopExecLine(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec))
            << c.program;
    }
}

TEST(OpenCommand, PutsTheProgramInQuotesBeforeTheDocument) {
    EXPECT_EQ(CInstallation::OpenCommand(QStringLiteral("/home/u/Meine Programme/tavex")),
              QStringLiteral("\"/home/u/Meine Programme/tavex\" \"%1\""));
}

TEST(TargetPathProblem, RefusesEmptyPathsAndCharactersTheSettingsCannotHold) {
    EXPECT_TRUE(CInstallation::TargetPathProblem(QStringLiteral("/home/u/Übung")).isEmpty());
    EXPECT_FALSE(CInstallation::TargetPathProblem(QString()).isEmpty());
    EXPECT_FALSE(CInstallation::TargetPathProblem(QStringLiteral("/home/u/\u4E2D")).isEmpty());
}

TEST(InstallManifest, RoundTripsAndRejectsPathsThatLeaveTheDirectory) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a b.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    CInstallManifest manifest;
    manifest.AddDirectory(QStringLiteral("."));
    manifest.AddDirectory(QStringLiteral("sub dir"));
    ASSERT_TRUE(manifest.AddFile(dir.path(), QStringLiteral("a b.txt")));
    // A refused file must leave no entry behind: the loaded record is expected to hold exactly one
    // file.
    EXPECT_FALSE(manifest.AddFile(dir.path(), QStringLiteral("missing")));
    ASSERT_TRUE(manifest.Save(dir.path()));
    const auto loaded = CInstallManifest::Load(dir.path());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Directories(), (QStringList{".", "sub dir"}));
    ASSERT_EQ(loaded->Files().size(), 1u);
    EXPECT_EQ(loaded->Files()[0].path, QStringLiteral("a b.txt"));
    EXPECT_EQ(loaded->Files()[0].sha256, CInstallManifest::HashOf(file.fileName()));

    // "a//b" and "./x" stay inside the directory but are refused as well, as is the empty path.
    for (const char* path : {"..", "../x", "a/../../x", "/etc/passwd", "a//b", "./x", ""}) {
        EXPECT_FALSE(CInstallManifest::IsContainedPath(QString::fromLatin1(path))) << path;
    }
    // 64 hex digits have the form of a SHA-256 value, so the file lines can fail only for their
    // paths. "..%2Fx" decodes to "../x", which means the check must see the decoded path.
    const QByteArray hash(64, 'a');
    for (const QByteArray& bad :
         {QByteArray("Quarn-Installation 1\nfile " + hash + " ..%2Fx\n"),
          QByteArray("Quarn-Installation 1\nfile " + hash + " %2Fetc%2Fpasswd\n"),
          QByteArray("Quarn-Installation 1\ndir ..\n"), QByteArray("Quarn-Installation 1\nrm x\n"),
          QByteArray("something else\n")}) {
        QFile forged(dir.filePath(CInstallManifest::FileName()));
        ASSERT_TRUE(forged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        forged.write(bad);
        forged.close();
        EXPECT_FALSE(CInstallManifest::Load(dir.path())) << bad.toStdString();
    }
}

}  // namespace
