#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// Ids of components and ports while a file is written or read. Lookups are hashed in
// both directions; with duplicates the first registration wins. Never owns the objects.
class CIdMap {
public:
    struct Entry {
        std::string id;
        void* object;
    };

    void Add(const std::string& id, void* object);
    // The object of the first entry with exactly this id (byte-wise); null when none.
    void* Find(const std::string& id) const;
    // The id of the first entry that registered `object`; null when none.
    const std::string* FindId(const void* object) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_byId;
    std::unordered_map<const void*, std::size_t> m_byObject;
};
