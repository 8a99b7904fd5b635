#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A test with a folder of its own in the temporary directory, removed afterwards, and the
// bytes of files in it.
class TempFolderTest : public ::testing::Test {
protected:
    TempFolderTest()
        : dir(std::filesystem::temp_directory_path() /
              ("quarn-test-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(dir);
    }
    ~TempFolderTest() override {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // How many entries the folder holds: a write leaves no temporary file beside its target.
    std::ptrdiff_t Entries() const {
        return std::distance(std::filesystem::directory_iterator(dir),
                             std::filesystem::directory_iterator());
    }

    std::filesystem::path dir;
};
