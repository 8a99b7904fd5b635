#include "fileformat/textfile.h"

#include <algorithm>

#include "fileformat/replacingfile.h"
#include "fileformat/textfilereader.h"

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

std::string FromCrLf(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    bool heldCr = false;
    CTextFileReader::AppendFromCrLf(result, text.data(), text.size(), heldCr);
    if (heldCr) {
        result += '\r';
    }
    return result;
}

bool ReadTextFile(const std::string& path, std::string& text) {
    CTextFileReader file(path);
    std::string result;
    result.reserve(static_cast<std::size_t>(file.GetSize()));
    while (file.ReadPiece(result)) {
    }
    if (file.Failed()) {
        return false;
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
