#include "app/filestamp.h"

#include <gtest/gtest.h>

#include "tests/tempfoldertest.h"

namespace {

class FileStampTest : public TempFolderTest {};

TEST_F(FileStampTest, OnlyOtherBytesCountAsAChangeOnDisk) {
    const auto file = dir / "a.tvx";
    WriteBytes(file, "<component id=\"#0\"/>");
    const CFileStamp stamp = CFileStamp::Of(file);
    ASSERT_FALSE(stamp.IsEmpty());
    EXPECT_FALSE(stamp.ChangedOnDisk(file));

    const struct {
        const char* bytes;
        bool changed;
    } cases[] = {
        {"<component id=\"#0\"/>", false},  // written again as it was
        {"<component id=\"#1\"/>", true},   // the same size
        {"<component id=\"#10\"/>", true},
        {"", true},
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        EXPECT_EQ(stamp.ChangedOnDisk(file), c.changed) << c.bytes;
    }
    // Gone, nobody's work is lost by writing it; and nothing known is never a change.
    std::filesystem::remove(file);
    EXPECT_FALSE(stamp.ChangedOnDisk(file));
    EXPECT_TRUE(CFileStamp::Of(file).IsEmpty());
    WriteBytes(file, "neu");
    EXPECT_FALSE(CFileStamp().ChangedOnDisk(file));
}

}  // namespace
