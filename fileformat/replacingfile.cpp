/*
 * Writes a file through a stream buffer that fills a temporary file beside the target and renames
 * it over the target at the end. The constructor opens the temporary file, writes arrive through
 * xsputn, and Commit flushes, closes and renames. Without a Commit the destructor throws the
 * temporary file away. The first failure is remembered and blocks further writes and the commit.
 * ReplaceFileContents runs the whole sequence for contents already in memory.
 */
#include "fileformat/replacingfile.h"

#include <atomic>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Creates the file only when no file of that name exists yet.
std::FILE* CreateExclusive(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

constexpr std::size_t SYNC_STEP = std::size_t{4} << 20;

// Callers set errno to 0 before the call they watch, so an older error is not reported; if it is
// still 0, a general I/O error stands in.
std::error_code LastSystemError() {
    return errno != 0 ? std::error_code(errno, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

// The seed tells processes apart and the atomic counter tells files within one process apart, also
// across threads.
std::string UniqueSuffix() {
    static const unsigned long long seed = std::random_device{}();
    static std::atomic<unsigned long long> counter{0};
    return "." + std::to_string(seed) + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

CReplacingFile::CReplacingFile(const fs::path& target) : m_real(target) {
    std::error_code error;
    // A link is followed to its file, because a rename onto the link itself would replace the
    // link.
    if (fs::is_symlink(target, error)) {
        fs::path resolved = fs::weakly_canonical(target, error);
        if (!error) {
            m_real = resolved;
        }
    }
    m_old = fs::status(m_real, error);
    if (fs::exists(m_old) && !fs::is_regular_file(m_old)) {
        Fail(std::make_error_code(fs::is_directory(m_old) ? std::errc::is_a_directory
                                                          : std::errc::not_supported));
        return;
    }
    // The temporary file shares the target's directory, so the rename stays within one file
    // system.
    const fs::path directory = m_real.has_parent_path() ? m_real.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 16 && m_pFile == nullptr; ++attempt) {
        m_temp = directory / (m_real.filename().string() + UniqueSuffix());
        errno = 0;
        m_pFile = CreateExclusive(m_temp);
        if (m_pFile == nullptr) {
            const std::error_code created = LastSystemError();
            // If the name is taken, another one is tried, up to 16 times. If it is not, the
            // failure has another cause and a new name would not help.
            if (!fs::exists(m_temp, error)) {
                Fail(created);
                return;  // the directory cannot take a new file at all
            }
        }
    }
}

CReplacingFile::~CReplacingFile() {
    Discard();
}

void CReplacingFile::Fail(std::error_code error) {
    m_bFailed = true;
    // Later errors are often consequences of the first, so the first one is kept.
    if (!m_error) {
        m_error = error;
    }
}

void CReplacingFile::Discard() {
    // After a Commit m_pFile is null, so this does nothing and the destructor leaves the committed
    // file alone.
    if (m_pFile != nullptr) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
        std::error_code error;
        fs::remove(m_temp, error);
    }
}

CReplacingFile::int_type CReplacingFile::overflow(int_type c) {
    // An eof carries no character to write, and not_eof reports success for it.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize CReplacingFile::xsputn(const char* s, std::streamsize n) {
    if (m_pFile == nullptr || m_bFailed) {
        return 0;
    }
    errno = 0;
    const std::size_t written = std::fwrite(s, 1, static_cast<std::size_t>(n), m_pFile);
    if (written != static_cast<std::size_t>(n)) {
        Fail(LastSystemError());
    }
#ifdef __linux__
    // The disk starts on what is written while more comes, so the flush at the commit has
    // only the rest to wait for.
    m_nUnsynced += written;
    if (!m_bFailed && m_nUnsynced >= SYNC_STEP) {
        errno = 0;
        if (std::fflush(m_pFile) != 0) {
            Fail(LastSystemError());
        }
        ::sync_file_range(::fileno(m_pFile), 0, 0, SYNC_FILE_RANGE_WRITE);
        m_nUnsynced = 0;
    }
#endif
    return static_cast<std::streamsize>(written);
}

bool CReplacingFile::Commit() {
    if (m_pFile == nullptr) {
        return false;
    }
    errno = 0;
    bool ok = !m_bFailed && std::fflush(m_pFile) == 0 && std::ferror(m_pFile) == 0;
#ifndef _WIN32
    // The new contents reach the disk before they replace the old ones.
    ok = ok && ::fsync(::fileno(m_pFile)) == 0;
#endif
    if (!ok) {
        Fail(LastSystemError());
    }
    std::FILE* file = m_pFile;
    // Cleared before closing: fclose gives up the stream even when it fails, so Discard must not
    // close it again.
    m_pFile = nullptr;
    errno = 0;
    if (std::fclose(file) != 0) {
        Fail(LastSystemError());
        ok = false;
    }
    std::error_code error;
    if (ok && fs::exists(m_old)) {
        // The old permissions are put on before the rename, so the new file already has them when
        // it appears under the target's name.
        fs::permissions(m_temp, m_old.permissions(), error);
    }
    if (ok) {
        fs::rename(m_temp, m_real, error);
        ok = !error;
        if (error) {
            Fail(error);
        }
    }
    if (!ok) {
        fs::remove(m_temp, error);
    }
    return ok;
}

bool ReplaceFileContents(const fs::path& target, std::string_view bytes, std::error_code* error) {
    CReplacingFile file(target);
    const bool ok = file.IsOpen() &&
                    file.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size())) ==
                        static_cast<std::streamsize>(bytes.size()) &&
                    file.Commit();
    if (!ok && error != nullptr) {
        *error = file.Error() ? file.Error() : std::make_error_code(std::errc::io_error);
    }
    return ok;
}
