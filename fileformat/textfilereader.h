#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

// A text file read piece by piece, each CR LF turned into LF on the way, so that a large file
// never has to be held whole. Only a regular file of at most MAX_TEXT_FILE_BYTES is opened.
// Where the system allows, the file is mapped and each piece converted straight from the
// mapping, which is let go behind the reading; a file cut short by another program while it
// is read then fails as a failed read would.
class CTextFileReader {
public:
    static constexpr std::size_t PIECE_BYTES = std::size_t{1} << 16;
    // What ReadPieceTo may write beyond a piece's bytes: a CR held back from the piece before,
    // and the room of the conversion's last step.
    static constexpr std::size_t PIECE_SLACK = 1 + 16;

    explicit CTextFileReader(const std::string& path, std::size_t pieceBytes = PIECE_BYTES);
    CTextFileReader(const CTextFileReader&) = delete;
    CTextFileReader& operator=(const CTextFileReader&) = delete;
    ~CTextFileReader();

    // Appends the next piece to `text` (empty when it held only a CR waiting for its LF);
    // false, appending nothing, once the file is used up or has failed.
    bool ReadPiece(std::string& text);
    // The same into `out`, which has room for GetPieceBytes() + PIECE_SLACK bytes; `written`
    // tells how many it holds now.
    bool ReadPieceTo(char* out, std::size_t* written);
    std::size_t GetPieceBytes() const { return m_nPieceBytes; }
    // The file could not be opened, a read failed, or it grew past the bound while being read.
    bool Failed() const { return m_bFailed; }
    // Why it failed, as the system said it (std::errc::file_too_large beyond the bound,
    // std::errc::not_supported for what is no regular file).
    std::error_code Error() const { return m_error; }
    // The file's size when it was opened.
    std::uintmax_t GetSize() const { return m_nSize; }
    // Whether the file is read from a mapping (else through reads into a piece buffer).
    bool IsMapped() const { return m_pMap != nullptr; }
    // Called after each piece with the bytes read so far and the size; returning false
    // stops the reading there, as if the file had failed, and Cancelled() tells so.
    using Progress = std::function<bool(std::uintmax_t done, std::uintmax_t size)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    bool Cancelled() const { return m_bCancelled; }

    // Appends `size` bytes with each CR LF turned into LF. A CR at the end is held back in
    // `heldCr` until the next piece shows whether an LF follows it.
    static void AppendFromCrLf(std::string& out, const char* data, std::size_t size, bool& heldCr);
    // The same into `out` (room for size + PIECE_SLACK bytes): the count written.
    static std::size_t ConvertFromCrLf(char* out, const char* data, std::size_t size, bool& heldCr);

private:
    void Fail(std::error_code error);
    // The next piece of the file's bytes as they are, in the mapping or the piece buffer;
    // false at the end or on failure (then Failed()).
    bool NextRaw(const char** data, std::size_t* size);
    // Converts a raw piece into `out`; false when the mapping under it went away.
    bool Convert(char* out, const char* data, std::size_t size, std::size_t* written);
    // Lets go of the mapping's pages that lie wholly before `offset`.
    void DropMappedBefore(std::uintmax_t offset);
    void Unmap();

#ifdef _WIN32
    std::ifstream m_file;
#else
    int m_fd = -1;
#endif
    char* m_pMap = nullptr;
    std::uintmax_t m_nMapped = 0;   // bytes of the file in the mapping
    std::uintmax_t m_nDropped = 0;  // the mapping's pages before this are let go
    std::size_t m_nPieceBytes;
    std::vector<char> m_piece;
    std::uintmax_t m_nSize = 0;
    std::uintmax_t m_nTotal = 0;
    bool m_bHeldCr = false;
    bool m_bFailed = false;
    std::error_code m_error;
    bool m_bDone = false;
    bool m_bCancelled = false;
    Progress m_progress;
};
