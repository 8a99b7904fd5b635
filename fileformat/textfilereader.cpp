#include "fileformat/textfilereader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Written in place behind the text: room for the whole piece and one step beyond, cut
    // back to what was written at the end.
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(end - p) + 16);
    char* w = out.data() + before;
#if defined(__SSE2__)
    // Sixteen characters a step: lines are a few dozen characters, so a search and a copy
    // per line cost more than the steps.
    const __m128i cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), chunk);
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
        if (crs == 0) {
            p += 16;
            w += 16;
            continue;
        }
        // Up to and with the first CR; the CR stays unless a line feed follows it here.
        const int at = __builtin_ctz(crs);
        p += at + 1;
        w += at;
        if (p == end) {
            heldCr = true;
            out.resize(static_cast<std::size_t>(w - out.data()));
            return;
        }
        if (*p != '\n') {
            *w++ = '\r';
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p != '\r') {
            *w++ = *p;
        } else if (p + 1 == end) {
            heldCr = true;
        } else if (p[1] != '\n') {
            *w++ = '\r';
        }
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
}

void CTextFileReader::Fail(std::error_code error) {
    m_bFailed = true;
    if (!m_error) {
        m_error = error ? error : std::make_error_code(std::errc::io_error);
    }
}

CTextFileReader::CTextFileReader(const std::string& path, std::size_t pieceBytes)
    : m_nPieceBytes(pieceBytes > 0 ? pieceBytes : 1) {
    // A device or a FIFO would never end or never start, and the reader counts positions in
    // int.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        Fail(error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
        return;
    }
    if (error) {
        Fail(error);
        return;
    }
    if (std::filesystem::is_directory(status)) {
        Fail(std::make_error_code(std::errc::is_a_directory));
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        Fail(std::make_error_code(std::errc::not_supported));
        return;
    }
    m_nSize = std::filesystem::file_size(path, error);
    if (error) {
        Fail(error);
        return;
    }
    if (m_nSize > MAX_TEXT_FILE_BYTES) {
        Fail(std::make_error_code(std::errc::file_too_large));
        return;
    }
    errno = 0;
    m_file.open(path, std::ios::binary);
    if (!m_file) {
        Fail(std::error_code(errno, std::generic_category()));
    }
}

bool CTextFileReader::ReadPiece(std::string& text) {
    if (m_bFailed || m_bDone) {
        return false;
    }
    m_piece.resize(m_nPieceBytes);
    m_file.read(m_piece.data(), static_cast<std::streamsize>(m_piece.size()));
    const auto got = static_cast<std::size_t>(m_file.gcount());
    m_nTotal += got;
    if (m_nTotal > MAX_TEXT_FILE_BYTES) {
        Fail(std::make_error_code(std::errc::file_too_large));
        return false;
    }
    if (m_file.bad()) {
        Fail(std::error_code(errno, std::generic_category()));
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
