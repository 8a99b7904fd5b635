#include "fileformat/textfile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

std::string ToCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

void FromCrLfInPlace(std::string& text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
            text[kept++] = text[i];
        }
    }
    text.resize(kept);
}

std::string FromCrLf(const std::string& text) {
    std::string result = text;
    FromCrLfInPlace(result);
    return result;
}

bool ReadTextFile(const std::string& path, std::string& text) {
    // Only a regular file of bounded size is read: a device or a FIFO would never end or
    // never start, and the reader counts positions in int.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > MAX_TEXT_FILE_BYTES) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    // One byte more than allowed tells a file that grew since it was measured.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad() || static_cast<std::uintmax_t>(file.gcount()) > MAX_TEXT_FILE_BYTES) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    // In place: a large file is held once, not once more as a converted copy.
    FromCrLfInPlace(bytes);
    text = std::move(bytes);
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    const std::string bytes = ToCrLf(text);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return !file.fail();
}
