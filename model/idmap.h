#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/idindex.h"

// Ids of components and ports while a file is written. Lookups are hashed in both
// directions; with duplicates the first registration wins. Never owns the objects.
//
// Ids are numbered by a CIdIndex, and each number keeps the index of its first entry, so a
// lookup touches one or two flat arrays instead of scattered nodes. The table by object is
// brought up to date on the first FindId after adding, so a caller that never asks for it
// does not pay for it.
class CIdMap {
public:
    struct Entry {
        std::string id;
        void* object;
    };
    static constexpr std::size_t NOT_FOUND = CIdIndex::NOT_FOUND;

    void Add(const std::string& id, void* object);
    // The object of the first entry with exactly this id (byte-wise); null when none.
    void* Find(const std::string& id) const;
    // The index in Entries() of the first entry with exactly this id; NOT_FOUND when none.
    std::size_t FindIndex(std::string_view id) const;
    // The id of the first entry that registered `object`; null when none.
    const std::string* FindId(const void* object) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    // The index of the first entry indexed with `object`, or NOT_FOUND.
    std::size_t FindObject(const void* object, std::uint32_t hash) const;
    // Indexes by object the entries added since the last FindId.
    void IndexObjects() const;

    std::vector<Entry> m_entries;
    CIdIndex m_ids;
    std::vector<std::uint32_t> m_firstEntry;               // id number -> index of its first entry
    mutable std::vector<openaddressing::Slot> m_byObject;  // size a power of two or 0
    mutable std::size_t m_nObjects = 0;
    mutable std::size_t m_nIndexedEntries = 0;
};
