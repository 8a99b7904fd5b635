#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

// A byte string in 8 bytes, for the names and ids every port and component carries: up to 8
// bytes live inside ("#1234567", "NLPART"), longer ones in a heap block that holds its length.
// It converts to std::string and std::string_view, so it reads like the std::string it stands
// for, at a quarter of the size.
class CCompactString {
public:
    CCompactString() = default;
    CCompactString(const char* text) : CCompactString(std::string_view(text)) {}
    CCompactString(const std::string& text) : CCompactString(std::string_view(text)) {}
    explicit CCompactString(std::string_view text);
    CCompactString(const CCompactString& src);
    CCompactString(CCompactString&& src) noexcept {
        std::memcpy(m_bytes, src.m_bytes, sizeof m_bytes);
        src.m_bytes[TAG] = 0;
    }
    ~CCompactString() { Release(); }

    CCompactString& operator=(const CCompactString& src);
    CCompactString& operator=(CCompactString&& src) noexcept {
        if (this != &src) {
            Release();
            std::memcpy(m_bytes, src.m_bytes, sizeof m_bytes);
            src.m_bytes[TAG] = 0;
        }
        return *this;
    }

    std::string_view View() const {
        const auto tag = static_cast<unsigned char>(m_bytes[TAG]);
        if (tag < FULL)
            return std::string_view(m_bytes, tag);
        return tag == HEAP ? HeapView() : std::string_view(m_bytes, FULL);
    }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    bool empty() const { return m_bytes[TAG] == 0; }
    std::size_t size() const { return View().size(); }
    std::string substr(std::size_t position, std::size_t count = std::string::npos) const {
        return std::string(View().substr(position, count));
    }

    friend bool operator==(const CCompactString& a, const CCompactString& b) {
        return a.View() == b.View();
    }
    friend bool operator==(const CCompactString& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const CCompactString& a, const std::string& b) { return a.View() == b; }
    friend bool operator==(const CCompactString& a, const char* b) { return a.View() == b; }
    friend std::string operator+(const std::string& a, const CCompactString& b) {
        return a + std::string(b.View());
    }
    friend std::string operator+(const char* a, const CCompactString& b) {
        return a + std::string(b.View());
    }
    friend std::string operator+(const CCompactString& a, const std::string& b) {
        return std::string(a.View()) + b;
    }
    friend std::string operator+(const CCompactString& a, const char* b) {
        return std::string(a.View()) + b;
    }
    friend std::string operator+(const CCompactString& a, char b) {
        return std::string(a.View()) + b;
    }
    friend std::ostream& operator<<(std::ostream& out, const CCompactString& text);

private:
    // The last byte holds the inline length (0 to 7), or HEAP: then the other seven hold the
    // block's address. Any other value there is the last of eight inline bytes; a text of eight
    // whose last byte is 0 to 8 goes to the heap.
    static constexpr std::size_t TAG = 7;
    static constexpr unsigned char FULL = 8;
    static constexpr unsigned char HEAP = 8;

    bool IsHeap() const { return static_cast<unsigned char>(m_bytes[TAG]) == HEAP; }
    static bool FitsInline(std::string_view text) {
        return text.size() < FULL ||
               (text.size() == FULL && static_cast<unsigned char>(text[TAG]) > HEAP);
    }
    std::string_view HeapView() const;
    void Assign(std::string_view text);
    void Release() {
        if (IsHeap()) {
            FreeHeap();
        }
        m_bytes[TAG] = 0;
    }
    void FreeHeap();

    alignas(8) char m_bytes[8] = {};
};
