/*
 * Keeps settings in memory as one tree of keys per root, lost when the object goes. A path is
 * split into parts and followed downwards: Find gives up at a missing part, while FindOrCreate
 * adds it, so the setters create keys and the queries change nothing. Each value holds either a
 * string or a 32-bit number. The default value is stored among the others under the empty name,
 * which is why QueryValue and SetValue simply forward to the string versions.
 */
#include "settings/memorysettingsstore.h"

#include <algorithm>

#include "settings/registrypath.h"

namespace {

// A template because CKey is private to the store and cannot be named out here. The first match
// wins, so siblings must have distinct names; FindOrCreate sees to that by searching before it
// adds.
template <typename Key>
Key* FindSubkey(Key& parent, const std::string& name) {
    for (auto& subkey : parent.subkeys) {
        if (KeyNamesEqual(subkey->name, name)) {
            return subkey.get();
        }
    }
    return nullptr;
}

}  // namespace

CMemorySettingsStore::CMemorySettingsStore() = default;
CMemorySettingsStore::~CMemorySettingsStore() = default;

CMemorySettingsStore::CKey* CMemorySettingsStore::Find(CRootKey root, const std::string& key) {
    CKey* current = &m_roots[static_cast<std::size_t>(root)];
    // When the path has no parts the loop does not run and the root itself is the result.
    for (const std::string& part : SplitKeyPath(key)) {
        current = FindSubkey(*current, part);
        if (current == nullptr) {
            return nullptr;
        }
    }
    return current;
}

CMemorySettingsStore::CKey* CMemorySettingsStore::FindOrCreate(CRootKey root,
                                                               const std::string& key) {
    CKey* current = &m_roots[static_cast<std::size_t>(root)];
    for (const std::string& part : SplitKeyPath(key)) {
        CKey* next = FindSubkey(*current, part);
        if (next == nullptr) {
            // The vector holds pointers, so growing it does not move the CKey objects and a CKey
            // pointer stays valid until its key is deleted.
            current->subkeys.push_back(std::make_unique<CKey>());
            next = current->subkeys.back().get();
            // The spelling used at creation stays; a later path that differs only in case finds
            // this key and does not rename it.
            next->name = part;
            // Without this entry QueryValue would return nullopt for a fresh key, just as it does
            // for a missing one.
            next->values.push_back({std::string(), std::string()});
        }
        current = next;
    }
    return current;
}

// The result points into the vector, so it is good only until PutValue adds another value to the
// same key.
CMemorySettingsStore::CNamedValue* CMemorySettingsStore::FindValue(CKey& key,
                                                                   const std::string& name) {
    for (CNamedValue& value : key.values) {
        if (KeyNamesEqual(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void CMemorySettingsStore::PutValue(CKey& key, const std::string& name, CValue value) {
    if (CNamedValue* existing = FindValue(key, name)) {
        // The kind may change with the value: a number stored over a text leaves only the number,
        // and QueryStringValue then returns nullopt for that name.
        existing->value = std::move(value);
    } else {
        key.values.push_back({name, std::move(value)});
    }
}

bool CMemorySettingsStore::CreateKey(CRootKey root, const std::string& key) {
    // An existing key is left as it is and also counts as success; missing parents are created on
    // the way.
    FindOrCreate(root, key);
    return true;
}

bool CMemorySettingsStore::KeyExists(CRootKey root, const std::string& key) {
    return Find(root, key) != nullptr;
}

std::optional<std::string> CMemorySettingsStore::QueryValue(CRootKey root, const std::string& key) {
    return QueryStringValue(root, key, std::string());
}

bool CMemorySettingsStore::SetValue(CRootKey root, const std::string& key,
                                    const std::string& value) {
    return SetStringValue(root, key, std::string(), value);
}

std::optional<std::string> CMemorySettingsStore::QueryStringValue(CRootKey root,
                                                                  const std::string& key,
                                                                  const std::string& name) {
    CKey* found = Find(root, key);
    const CNamedValue* value = found == nullptr ? nullptr : FindValue(*found, name);
    // A number is not converted to text: the wrong kind is answered like a missing value.
    // QueryDwordValue does the same the other way round.
    if (value == nullptr || !std::holds_alternative<std::string>(value->value)) {
        return std::nullopt;
    }
    // The cut is made on reading; the stored string keeps its full length.
    return CutToValueBuffer(std::get<std::string>(value->value));
}

bool CMemorySettingsStore::SetStringValue(CRootKey root, const std::string& key,
                                          const std::string& name, const std::string& value) {
    PutValue(*FindOrCreate(root, key), name, value);
    return true;
}

std::optional<std::uint32_t> CMemorySettingsStore::QueryDwordValue(CRootKey root,
                                                                   const std::string& key,
                                                                   const std::string& name) {
    CKey* found = Find(root, key);
    const CNamedValue* value = found == nullptr ? nullptr : FindValue(*found, name);
    if (value == nullptr || !std::holds_alternative<std::uint32_t>(value->value)) {
        return std::nullopt;
    }
    return std::get<std::uint32_t>(value->value);
}

bool CMemorySettingsStore::SetDwordValue(CRootKey root, const std::string& key,
                                         const std::string& name, std::uint32_t value) {
    PutValue(*FindOrCreate(root, key), name, value);
    return true;
}

std::vector<std::string> CMemorySettingsStore::EnumKeys(CRootKey root, const std::string& key) {
    std::vector<std::string> names;
    // Only direct subkeys are listed, and a missing key gives an empty list, the same as a key
    // without subkeys.
    if (const CKey* found = Find(root, key)) {
        for (const auto& subkey : found->subkeys) {
            names.push_back(subkey->name);
        }
    }
    // Subkeys are stored in order of creation, so the list needs sorting.
    SortKeyNames(names);
    return names;
}

bool CMemorySettingsStore::DeleteKey(CRootKey root, const std::string& key) {
    std::vector<std::string> parts = SplitKeyPath(key);
    // A path without parts stands for a root, and roots cannot be deleted.
    if (parts.empty()) {
        return false;
    }
    const std::string last = parts.back();
    parts.pop_back();
    // The walk ends at the parent, because erasing needs the vector that holds the key.
    CKey* parent = &m_roots[static_cast<std::size_t>(root)];
    for (const std::string& part : parts) {
        parent = FindSubkey(*parent, part);
        if (parent == nullptr) {
            return false;
        }
    }
    auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                           [&](const auto& subkey) { return KeyNamesEqual(subkey->name, last); });
    // Only a key without subkeys can go: if a contains b, deleting a fails until b has been
    // deleted. Values do not prevent it and disappear with their key.
    if (it == parent->subkeys.end() || !(*it)->subkeys.empty()) {
        return false;
    }
    parent->subkeys.erase(it);
    return true;
}
