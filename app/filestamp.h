#pragma once

#include <cstdint>
#include <filesystem>

// What a file held when the editor last read or wrote it, so that a save can tell whether
// someone else has written the file since: another editor, another program.
class CFileStamp {
public:
    // An empty stamp: nothing is known of the file.
    CFileStamp() = default;
    // The file as it is now; empty when it cannot be read.
    static CFileStamp Of(const std::filesystem::path& path);

    bool IsEmpty() const { return !m_bKnown; }
    // Whether the file now holds other bytes than it did for the stamp. A file that is gone
    // or cannot be read counts as unchanged (writing it loses nobody's work), and so does one
    // written again with the same bytes.
    bool ChangedOnDisk(const std::filesystem::path& path) const;

private:
    bool m_bKnown = false;
    std::uintmax_t m_nSize = 0;
    std::uint64_t m_nHash = 0;
};
