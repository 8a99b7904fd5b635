#include "fileformat/textfilereader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#endif

#include "fileformat/textfile.h"

#ifndef _WIN32
namespace {

// A mapped file that another program cuts short raises SIGBUS where its pages are gone. Only
// the conversion touches the mapping; while it runs on a thread, the signal jumps back to it.
thread_local sigjmp_buf* t_pMappingGuard = nullptr;
struct sigaction g_previousBusAction;

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (t_pMappingGuard != nullptr) {
        siglongjmp(*t_pMappingGuard, 1);
    }
    // Not in a conversion: whatever handled it before does, or the default action on return.
    if ((g_previousBusAction.sa_flags & SA_SIGINFO) != 0) {
        g_previousBusAction.sa_sigaction(signal, info, context);
    } else if (g_previousBusAction.sa_handler != SIG_IGN &&
               g_previousBusAction.sa_handler != SIG_DFL) {
        g_previousBusAction.sa_handler(signal);
    } else {
        sigaction(SIGBUS, &g_previousBusAction, nullptr);
    }
}

void GuardMappings() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // NODEFER: the jump leaves the handler without restoring the mask, so the signal
        // must not stay blocked for the next file.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previousBusAction);
    });
}

// Pages of the mapping read are let go once this much lies behind the reading: the file's
// pages would count in the process's resident memory for the whole run.
constexpr std::uintmax_t DROP_BYTES = std::uintmax_t{1} << 16;

}  // namespace
#endif

std::size_t CTextFileReader::ConvertFromCrLf(char* out, const char* data, std::size_t size,
                                             bool& heldCr) {
    const char* p = data;
    const char* const end = data + size;
    char* w = out;
    if (heldCr && p < end) {
        if (*p != '\n') {
            *w++ = '\r';
        }
        heldCr = false;
    }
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
            return static_cast<std::size_t>(w - out);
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
    return static_cast<std::size_t>(w - out);
}

void CTextFileReader::AppendFromCrLf(std::string& out, const char* data, std::size_t size,
                                     bool& heldCr) {
    // Written in place behind the text: room for the whole piece and the slack, cut back to
    // what was written at the end.
    const std::size_t before = out.size();
    out.resize(before + size + PIECE_SLACK);
    out.resize(before + ConvertFromCrLf(out.data() + before, data, size, heldCr));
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
#ifdef _WIN32
    m_file.open(path, std::ios::binary);
    if (!m_file) {
        Fail(std::error_code(errno, std::generic_category()));
    }
#else
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        Fail(std::error_code(errno, std::generic_category()));
        return;
    }
    // The size of the file opened, not of the path looked at before.
    struct stat opened {};
    if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        Fail(std::make_error_code(std::errc::not_supported));
        return;
    }
    m_nSize = static_cast<std::uintmax_t>(opened.st_size);
    if (m_nSize > MAX_TEXT_FILE_BYTES) {
        Fail(std::make_error_code(std::errc::file_too_large));
        return;
    }
    // Without a mapping (an empty file, a file system that has none) the file is read.
    if (m_nSize > 0) {
        void* map =
            ::mmap(nullptr, static_cast<std::size_t>(m_nSize), PROT_READ, MAP_PRIVATE, m_fd, 0);
        if (map != MAP_FAILED) {
            GuardMappings();
            ::madvise(map, static_cast<std::size_t>(m_nSize), MADV_SEQUENTIAL);
            m_pMap = static_cast<char*>(map);
            m_nMapped = m_nSize;
        }
    }
#endif
}

CTextFileReader::~CTextFileReader() {
    Unmap();
#ifndef _WIN32
    if (m_fd >= 0) {
        ::close(m_fd);
    }
#endif
}

void CTextFileReader::Unmap() {
#ifndef _WIN32
    if (m_pMap != nullptr) {
        ::munmap(m_pMap, static_cast<std::size_t>(m_nMapped));
        m_pMap = nullptr;
    }
#endif
}

void CTextFileReader::DropMappedBefore(std::uintmax_t offset) {
#ifndef _WIN32
    const auto page = static_cast<std::uintmax_t>(::sysconf(_SC_PAGESIZE));
    const std::uintmax_t until = offset / page * page;
    if (until >= m_nDropped + DROP_BYTES) {
        ::madvise(m_pMap + m_nDropped, static_cast<std::size_t>(until - m_nDropped), MADV_DONTNEED);
        m_nDropped = until;
    }
#else
    (void)offset;
#endif
}

bool CTextFileReader::NextRaw(const char** data, std::size_t* size) {
    if (m_bFailed || m_bDone) {
        return false;
    }
    if (m_pMap != nullptr && m_nTotal < m_nMapped) {
        *data = m_pMap + m_nTotal;
        *size =
            static_cast<std::size_t>(std::min<std::uintmax_t>(m_nPieceBytes, m_nMapped - m_nTotal));
#ifndef _WIN32
        // The mapping's last piece ends the file unless it grew since it was opened: then
        // the rest is read on after it, as from a file that is not mapped.
        struct stat now {};
        if (m_nTotal + *size == m_nMapped && ::fstat(m_fd, &now) == 0 &&
            static_cast<std::uintmax_t>(now.st_size) <= m_nMapped) {
            m_bDone = true;
        }
#endif
    } else {
        // Past the mapping: whatever the file grew by since it was opened is read on.
        m_piece.resize(m_nPieceBytes);
#ifdef _WIN32
        m_file.read(m_piece.data(), static_cast<std::streamsize>(m_piece.size()));
        *size = static_cast<std::size_t>(m_file.gcount());
        if (m_file.bad()) {
            Fail(std::error_code(errno, std::generic_category()));
            return false;
        }
        m_bDone = !m_file;
#else
        std::size_t got = 0;
        while (got < m_piece.size()) {
            if (m_pMap != nullptr && got == 0 &&
                ::lseek(m_fd, static_cast<off_t>(m_nTotal), SEEK_SET) < 0) {
                Fail(std::error_code(errno, std::generic_category()));
                return false;
            }
            const ssize_t n = ::read(m_fd, m_piece.data() + got, m_piece.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                Fail(std::error_code(errno, std::generic_category()));
                return false;
            }
            if (n == 0) {
                m_bDone = true;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        *size = got;
#endif
        *data = m_piece.data();
    }
    m_nTotal += *size;
    if (m_nTotal > MAX_TEXT_FILE_BYTES) {
        Fail(std::make_error_code(std::errc::file_too_large));
        return false;
    }
    // The empty read that finds the end after a mapping reports nothing new.
    if (*size > 0 && m_progress && !m_progress(m_nTotal, m_nSize)) {
        m_bFailed = true;
        m_bCancelled = true;
        return false;
    }
    return true;
}

bool CTextFileReader::Convert(char* out, const char* data, std::size_t size, std::size_t* written) {
#ifndef _WIN32
    if (m_pMap != nullptr && data != m_piece.data()) {
        sigjmp_buf guard;
        if (sigsetjmp(guard, 0) != 0) {
            t_pMappingGuard = nullptr;
            Fail(std::make_error_code(std::errc::io_error));
            return false;
        }
        t_pMappingGuard = &guard;
        *written = ConvertFromCrLf(out, data, size, m_bHeldCr);
        t_pMappingGuard = nullptr;
        DropMappedBefore(m_nTotal);
        return true;
    }
#endif
    *written = ConvertFromCrLf(out, data, size, m_bHeldCr);
    return true;
}

bool CTextFileReader::ReadPieceTo(char* out, std::size_t* written) {
    *written = 0;
    const char* data = nullptr;
    std::size_t size = 0;
    if (!NextRaw(&data, &size) || !Convert(out, data, size, written)) {
        return false;
    }
    if (m_bDone && m_bHeldCr) {
        out[(*written)++] = '\r';
        m_bHeldCr = false;
    }
    return *written > 0 || !m_bDone;
}

bool CTextFileReader::ReadPiece(std::string& text) {
    const std::size_t before = text.size();
    text.resize(before + m_nPieceBytes + PIECE_SLACK);
    std::size_t written = 0;
    const bool more = ReadPieceTo(text.data() + before, &written);
    text.resize(before + written);
    return more;
}
