#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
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
