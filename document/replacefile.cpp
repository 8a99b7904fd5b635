/*
 * Replaces a file by writing a temporary neighbour and renaming it over the target. The steps run
 * in a fixed order: find the real target, create the temporary file, write and close it, copy the
 * permissions, rename. A failure after creation removes the temporary file again.
 */
#include "document/replacefile.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Creates the file only when no file of that name exists yet.
std::FILE* CreateExclusive(const fs::path& path) {
#ifdef _WIN32
    // The x flag makes opening fail if the name is taken, so a foreign file is not overwritten.
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// Errors collect in `ok` instead of returning early, and fclose stands first in the last line, so
// the file is closed even after a failed write.
bool WriteAll(std::FILE* file, const std::string& bytes) {
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
#ifndef _WIN32
    // The new contents reach the disk before they replace the old ones.
    ok = ok && ::fsync(::fileno(file)) == 0;
#endif
    return std::fclose(file) == 0 && ok;
}

// The seed is drawn once per process and the counter grows with each call, giving endings like
// .7-0.tmp and then .7-1.tmp for a seed of 7.
std::string UniqueSuffix() {
    static const unsigned long long seed = std::random_device{}();
    static std::atomic<unsigned long long> counter{0};
    return "." + std::to_string(seed) + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

bool ReplaceFileContents(const fs::path& target, const std::string& bytes) {
    std::error_code error;
    fs::path real = target;
    // Renaming onto a link would replace the link itself, so the file it leads to becomes the
    // target.
    if (fs::is_symlink(target, error)) {
        fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) {
            real = resolved;
        }
    }
    const fs::file_status old = fs::status(real, error);
    const bool exists = fs::exists(old);
    if (exists && !fs::is_regular_file(old)) {
        return false;
    }
    // The same directory keeps both names on one file system, which the rename needs.
    const fs::path directory = real.has_parent_path() ? real.parent_path() : fs::path(".");

    fs::path temp;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 16 && file == nullptr; ++attempt) {
        temp = directory / (real.filename().string() + UniqueSuffix());
        file = CreateExclusive(temp);
        // If the name exists, it was merely taken and the next attempt uses a new suffix.
        if (file == nullptr && !fs::exists(temp, error)) {
            return false;  // the directory cannot take a new file at all
        }
    }
    if (file == nullptr) {
        return false;
    }
    if (!WriteAll(file, bytes)) {
        fs::remove(temp, error);
        return false;
    }
    if (exists) {
        fs::permissions(temp, old.permissions(), error);
    }
    fs::rename(temp, real, error);
    if (error) {
        fs::remove(temp, error);
        return false;
    }
    return true;
}
