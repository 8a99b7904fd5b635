#pragma once

#include <cstdio>
#include <filesystem>
#include <streambuf>
#include <string_view>
#include <system_error>

// The one way every file of the system is written: the new contents go to a fresh file beside
// the target, are flushed to the disk and only then renamed over it. Until Commit succeeds the
// target stays byte for byte as it was, and a file that is not committed (a full disk, a
// writer that gave up) leaves no temporary file behind. A symbolic link keeps pointing at the
// file it named, and an existing file's permissions are kept. As a stream buffer it takes
// output of any length without holding it in memory.
class CReplacingFile : public std::streambuf {
public:
    explicit CReplacingFile(const std::filesystem::path& target);
    ~CReplacingFile() override;
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // False when no file can be made beside the target, or the target is no regular file.
    bool IsOpen() const { return m_pFile != nullptr; }
    // Flushes, puts the file in the target's place; false (the target untouched) when any
    // write failed or the file cannot take the target's place.
    bool Commit();
    // Why it failed, as the system said it (std::errc::is_a_directory or
    // std::errc::not_supported for a target that is no regular file).
    std::error_code Error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void Discard();
    void Fail(std::error_code error);

    std::filesystem::path m_real;
    std::filesystem::path m_temp;
    std::filesystem::file_status m_old;
    std::FILE* m_pFile = nullptr;
    bool m_bFailed = false;
    std::error_code m_error;
    std::size_t m_nUnsynced = 0;
};

// `bytes` as the whole new contents of `target` through a CReplacingFile; false on failure,
// and the target is then untouched; `error`, when given, then tells why.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         std::error_code* error = nullptr);
