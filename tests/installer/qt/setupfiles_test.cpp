/*
 * Checks the file helpers shared by the installer's programs: recognising the temporary files of
 * an interrupted write, removing them, and copying a file so that its target is replaced in one
 * go. Each test works on real files in a temporary directory and compares the directory's listing
 * afterwards, which shows both what has to go and what has to stay.
 */
#include "installer/common/setupfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fileformat/replacingfile.h"

namespace {

// Gives an empty array when the file cannot be opened; the tests compare with non-empty content,
// so such a failure is noticed.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the whole content was accepted. The file is closed on return, so the next step can
// read it.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

TEST(UnfinishedWrites, AreKnownByTheNameTheFileWriterGivesThemAndNoOther) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("Übung 1.tvx");
    {
        // A write under way leaves exactly what a write cut off would.
        CReplacingFile writing(QFile::encodeName(dir.filePath(name)).toStdString());
        ASSERT_TRUE(writing.IsOpen());
        // The target does not exist yet while the write is under way, so the one file listed is
        // the temporary one.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files);
        ASSERT_EQ(names.size(), 1);
        EXPECT_TRUE(IsUnfinishedWriteOf(name, names[0])) << names[0].toStdString();
        EXPECT_FALSE(IsUnfinishedWriteOf(QStringLiteral("Übung"), names[0]));
    }
    // The accepted form is the name, a dot, digits, a dash, digits and ".tmp". "a.tvx.12-3.tmp"
    // fits; "a.tvx.12-.tmp" lacks the second number, "a.tvx.1x-3.tmp" has a letter in the first,
    // and "xa.tvx.12-3.tmp" belongs to another file.
    const struct {
        const char* candidate;
        bool unfinished;
    } cases[] = {
        {"a.tvx.12-3.tmp", true},    {"a.tvx.tmp", false},        {"a.tvx.-3.tmp", false},
        {"a.tvx.12-.tmp", false},    {"a.tvx.1x-3.tmp", false},   {"b.tvx.12-3.tmp", false},
        {"a.tvx.12-3.tmp.x", false}, {"a.tvx.12-3-4.tmp", false}, {"a.tvx", false},
        {"a.tvx2.12-3.tmp", false},  {"xa.tvx.12-3.tmp", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUnfinishedWriteOf(QStringLiteral("a.tvx"), QString::fromUtf8(c.candidate)),
                  c.unfinished)
            << c.candidate;
    }
    // After "a." comes "tvx.12-3" and not two numbers, so a shorter name does not claim the file
    // of a longer one.
    EXPECT_FALSE(IsUnfinishedWriteOf(QStringLiteral("a"), QStringLiteral("a.tvx.12-3.tmp")));
}

TEST(UnfinishedWrites, OnlyThoseOfTheFileGoAndNoLinkOfTheirName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.tvx", "a.tvx.1-2.tmp", "a.tvx.tmp", "b.tvx.1-2.tmp", "other"}) {
        ASSERT_TRUE(Write(dir.filePath(QString::fromUtf8(name)), "x"));
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("other")),
                            dir.filePath(QStringLiteral("a.tvx.3-4.tmp"))));
    // The result is empty although a.tvx.1-2.tmp is removed, so it is not a list of what was
    // deleted.
    EXPECT_TRUE(RemoveUnfinishedWrites(dir.filePath(QStringLiteral("a.tvx"))).isEmpty());
    // QDir::System also lists links that lead nowhere, so the link would still show up here if
    // `other` had been deleted through it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name),
              (QStringList{"a.tvx", "a.tvx.3-4.tmp", "a.tvx.tmp", "b.tvx.1-2.tmp", "other"}));
}

TEST(CopyIntoPlace, ReplacesTheTargetOnlyWhenTheCopyIsComplete) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString target = dir.filePath(QStringLiteral("target"));
    const QByteArray big(300000, 'n');
    ASSERT_TRUE(Write(source, big));
    ASSERT_TRUE(Write(target, "old"));
    ASSERT_TRUE(Write(target + QStringLiteral(".7-1.tmp"), "cut off before"));
    int told = 0;
    // The callback runs after the copy is written and before it takes the target's place.
    // CStoppingObserver-like stops at this moment would therefore find the old content.
    EXPECT_TRUE(CopyIntoPlace(source, target, [&] {
        ++told;
        EXPECT_EQ(ReadAll(target), QByteArray("old")) << "the old content until the copy is whole";
    }));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ReadAll(target), big);
    // The listing has neither the copy's own temporary file nor the older ".7-1.tmp" one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"source", "target"}))
        << "what an earlier write left goes";

    // A link at the target is replaced; what it pointed at stays as it was.
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(Write(outside, "the user's"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(outside, link));
    // Writing through the link would change the user's file outside, so the link itself has to be
    // replaced. The callback may be left out.
    EXPECT_TRUE(CopyIntoPlace(source, link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(link), big);
    EXPECT_EQ(ReadAll(outside), QByteArray("the user's"));

    // A copy that cannot be made leaves the target and no fresh file behind.
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("folder"))));
    // A folder cannot be replaced by a file, so this copy fails at its end, while the next one
    // fails at its start for want of a source. Neither may leave a temporary file or touch the
    // target.
    EXPECT_FALSE(CopyIntoPlace(source, dir.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(CopyIntoPlace(dir.filePath(QStringLiteral("missing")), target));
    EXPECT_EQ(ReadAll(target), big);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}

}  // namespace
