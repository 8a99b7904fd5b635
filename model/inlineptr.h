#pragma once

#include <new>
#include <utility>

// An owning, nullable pointer whose object lives inside the owner: used like a unique_ptr
// (->, *, get, reset, tests for null) without a heap block of its own, so making and
// destroying the many small records of a circuit costs no extra allocation each. Declared
// [[no_unique_address]], its owner's next small members fill the room behind the flag.
template <class T>
class CInlinePtr {
public:
    CInlinePtr() {}
    explicit CInlinePtr(const T& value) : m_value(value), m_bHas(true) {}
    CInlinePtr(const CInlinePtr&) = delete;
    CInlinePtr& operator=(const CInlinePtr&) = delete;
    ~CInlinePtr() { reset(); }

    T* get() { return m_bHas ? &m_value : nullptr; }
    const T* get() const { return m_bHas ? &m_value : nullptr; }
    T* operator->() { return &m_value; }
    const T* operator->() const { return &m_value; }
    T& operator*() { return m_value; }
    const T& operator*() const { return m_value; }
    explicit operator bool() const { return m_bHas; }
    void reset() {
        if (m_bHas) {
            m_value.~T();
            m_bHas = false;
        }
    }

private:
    union {
        T m_value;
    };
    bool m_bHas = false;
};

// An object inside its owner that reads like a pointer that is never null: for the records
// every owner has (a port's place), without the flag of CInlinePtr.
template <class T>
class CInlineValue {
public:
    explicit CInlineValue(const T& value) : m_value(value) {}
    CInlineValue(const CInlineValue&) = delete;
    CInlineValue& operator=(const CInlineValue&) = delete;

    T* get() { return &m_value; }
    const T* get() const { return &m_value; }
    T* operator->() { return &m_value; }
    const T* operator->() const { return &m_value; }
    T& operator*() { return m_value; }
    const T& operator*() const { return m_value; }
    explicit operator bool() const { return true; }

private:
    T m_value;
};
