#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// A vector of trivially copyable elements (the pointer lists of components and ports) whose
// first N elements live inside the object: the common component needs no heap block for its
// port lists, and its ports and links are read without a further cache miss. The interface is
// the part of std::vector the tree uses; iterators are plain pointers and, as with
// std::vector, are invalidated by growth.
template <class T, unsigned N>
class CSmallVector {
    static_assert(std::is_trivially_copyable_v<T> && N > 0);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    CSmallVector() = default;
    CSmallVector(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
    CSmallVector(const CSmallVector& src) { Assign(src.data(), src.size()); }
    CSmallVector(CSmallVector&& src) noexcept { Take(src); }
    ~CSmallVector() { Release(); }

    CSmallVector& operator=(const CSmallVector& src) {
        if (this != &src)
            Assign(src.data(), src.size());
        return *this;
    }
    CSmallVector& operator=(CSmallVector&& src) noexcept {
        if (this != &src) {
            Release();
            Take(src);
        }
        return *this;
    }
    CSmallVector& operator=(std::initializer_list<T> values) {
        Assign(values.begin(), values.size());
        return *this;
    }

    T* data() { return IsInline() ? Inline() : m_pHeap; }
    const T* data() const { return IsInline() ? Inline() : m_pHeap; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_nSize; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_nSize; }
    size_type size() const { return m_nSize; }
    size_type capacity() const { return m_nCapacity; }
    bool empty() const { return m_nSize == 0; }

    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& at(size_type i) { return data()[CheckIndex(i)]; }
    const T& at(size_type i) const { return data()[CheckIndex(i)]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_nSize - 1]; }
    const T& back() const { return data()[m_nSize - 1]; }

    void reserve(size_type n) {
        if (n > m_nCapacity)
            Grow(n);
    }
    void clear() { m_nSize = 0; }
    void push_back(const T& value) {
        // `value` may be an element of this vector: copied before any growth.
        const T copy = value;
        if (m_nSize == m_nCapacity)
            Grow(m_nCapacity * 2);
        data()[m_nSize++] = copy;
    }
    template <class... A>
    T& emplace_back(A&&... args) {
        push_back(T(static_cast<A&&>(args)...));
        return back();
    }
    void pop_back() { --m_nSize; }
    // Shrinks, or grows with value-initialised elements.
    void resize(size_type n) {
        reserve(n);
        for (size_type i = m_nSize; i < n; ++i) data()[i] = T();
        m_nSize = static_cast<std::uint32_t>(n);
    }
    iterator insert(const_iterator pos, const T& value) {
        const size_type at = static_cast<size_type>(pos - data());
        const T copy = value;
        if (m_nSize == m_nCapacity)
            Grow(m_nCapacity * 2);
        T* d = data();
        std::memmove(d + at + 1, d + at, (m_nSize - at) * sizeof(T));
        d[at] = copy;
        ++m_nSize;
        return d + at;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        T* f = data() + (first - data());
        const size_type removed = static_cast<size_type>(last - first);
        std::memmove(f, f + removed, static_cast<size_type>(end() - (f + removed)) * sizeof(T));
        m_nSize -= static_cast<std::uint32_t>(removed);
        return f;
    }

    friend bool operator==(const CSmallVector& a, const CSmallVector& b) {
        return Equal(a, b.data(), b.size());
    }
    friend bool operator==(const CSmallVector& a, const std::vector<T>& b) {
        return Equal(a, b.data(), b.size());
    }

private:
    static bool Equal(const CSmallVector& a, const T* b, size_type n) {
        if (a.size() != n)
            return false;
        for (size_type i = 0; i < n; ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }
    size_type CheckIndex(size_type i) const {
        if (i >= m_nSize)
            throw std::out_of_range("CSmallVector::at");
        return i;
    }
    T* Inline() { return reinterpret_cast<T*>(m_inline); }
    const T* Inline() const { return reinterpret_cast<const T*>(m_inline); }
    // A heap block is always larger than the inline room, so the capacity tells which holds
    // the elements.
    bool IsInline() const { return m_nCapacity == N; }
    void Release() {
        if (!IsInline())
            delete[] reinterpret_cast<unsigned char*>(m_pHeap);
    }
    void Grow(size_type n) {
        T* grown = reinterpret_cast<T*>(new unsigned char[n * sizeof(T)]);
        std::memcpy(static_cast<void*>(grown), data(), m_nSize * sizeof(T));
        Release();
        m_pHeap = grown;
        m_nCapacity = static_cast<std::uint32_t>(n);
    }
    void Assign(const T* values, size_type n) {
        reserve(n);
        std::memmove(static_cast<void*>(data()), values, n * sizeof(T));
        m_nSize = static_cast<std::uint32_t>(n);
    }
    // Takes `src`'s elements, leaving it empty and inline.
    void Take(CSmallVector& src) {
        if (src.IsInline()) {
            std::memcpy(static_cast<void*>(m_inline), src.m_inline, src.m_nSize * sizeof(T));
            m_nCapacity = N;
        } else {
            m_pHeap = src.m_pHeap;
            m_nCapacity = src.m_nCapacity;
            src.m_nCapacity = N;
        }
        m_nSize = src.m_nSize;
        src.m_nSize = 0;
    }

    // The inline elements share their room with the heap block's address: a list of one
    // pointer is 16 bytes.
    union {
        T* m_pHeap;
        alignas(T) unsigned char m_inline[N * sizeof(T)];
    };
    std::uint32_t m_nSize = 0;
    std::uint32_t m_nCapacity = N;
};

// A list of pointers in one word, for lists that nearly always hold one (an output's
// receivers): empty, one pointer held in the word itself, or a tagged address of a heap block
// for two and more (and for a null or odd pointer, which the word cannot tell apart). The
// interface is the part of std::vector its users take; iterators are plain pointers.
template <class T>
class CSmallPointerList {
    static_assert(std::is_pointer_v<T>);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    CSmallPointerList() = default;
    CSmallPointerList(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
    CSmallPointerList(const CSmallPointerList& src) { Assign(src.data(), src.size()); }
    CSmallPointerList(CSmallPointerList&& src) noexcept : m_pWord(src.m_pWord) {
        src.m_pWord = nullptr;
    }
    ~CSmallPointerList() { clear(); }

    CSmallPointerList& operator=(const CSmallPointerList& src) {
        if (this != &src)
            Assign(src.data(), src.size());
        return *this;
    }
    CSmallPointerList& operator=(CSmallPointerList&& src) noexcept {
        if (this != &src) {
            clear();
            m_pWord = src.m_pWord;
            src.m_pWord = nullptr;
        }
        return *this;
    }
    CSmallPointerList& operator=(std::initializer_list<T> values) {
        Assign(values.begin(), values.size());
        return *this;
    }

    T* data() { return IsHeap() ? Items(Block()) : &m_pWord; }
    const T* data() const { return IsHeap() ? Items(Block()) : &m_pWord; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    size_type size() const { return IsHeap() ? Block()->size : m_pWord != nullptr ? 1 : 0; }
    bool empty() const { return size() == 0; }

    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size() - 1]; }
    const T& back() const { return data()[size() - 1]; }

    void clear() {
        if (IsHeap())
            delete[] reinterpret_cast<unsigned char*>(Block());
        m_pWord = nullptr;
    }
    void push_back(const T& value) {
        // `value` may be an element of this list: copied before any growth.
        const T copy = value;
        if (m_pWord == nullptr && Fits(copy)) {
            m_pWord = copy;
            return;
        }
        const size_type n = size();
        if (!IsHeap() || n == Block()->capacity)
            Grow(n < 2 ? 2 : 2 * n);
        Items(Block())[n] = copy;
        Block()->size = static_cast<std::uint32_t>(n + 1);
    }

    friend bool operator==(const CSmallPointerList& a, const CSmallPointerList& b) {
        return Equal(a, b.data(), b.size());
    }
    friend bool operator==(const CSmallPointerList& a, const std::vector<T>& b) {
        return Equal(a, b.data(), b.size());
    }

private:
    // The heap block: this header, then the elements.
    struct SBlock {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    static_assert(sizeof(SBlock) % alignof(T) == 0);
    static constexpr std::uintptr_t kHeapTag = 1;

    static bool Fits(T value) {
        return value != nullptr && (reinterpret_cast<std::uintptr_t>(value) & kHeapTag) == 0;
    }
    static bool Equal(const CSmallPointerList& a, const T* b, size_type n) {
        if (a.size() != n)
            return false;
        for (size_type i = 0; i < n; ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }
    bool IsHeap() const { return (reinterpret_cast<std::uintptr_t>(m_pWord) & kHeapTag) != 0; }
    static T* Items(SBlock* block) {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(block) + sizeof(SBlock));
    }
    SBlock* Block() const {
        return reinterpret_cast<SBlock*>(reinterpret_cast<std::uintptr_t>(m_pWord) & ~kHeapTag);
    }
    void Grow(size_type capacity) {
        const size_type n = size();
        auto* block =
            reinterpret_cast<SBlock*>(new unsigned char[sizeof(SBlock) + capacity * sizeof(T)]);
        block->capacity = static_cast<std::uint32_t>(capacity);
        block->size = static_cast<std::uint32_t>(n);
        std::memcpy(static_cast<void*>(Items(block)), data(), n * sizeof(T));
        clear();
        m_pWord = reinterpret_cast<T>(reinterpret_cast<std::uintptr_t>(block) | kHeapTag);
    }
    void Assign(const T* values, size_type n) {
        // `values` may lie in this list: the new elements are gathered first.
        CSmallPointerList list;
        for (size_type i = 0; i < n; ++i) list.push_back(values[i]);
        *this = std::move(list);
    }

    T m_pWord = nullptr;
};
