#include "fileformat/textfile.h"

#include <gtest/gtest.h>

#include "tests/filesizelimit.h"
#include "tests/tempfoldertest.h"

namespace fs = std::filesystem;

namespace {

using TextFileTest = TempFolderTest;

TEST_F(TextFileTest, WritesCrLfOverTheOldContents) {
    WriteBytes(dir / "a.tvx", "a much longer old text that must not shine through");
    ASSERT_TRUE(WriteTextFile((dir / "a.tvx").string(), "eins\nzwei\n"));
    EXPECT_EQ(ReadBytes(dir / "a.tvx"), "eins\r\nzwei\r\n");
    EXPECT_EQ(Entries(), 1) << "no temporary file stays beside it";
}

// A disk that fills up leaves the old file byte for byte and nothing beside it: early, when
// only the last byte does not fit (the error then shows only when the buffer is flushed), and
// in a file large enough to be written back to the disk while it is written.
TEST_F(TextFileTest, AFullDiskLeavesTheOldFileByteForByte) {
    const std::string old = "old contents\r\n";
    const auto lines = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "0123456789abcde\n";
        return text;  // 17 bytes a line on disk
    };
    struct Case {
        const char* name;
        rlim_t room;
        std::string text;
    };
    const Case cases[] = {{"room for the start", 64, lines(256)},
                          {"room for all but one byte", 256 * 17 - 1, lines(256)},
                          {"room for six of eight megabytes", 6 << 20, lines((8 << 20) / 17)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "old.tvx", old);
        bool written = true;
        {
            CFileSizeLimit limit(c.room);
            written = WriteTextFile((dir / "old.tvx").string(), c.text);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadBytes(dir / "old.tvx"), old);
        EXPECT_EQ(Entries(), 1);
    }
}

TEST_F(TextFileTest, TargetsThatTakeNoFileAreRefused) {
    fs::create_directories(dir / "folder.tvx");
    EXPECT_FALSE(WriteTextFile((dir / "folder.tvx").string(), "x\n"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.tvx"));
    EXPECT_FALSE(WriteTextFile((dir / "missing" / "a.tvx").string(), "x\n"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
