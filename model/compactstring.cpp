/*
 * Holds the parts of the string that deal with heap blocks and with copying. Short texts are
 * copied straight into the object by the constructor; longer ones, and copy assignments, go
 * through Assign, which prepares the new contents, releases the old and then stores the new. A
 * heap block belongs to one object, so copying a long string allocates again. Views point into the
 * object or its block and last until it is changed or destroyed.
 */
#include "model/compactstring.h"

#include <cstddef>
#include <cstring>
#include <ostream>

static_assert(sizeof(CCompactString) == 8);

namespace {

// A heap text: its length, then its bytes.
struct SHeapText {
    std::uint32_t size;
    char bytes[1];
};

}  // namespace

CCompactString::CCompactString(std::string_view text) {
    // Nothing to release and nothing the text could alias: copied straight in.
    if (text.size() < FULL) {
        if (!text.empty()) {
            std::memcpy(m_bytes, text.data(), text.size());
        }
        m_bytes[TAG] = static_cast<char>(text.size());
    } else {
        // Assign releases first what is held; m_bytes is still all zero here, which reads as an
        // empty inline text, so nothing is freed.
        Assign(text);
    }
}

std::string_view CCompactString::HeapView() const {
    std::uint64_t word = 0;
    std::memcpy(&word, m_bytes, sizeof word);
    // The address takes the seven low bytes (little-endian): user space stays below 2^56.
    const auto* block = reinterpret_cast<const SHeapText*>(
        static_cast<std::uintptr_t>(word & ((std::uint64_t{1} << 56) - 1)));
    // The length comes from the block, since the tag byte has no room for it.
    return std::string_view(block->bytes, block->size);
}

CCompactString::CCompactString(const CCompactString& src) {
    if (src.IsHeap()) {
        Assign(src.View());
    } else {
        std::memcpy(m_bytes, src.m_bytes, sizeof m_bytes);
    }
}

CCompactString& CCompactString::operator=(const CCompactString& src) {
    if (this != &src) {
        Assign(src.View());
    }
    return *this;
}

void CCompactString::Assign(std::string_view text) {
    // Copied before the old block goes: `text` may lie in it.
    if (FitsInline(text)) {
        char bytes[sizeof m_bytes] = {};
        if (!text.empty()) {
            std::memcpy(bytes, text.data(), text.size());
        }
        Release();
        std::memcpy(m_bytes, bytes, sizeof m_bytes);
        // With eight bytes the tag byte already holds the text's last character, as the "7" of
        // "#1234567", and must not be overwritten.
        if (text.size() < FULL)
            m_bytes[TAG] = static_cast<char>(text.size());
        return;
    }
    // The block is the length field plus the characters, without a closing NUL.
    char* data = new char[offsetof(SHeapText, bytes) + text.size()];
    auto* block = reinterpret_cast<SHeapText*>(data);
    block->size = static_cast<std::uint32_t>(text.size());
    std::memcpy(block->bytes, text.data(), text.size());
    Release();
    const auto word = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
    std::memcpy(m_bytes, &word, sizeof word);
    // The tag goes in after the address, whose top byte it replaces; HeapView masks that byte out
    // again.
    m_bytes[TAG] = static_cast<char>(HEAP);
}

void CCompactString::FreeHeap() {
    // Steps back from the characters to the start of the block, the pointer that new[] returned.
    delete[] const_cast<char*>(HeapView().data() - offsetof(SHeapText, bytes));
}

std::ostream& operator<<(std::ostream& out, const CCompactString& text) {
    return out << text.View();
}
