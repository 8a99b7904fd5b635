#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

// A file name in the temporary directory that no other test, and no other run of this one,
// uses at the same time: test cases run as parallel processes.
inline std::filesystem::path TestFilePath(const std::string& extension) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::filesystem::temp_directory_path() /
           ("quarn-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
            std::to_string(stamp) + extension);
}
