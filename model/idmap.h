#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Ids of components and ports while a file is written or read. Lookups are hashed in
// both directions; with duplicates the first registration wins. Never owns the objects.
//
// Ids of the form the writer makes ("#n", n without leading zeros) index a vector directly;
// any other byte string goes through an open-addressing table. Both keep only entry
// indices, so a lookup touches one or two flat arrays instead of scattered nodes. The
// table by object is brought up to date on the first FindId after adding, so a reader,
// which never asks for it, does not pay for it.
class CIdMap {
public:
    struct Entry {
        std::string id;
        void* object;
    };
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

    void Add(const std::string& id, void* object);
    // The object of the first entry with exactly this id (byte-wise); null when none.
    void* Find(const std::string& id) const;
    // The index in Entries() of the first entry with exactly this id; NOT_FOUND when none.
    std::size_t FindIndex(std::string_view id) const;
    // The id of the first entry that registered `object`; null when none.
    const std::string* FindId(const void* object) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    // An open-addressing slot (linear probing, at most half full): the key's hash and the
    // entry index + 1, 0 marking an empty slot.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t entry;
    };

    // The n of a "#n" id with a direct slot, or -1.
    std::int64_t DirectNumber(std::string_view id) const;
    std::size_t FindHashed(std::string_view id, std::uint32_t hash) const;
    // Indexes by object the entries added since the last FindId.
    void IndexObjects() const;

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_byNumber;  // n -> entry index + 1 (0: none)
    std::vector<Slot> m_byId;               // the other ids; size a power of two or 0
    std::size_t m_nHashedIds = 0;
    mutable std::vector<Slot> m_byObject;  // size a power of two or 0
    mutable std::size_t m_nObjects = 0;
    mutable std::size_t m_nIndexedEntries = 0;
};
