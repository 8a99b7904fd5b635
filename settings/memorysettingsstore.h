#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "settings/settingsstore.h"

// A settings store that lives in memory only, with the same semantics as the persistent one:
// key and value names compare without regard to case, a key that exists but has no default
// value reads as an empty string, writing a value creates its key.
class CMemorySettingsStore : public CSettingsStore {
public:
    CMemorySettingsStore();
    ~CMemorySettingsStore() override;

    bool CreateKey(CRootKey root, const std::string& key) override;
    bool KeyExists(CRootKey root, const std::string& key) override;
    std::optional<std::string> QueryValue(CRootKey root, const std::string& key) override;
    bool SetValue(CRootKey root, const std::string& key, const std::string& value) override;
    std::optional<std::string> QueryStringValue(CRootKey root, const std::string& key,
                                                const std::string& name) override;
    bool SetStringValue(CRootKey root, const std::string& key, const std::string& name,
                        const std::string& value) override;
    std::optional<std::uint32_t> QueryDwordValue(CRootKey root, const std::string& key,
                                                 const std::string& name) override;
    bool SetDwordValue(CRootKey root, const std::string& key, const std::string& name,
                       std::uint32_t value) override;
    std::vector<std::string> EnumKeys(CRootKey root, const std::string& key) override;
    bool DeleteKey(CRootKey root, const std::string& key) override;

private:
    using CValue = std::variant<std::string, std::uint32_t>;
    struct CNamedValue {
        std::string name;
        CValue value;
    };
    // The default value is the value with the empty name; every key starts with an empty one.
    struct CKey {
        std::string name;
        std::vector<CNamedValue> values;
        std::vector<std::unique_ptr<CKey>> subkeys;
    };

    CKey* Find(CRootKey root, const std::string& key);
    CKey* FindOrCreate(CRootKey root, const std::string& key);
    static CNamedValue* FindValue(CKey& key, const std::string& name);
    static void PutValue(CKey& key, const std::string& name, CValue value);

    std::array<CKey, 3> m_roots;
};
