#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "fileformat/textfile.h"
#include "fileformat/textfilereader.h"

namespace {

class TextFileRead : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("quarn-textfileread-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
};

TEST_F(TextFileRead, ReadsOnlyRegularFilesAndTurnsCrLfIntoLf) {
    const std::filesystem::path plain = m_dir / "plain.tvx";
    std::ofstream(plain, std::ios::binary) << "a\r\nb\rc\n\r";
    const std::filesystem::path fifo = m_dir / "pipe.tvx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string text = "unchanged";
    EXPECT_TRUE(ReadTextFile(plain.string(), text));
    EXPECT_EQ(text, "a\nb\rc\n\r");
    // A CR LF split by the pieces the file is read in (1 MiB) is still one line end.
    const std::string head((std::size_t{1} << 20) - 1, 'x');
    std::ofstream(plain, std::ios::binary | std::ios::trunc) << head << "\r\nend\r";
    EXPECT_TRUE(ReadTextFile(plain.string(), text));
    EXPECT_EQ(text, head + "\nend\r");
    // None of these may hang or exhaust memory; each leaves the text alone.
    for (const std::string& path :
         {std::string("/dev/zero"), fifo.string(), m_dir.string(), (m_dir / "none").string()}) {
        SCOPED_TRACE(path);
        text = "unchanged";
        EXPECT_FALSE(ReadTextFile(path, text));
        EXPECT_EQ(text, "unchanged");
    }
}

TEST_F(TextFileRead, TurnsCrLfIntoLfAcrossEveryPieceSize) {
    // Runs of CRs, LFs and text: the CR LF pairs fall at every place within the converter's
    // steps and across the pieces' ends.
    std::mt19937 random(7);
    std::string content;
    for (int i = 0; i < 6000; ++i) {
        const unsigned pick = random() % 10;
        content += pick < 2 ? '\r' : pick < 4 ? '\n' : static_cast<char>('a' + pick);
    }
    content += "\r\r";
    std::string expected;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (!(content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')) {
            expected += content[i];
        }
    }
    const std::filesystem::path path = m_dir / "mixed.tvx";
    std::ofstream(path, std::ios::binary) << content;
    for (const std::size_t piece : {1, 2, 15, 16, 17, 31, 64, 1000, 1 << 16}) {
        SCOPED_TRACE(piece);
        CTextFileReader reader(path.string(), piece);
        std::string text = "kept:";
        while (reader.ReadPiece(text)) {
        }
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(text, "kept:" + expected);
    }
}

TEST_F(TextFileRead, RefusesFilesLargerThanTheBound) {
    const std::filesystem::path large = m_dir / "large.tvx";
    std::ofstream(large, std::ios::binary) << "x";
    // A sparse file: the size is there without the disk space.
    std::filesystem::resize_file(large, MAX_TEXT_FILE_BYTES + 1);
    std::string text;
    EXPECT_FALSE(ReadTextFile(large.string(), text));
}

TEST_F(TextFileRead, AFileThatGrowsOrIsCutShortWhileItIsReadIsReadOnOrFails) {
    std::string lines;
    for (int i = 0; i < 2000; ++i) {
        lines += "line " + std::to_string(i) + "\r\n";
    }
    const std::filesystem::path path = m_dir / "changing.tvx";
    struct Case {
        const char* what;
        bool cut;
    };
    for (const Case c : {Case{"grows", false}, Case{"cut short", true}}) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << lines;
        CTextFileReader reader(path.string(), 100);
        EXPECT_TRUE(reader.IsMapped());
        std::string text;
        ASSERT_TRUE(reader.ReadPiece(text));
        if (c.cut) {
            // The mapped pages beyond the end are gone: reading them must fail, not crash.
            std::filesystem::resize_file(path, 0);
        } else {
            std::ofstream(path, std::ios::binary | std::ios::app) << "tail\r\nend";
        }
        while (reader.ReadPiece(text)) {
        }
        if (c.cut) {
            EXPECT_TRUE(reader.Failed());
            EXPECT_TRUE(reader.Error());
        } else {
            EXPECT_FALSE(reader.Failed());
            EXPECT_EQ(text, FromCrLf(lines) + "tail\nend");
        }
    }
}

}  // namespace
