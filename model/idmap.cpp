#include "model/idmap.h"

void CIdMap::Add(const std::string& id, void* object) {
    const std::size_t index = m_entries.size();
    m_entries.push_back(Entry{id, object});
    // try_emplace keeps the first registration of a duplicated id or object.
    m_byId.try_emplace(id, index);
    m_byObject.try_emplace(object, index);
}

void* CIdMap::Find(const std::string& id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : m_entries[it->second].object;
}

const std::string* CIdMap::FindId(const void* object) const {
    auto it = m_byObject.find(object);
    return it == m_byObject.end() ? nullptr : &m_entries[it->second].id;
}
