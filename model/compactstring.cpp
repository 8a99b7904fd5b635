#include "model/compactstring.h"

#include <cstring>
#include <ostream>

static_assert(sizeof(CCompactString) == 16);

CCompactString::CCompactString(std::string_view text) {
    // Nothing to release and nothing the text could alias: copied straight in.
    if (text.size() < TAG) {
        if (!text.empty()) {
            std::memcpy(m_bytes, text.data(), text.size());
        }
        m_bytes[TAG] = static_cast<char>(text.size());
    } else {
        Assign(text);
    }
}

const char* CCompactString::HeapData() const {
    const char* data = nullptr;
    std::memcpy(&data, m_bytes, sizeof data);
    return data;
}

std::size_t CCompactString::HeapSize() const {
    std::uint32_t size = 0;
    std::memcpy(&size, m_bytes + sizeof(char*), sizeof size);
    return size;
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
    if (text.size() < TAG) {
        char bytes[TAG] = {};
        if (!text.empty()) {
            std::memcpy(bytes, text.data(), text.size());
        }
        Release();
        std::memcpy(m_bytes, bytes, TAG);
        m_bytes[TAG] = static_cast<char>(text.size());
        return;
    }
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    Release();
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(m_bytes, &data, sizeof data);
    std::memcpy(m_bytes + sizeof data, &size, sizeof size);
    m_bytes[TAG] = HEAP;
}

void CCompactString::FreeHeap() {
    delete[] HeapData();
}

std::ostream& operator<<(std::ostream& out, const CCompactString& text) {
    return out << text.View();
}
