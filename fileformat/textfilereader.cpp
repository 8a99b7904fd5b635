#include "fileformat/textfilereader.h"

#include <cstring>
#include <filesystem>

#include "fileformat/textfile.h"

void CTextFileReader::AppendFromCrLf(std::string& out, const char* data, std::size_t size,
                                     bool& heldCr) {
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

CTextFileReader::CTextFileReader(const std::string& path, std::size_t pieceBytes)
    : m_nPieceBytes(pieceBytes > 0 ? pieceBytes : 1) {
    // A device or a FIFO would never end or never start, and the reader counts positions in
    // int.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        m_bFailed = true;
        return;
    }
    m_nSize = std::filesystem::file_size(path, error);
    if (error || m_nSize > MAX_TEXT_FILE_BYTES) {
        m_bFailed = true;
        return;
    }
    m_file.open(path, std::ios::binary);
    m_bFailed = !m_file;
}

bool CTextFileReader::ReadPiece(std::string& text) {
    if (m_bFailed || m_bDone) {
        return false;
    }
    m_piece.resize(m_nPieceBytes);
    m_file.read(m_piece.data(), static_cast<std::streamsize>(m_piece.size()));
    const auto got = static_cast<std::size_t>(m_file.gcount());
    m_nTotal += got;
    if (m_nTotal > MAX_TEXT_FILE_BYTES || m_file.bad()) {
        m_bFailed = true;
        return false;
    }
    if (m_progress && !m_progress(m_nTotal, m_nSize)) {
        m_bFailed = true;
        m_bCancelled = true;
        return false;
    }
    const std::size_t before = text.size();
    AppendFromCrLf(text, m_piece.data(), got, m_bHeldCr);
    if (!m_file) {
        m_bDone = true;
        if (m_bHeldCr) {
            text += '\r';
        }
    }
    return text.size() > before || !m_bDone;
}
