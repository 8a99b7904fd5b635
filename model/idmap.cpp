#include "model/idmap.h"

namespace {

std::uint32_t HashObject(const void* object) {
    // Neighbouring addresses stay neighbouring slots, so looking up objects in about the order
    // they were allocated walks the table instead of missing the cache on every link; each
    // 16 MB window of addresses lands at a scattered offset, so windows do not pile up.
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::uint32_t>((value >> 4) + (value >> 24) * 0x9E3779B1u);
}

}  // namespace

void CIdMap::Add(const std::string& id, void* object) {
    if (m_ids.Intern(id) == m_firstEntry.size()) {
        m_firstEntry.push_back(static_cast<std::uint32_t>(m_entries.size()));
    }
    m_entries.push_back(Entry{id, object});
}

std::size_t CIdMap::FindIndex(std::string_view id) const {
    const std::size_t number = m_ids.Find(id);
    return number == NOT_FOUND ? NOT_FOUND : m_firstEntry[number];
}

void* CIdMap::Find(const std::string& id) const {
    const std::size_t index = FindIndex(id);
    return index == NOT_FOUND ? nullptr : m_entries[index].object;
}

std::size_t CIdMap::FindObject(const void* object, std::uint32_t hash) const {
    return openaddressing::Probe(m_byObject, hash, [this, object](std::size_t entry) {
        return m_entries[entry].object == object;
    });
}

void CIdMap::IndexObjects() const {
    if (m_nIndexedEntries == m_entries.size()) {
        return;
    }
    openaddressing::Reserve(m_byObject, m_nObjects + (m_entries.size() - m_nIndexedEntries));
    for (; m_nIndexedEntries < m_entries.size(); ++m_nIndexedEntries) {
        const void* object = m_entries[m_nIndexedEntries].object;
        const std::uint32_t hash = HashObject(object);
        if (FindObject(object, hash) == NOT_FOUND) {
            openaddressing::Insert(m_byObject, hash, m_nIndexedEntries);
            ++m_nObjects;
        }
    }
}

const std::string* CIdMap::FindId(const void* object) const {
    IndexObjects();
    const std::size_t index = FindObject(object, HashObject(object));
    return index == NOT_FOUND ? nullptr : &m_entries[index].id;
}
