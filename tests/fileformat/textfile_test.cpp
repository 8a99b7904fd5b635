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

// A disk that fills up leaves the old file byte for byte and nothing beside it, also when only
// the last byte does not fit (the error then shows only when the buffer is flushed).
TEST_F(TextFileTest, AFullDiskLeavesTheOldFileByteForByte) {
    const std::string old = "old contents\r\n";
    const std::string text = std::string(4095, 'x') + "\n";
    struct Case {
        const char* name;
        rlim_t room;
    };
    for (const Case& c :
         {Case{"room for the start", 64}, Case{"room for all but one byte", 4096}}) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "old.tvx", old);
        bool written = true;
        {
            CFileSizeLimit limit(c.room);
            written = WriteTextFile((dir / "old.tvx").string(), text);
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
