#include "fileformat/textfile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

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

namespace {

// Appends `size` bytes with each CR LF turned into LF. A CR at the end is held back in
// `heldCr` until the next piece shows whether an LF follows it.
void AppendFromCrLf(std::string& out, const char* data, std::size_t size, bool& heldCr) {
    const char* p = data;
    const char* const end = data + size;
    if (heldCr && p < end) {
        if (*p != '\n') {
            out += '\r';
        }
        heldCr = false;
    }
    while (p < end) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        if (cr == nullptr) {
            out.append(p, end);
            return;
        }
        out.append(p, cr);
        if (cr + 1 == end) {
            heldCr = true;
            return;
        }
        if (cr[1] != '\n') {
            out += '\r';
        }
        p = cr + 1;
    }
}

}  // namespace

std::string FromCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    bool heldCr = false;
    AppendFromCrLf(result, text.data(), text.size(), heldCr);
    if (heldCr) {
        result += '\r';
    }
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
    // Read in pieces and converted on the way: the file's bytes are held once, and a file that
    // grows past the bound while it is read is refused all the same.
    std::string result;
    result.reserve(static_cast<std::size_t>(size));
    std::vector<char> piece(std::size_t{1} << 20);
    std::uintmax_t total = 0;
    bool heldCr = false;
    while (file) {
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        total += got;
        if (total > MAX_TEXT_FILE_BYTES) {
            return false;
        }
        AppendFromCrLf(result, piece.data(), got, heldCr);
    }
    if (file.bad()) {
        return false;
    }
    if (heldCr) {
        result += '\r';
    }
    text = std::move(result);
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
