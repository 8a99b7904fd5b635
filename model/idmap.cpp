#include "model/idmap.h"

#include <algorithm>
#include <functional>

namespace {

std::uint32_t HashId(std::string_view id) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
}

std::size_t HashObject(const void* object) {
    // Fibonacci hashing spreads the aligned addresses over the high bits.
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::size_t>((value * 0x9E3779B97F4A7C15ull) >> 32);
}

// A table of `count` used slots needs growing before one more is added (load at most 1/2).
template <class Slot>
bool IsFull(const std::vector<Slot>& table, std::size_t count) {
    return 2 * (count + 1) > table.size();
}

}  // namespace

std::int64_t CIdMap::DirectNumber(std::string_view id) const {
    // The bound keeps a hostile "#999999999" from sizing the vector; such ids are hashed.
    const std::size_t limit = 8 * m_entries.size() + 4096;
    if (id.size() < 2 || id.size() > 12 || id[0] != '#' || (id[1] == '0' && id.size() > 2)) {
        return -1;
    }
    std::uint64_t n = 0;
    for (std::size_t i = 1; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') {
            return -1;
        }
        n = n * 10 + static_cast<std::uint64_t>(id[i] - '0');
    }
    return n < limit ? static_cast<std::int64_t>(n) : -1;
}

std::size_t CIdMap::FindHashed(std::string_view id, std::uint32_t hash) const {
    if (m_byId.empty()) {
        return NOT_FOUND;
    }
    const std::size_t mask = m_byId.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const IdSlot& slot = m_byId[i];
        if (slot.entry == 0) {
            return NOT_FOUND;
        }
        if (slot.hash == hash && m_entries[slot.entry - 1].id == id) {
            return slot.entry - 1;
        }
    }
}

void CIdMap::AddHashed(std::uint32_t hash, std::uint32_t entry) {
    if (IsFull(m_byId, m_nHashedIds)) {
        std::vector<IdSlot> old(m_byId.empty() ? 16 : 2 * m_byId.size(), IdSlot{0, 0});
        old.swap(m_byId);
        const std::size_t mask = m_byId.size() - 1;
        for (const IdSlot& slot : old) {
            if (slot.entry != 0) {
                std::size_t i = slot.hash & mask;
                while (m_byId[i].entry != 0) {
                    i = (i + 1) & mask;
                }
                m_byId[i] = slot;
            }
        }
    }
    const std::size_t mask = m_byId.size() - 1;
    std::size_t i = hash & mask;
    while (m_byId[i].entry != 0) {
        i = (i + 1) & mask;
    }
    m_byId[i] = IdSlot{hash, entry + 1};
    ++m_nHashedIds;
}

// Grows the table first so that it stays at most half full with every entry in it.
void CIdMap::IndexObjects() const {
    const std::size_t pending = m_entries.size() - m_nIndexedEntries;
    if (pending == 0) {
        return;
    }
    if (IsFull(m_byObject, m_nObjects + pending - 1)) {
        std::size_t capacity = m_byObject.empty() ? 16 : m_byObject.size();
        while (2 * (m_nObjects + pending) > capacity) {
            capacity *= 2;
        }
        std::vector<ObjectSlot> old(capacity, ObjectSlot{nullptr, 0});
        old.swap(m_byObject);
        const std::size_t mask = m_byObject.size() - 1;
        for (const ObjectSlot& slot : old) {
            if (slot.object != nullptr) {
                std::size_t i = HashObject(slot.object) & mask;
                while (m_byObject[i].object != nullptr) {
                    i = (i + 1) & mask;
                }
                m_byObject[i] = slot;
            }
        }
    }
    for (; m_nIndexedEntries < m_entries.size(); ++m_nIndexedEntries) {
        AddObject(m_entries[m_nIndexedEntries].object,
                  static_cast<std::uint32_t>(m_nIndexedEntries));
    }
}

void CIdMap::AddObject(const void* object, std::uint32_t entry) const {
    if (object == nullptr) {
        if (m_nullObjectEntry == 0) {
            m_nullObjectEntry = entry + 1;
        }
        return;
    }
    const std::size_t mask = m_byObject.size() - 1;
    for (std::size_t i = HashObject(object) & mask;; i = (i + 1) & mask) {
        ObjectSlot& slot = m_byObject[i];
        if (slot.object == object) {
            return;
        }
        if (slot.object == nullptr) {
            slot = ObjectSlot{object, entry};
            ++m_nObjects;
            return;
        }
    }
}

void CIdMap::Add(const std::string& id, void* object) {
    const auto entry = static_cast<std::uint32_t>(m_entries.size());
    const std::int64_t number = DirectNumber(id);
    m_entries.push_back(Entry{id, object});
    if (number >= 0) {
        const auto n = static_cast<std::size_t>(number);
        if (n >= m_byNumber.size()) {
            m_byNumber.resize(std::max(n + 1, 2 * m_byNumber.size()), 0);
        }
        // The id may have been hashed while it was still beyond the direct bound.
        if (m_byNumber[n] == 0 && (m_nHashedIds == 0 || FindHashed(id, HashId(id)) == NOT_FOUND)) {
            m_byNumber[n] = entry + 1;
        }
    } else if (const std::uint32_t hash = HashId(id); FindHashed(id, hash) == NOT_FOUND) {
        AddHashed(hash, entry);
    }
}

std::size_t CIdMap::FindIndex(std::string_view id) const {
    if (const std::int64_t number = DirectNumber(id); number >= 0) {
        const auto n = static_cast<std::size_t>(number);
        if (n < m_byNumber.size() && m_byNumber[n] != 0) {
            return m_byNumber[n] - 1;
        }
    }
    return m_nHashedIds == 0 ? NOT_FOUND : FindHashed(id, HashId(id));
}

void* CIdMap::Find(const std::string& id) const {
    const std::size_t index = FindIndex(id);
    return index == NOT_FOUND ? nullptr : m_entries[index].object;
}

const std::string* CIdMap::FindId(const void* object) const {
    IndexObjects();
    if (object == nullptr) {
        return m_nullObjectEntry == 0 ? nullptr : &m_entries[m_nullObjectEntry - 1].id;
    }
    if (m_byObject.empty()) {
        return nullptr;
    }
    const std::size_t mask = m_byObject.size() - 1;
    for (std::size_t i = HashObject(object) & mask;; i = (i + 1) & mask) {
        const ObjectSlot& slot = m_byObject[i];
        if (slot.object == object) {
            return &m_entries[slot.entry].id;
        }
        if (slot.object == nullptr) {
            return nullptr;
        }
    }
}
