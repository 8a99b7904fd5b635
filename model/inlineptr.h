#pragma once

#include <optional>

// An owning, nullable pointer whose object lives inside the owner: used like a unique_ptr
// (->, *, get, reset, tests for null) without a heap block of its own, so making and
// destroying the many small records of a circuit costs no extra allocation each.
template <class T>
class CInlinePtr {
public:
    CInlinePtr() = default;
    explicit CInlinePtr(const T& value) : m_value(value) {}
    CInlinePtr(const CInlinePtr&) = delete;
    CInlinePtr& operator=(const CInlinePtr&) = delete;

    T* get() { return m_value ? &*m_value : nullptr; }
    const T* get() const { return m_value ? &*m_value : nullptr; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    explicit operator bool() const { return m_value.has_value(); }
    void reset() { m_value.reset(); }

private:
    std::optional<T> m_value;
};
