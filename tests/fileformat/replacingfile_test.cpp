/*
 * Text streamed into a CReplacingFile must reach the target only through Commit; until then, or
 * when the writer is destroyed without it, the old bytes stay. Every test starts with one file in
 * the folder, so an entry count of 1 afterwards shows that no temporary file is left.
 */
#include "fileformat/replacingfile.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/tempfoldertest.h"

namespace {

class ReplacingFileTest : public TempFolderTest {
protected:
    ReplacingFileTest() { WriteBytes(dir / "old.vcd", "old"); }
    std::string Old() const { return ReadBytes(dir / "old.vcd"); }
};

TEST_F(ReplacingFileTest, AStreamReplacesTheTargetOnlyAtCommit) {
    CReplacingFile file(dir / "old.vcd");
    ASSERT_TRUE(file.IsOpen());
    std::ostream out(&file);
    for (int i = 0; i < 100000; ++i) {
        out << '#' << i << '\n';
    }
    EXPECT_EQ(Old(), "old") << "nothing shows before the commit";
    ASSERT_TRUE(out);
    ASSERT_TRUE(file.Commit());
    const std::string written = Old();
    EXPECT_EQ(written.substr(0, 6), "#0\n#1\n");
    EXPECT_EQ(written.substr(written.size() - 7), "#99999\n");
    EXPECT_EQ(Entries(), 1);
}

TEST_F(ReplacingFileTest, AWriterThatGivesUpLeavesTheTargetAndNoTemporaryFile) {
    {
        // The inner scope ends the writer's life without a Commit before the checks run.
        CReplacingFile file(dir / "old.vcd");
        std::ostream(&file) << "half of a new text";
    }
    EXPECT_EQ(Old(), "old");
    EXPECT_EQ(Entries(), 1);
}

}  // namespace
