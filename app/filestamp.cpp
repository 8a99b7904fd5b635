/*
 * Reads a file in chunks into a byte count and an FNV-1a hash, and later compares the file on disk
 * with them. The comparison asks for the size first and reads the contents again only when the
 * size is equal.
 */
#include "app/filestamp.h"

#include <fstream>
#include <vector>

namespace {

// FNV-1a over the whole contents: a change that keeps the size still changes the hash.
constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;
constexpr std::size_t CHUNK_BYTES = std::size_t{1} << 16;

}  // namespace

CFileStamp CFileStamp::Of(const std::filesystem::path& path) {
    CFileStamp stamp;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return stamp;
    }
    std::vector<char> chunk(CHUNK_BYTES);
    std::uint64_t hash = FNV_OFFSET;
    std::uintmax_t size = 0;
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(file.gcount());
        for (std::size_t i = 0; i < got; ++i) {
            // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits of
            // the hash.
            hash = (hash ^ static_cast<unsigned char>(chunk[i])) * FNV_PRIME;
        }
        size += got;
    }
    // The end of the file sets only the eof and fail bits; after a real read error the hash covers
    // just a part, so the stamp stays empty.
    if (file.bad()) {
        return stamp;
    }
    stamp.m_bKnown = true;
    stamp.m_nSize = size;
    stamp.m_nHash = hash;
    return stamp;
}

bool CFileStamp::ChangedOnDisk(const std::filesystem::path& path) const {
    if (!m_bKnown) {
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    if (size != m_nSize) {
        return true;
    }
    const CFileStamp now = Of(path);
    return !now.IsEmpty() && (now.m_nSize != m_nSize || now.m_nHash != m_nHash);
}
