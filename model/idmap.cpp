#include "model/idmap.h"

#include <algorithm>
#include <functional>

namespace {

std::uint32_t HashId(std::string_view id) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
}

std::uint32_t HashObject(const void* object) {
    // Neighbouring addresses stay neighbouring slots, so looking up objects in about the order
    // they were allocated walks the table instead of missing the cache on every link; each
    // 16 MB window of addresses lands at a scattered offset, so windows do not pile up.
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::uint32_t>((value >> 4) + (value >> 24) * 0x9E3779B1u);
}

// Makes room for `count` slots in use, keeping the table at most half full.
template <class Slot>
void Reserve(std::vector<Slot>& table, std::size_t count) {
    if (2 * count <= table.size()) {
        return;
    }
    std::size_t size = table.empty() ? 16 : table.size();
    while (2 * count > size) {
        size *= 2;
    }
    std::vector<Slot> old(size, Slot{0, 0});
    old.swap(table);
    const std::size_t mask = table.size() - 1;
    for (const Slot& slot : old) {
        if (slot.entry != 0) {
            std::size_t i = slot.hash & mask;
            while (table[i].entry != 0) {
                i = (i + 1) & mask;
            }
            table[i] = slot;
        }
    }
}

// Probes from the hash's home slot; `matches(entry index)` decides between equal hashes.
template <class Slot, class Matches>
std::size_t Probe(const std::vector<Slot>& table, std::uint32_t hash, Matches matches) {
    if (table.empty()) {
        return CIdMap::NOT_FOUND;
    }
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        if (slot.entry == 0) {
            return CIdMap::NOT_FOUND;
        }
        if (slot.hash == hash && matches(slot.entry - 1)) {
            return slot.entry - 1;
        }
    }
}

// Stores into the first free slot from the home slot; the caller made room.
template <class Slot>
void Insert(std::vector<Slot>& table, std::uint32_t hash, std::size_t entry) {
    const std::size_t mask = table.size() - 1;
    std::size_t i = hash & mask;
    while (table[i].entry != 0) {
        i = (i + 1) & mask;
    }
    table[i] = Slot{hash, static_cast<std::uint32_t>(entry + 1)};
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
    return Probe(m_byId, hash, [this, id](std::size_t entry) { return m_entries[entry].id == id; });
}

void CIdMap::Add(const std::string& id, void* object) {
    const std::size_t entry = m_entries.size();
    const std::int64_t number = DirectNumber(id);
    m_entries.push_back(Entry{id, object});
    if (number >= 0) {
        const auto n = static_cast<std::size_t>(number);
        if (n >= m_byNumber.size()) {
            m_byNumber.resize(std::max(n + 1, 2 * m_byNumber.size()), 0);
        }
        // The id may have been hashed while it was still beyond the direct bound.
        if (m_byNumber[n] == 0 && (m_nHashedIds == 0 || FindHashed(id, HashId(id)) == NOT_FOUND)) {
            m_byNumber[n] = static_cast<std::uint32_t>(entry + 1);
        }
    } else if (const std::uint32_t hash = HashId(id); FindHashed(id, hash) == NOT_FOUND) {
        Reserve(m_byId, m_nHashedIds + 1);
        Insert(m_byId, hash, entry);
        ++m_nHashedIds;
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

void CIdMap::IndexObjects() const {
    if (m_nIndexedEntries == m_entries.size()) {
        return;
    }
    Reserve(m_byObject, m_nObjects + (m_entries.size() - m_nIndexedEntries));
    for (; m_nIndexedEntries < m_entries.size(); ++m_nIndexedEntries) {
        const void* object = m_entries[m_nIndexedEntries].object;
        const std::uint32_t hash = HashObject(object);
        const bool known = Probe(m_byObject, hash, [this, object](std::size_t entry) {
                               return m_entries[entry].object == object;
                           }) != NOT_FOUND;
        if (!known) {
            Insert(m_byObject, hash, m_nIndexedEntries);
            ++m_nObjects;
        }
    }
}

const std::string* CIdMap::FindId(const void* object) const {
    IndexObjects();
    const std::size_t index =
        Probe(m_byObject, HashObject(object),
              [this, object](std::size_t entry) { return m_entries[entry].object == object; });
    return index == NOT_FOUND ? nullptr : &m_entries[index].id;
}
