#include "fileformat/textfile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fileformat/replacingfile.h"

std::string ToCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() +
                   static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    // Whole runs between line feeds are copied at once: files are large, lines short.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            result += text;
            break;
        }
        result += text.substr(0, end);
        result += "\r\n";
        text.remove_prefix(end + 1);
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
    CReplacingFile file(path);
    // Converted in slices straight into the file: a large text is never held twice. A line
    // feed turns into CR LF on its own, so a slice may end anywhere.
    constexpr std::size_t SLICE = 1 << 16;
    for (std::size_t start = 0; file.IsOpen() && start < text.size(); start += SLICE) {
        const std::string bytes = ToCrLf(std::string_view(text).substr(start, SLICE));
        if (file.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size())) !=
            static_cast<std::streamsize>(bytes.size())) {
            return false;
        }
    }
    return file.Commit();
}
