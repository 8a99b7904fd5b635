#include "fileformat/replacingfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>

namespace fs = std::filesystem;

namespace {

class ReplacingFileTest : public ::testing::Test {
protected:
    ReplacingFileTest()
        : dir(fs::temp_directory_path() /
              ("quarn-replacing-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
        std::ofstream(dir / "old.vcd", std::ios::binary) << "old";
    }
    ~ReplacingFileTest() override {
        std::error_code error;
        fs::remove_all(dir, error);
    }
    std::string Old() const {
        std::ifstream file(dir / "old.vcd", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::ptrdiff_t Entries() const {
        return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    }

    fs::path dir;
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
        CReplacingFile file(dir / "old.vcd");
        std::ostream(&file) << "half of a new text";
    }
    EXPECT_EQ(Old(), "old");
    EXPECT_EQ(Entries(), 1);
}

}  // namespace
