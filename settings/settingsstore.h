#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class CRootKey { HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, HKEY_USERS };

// The registry operations the three programs use for their settings and file associations.
// Key paths use backslashes ("SOFTWARE\\Tavex\\WORKDIR"); strings are Windows-1252 bytes.
// Every operation opens and closes what it touches itself.
class CSettingsStore {
public:
    virtual ~CSettingsStore() = default;

    // Opens the key, creating it and every missing key on its path; true on success.
    virtual bool CreateKey(CRootKey root, const std::string& key) = 0;
    // Whether the key exists (opening an existing key fails when it is missing).
    virtual bool KeyExists(CRootKey root, const std::string& key) = 0;
    // The default string value of a key, cut to 259 characters; nullopt when missing.
    virtual std::optional<std::string> QueryValue(CRootKey root, const std::string& key) = 0;
    // Sets the default string value, creating the key when it is missing.
    virtual bool SetValue(CRootKey root, const std::string& key, const std::string& value) = 0;
    virtual std::optional<std::string> QueryStringValue(CRootKey root, const std::string& key,
                                                        const std::string& name) = 0;
    virtual bool SetStringValue(CRootKey root, const std::string& key, const std::string& name,
                                const std::string& value) = 0;
    // A 4-byte value such as the grid switch "Gitter".
    virtual std::optional<std::uint32_t> QueryDwordValue(CRootKey root, const std::string& key,
                                                         const std::string& name) = 0;
    virtual bool SetDwordValue(CRootKey root, const std::string& key, const std::string& name,
                               std::uint32_t value) = 0;
    // Names of the direct subkeys, in a stable order.
    virtual std::vector<std::string> EnumKeys(CRootKey root, const std::string& key) = 0;
    // Deletes a key that has no subkeys; false when it is missing or has subkeys.
    virtual bool DeleteKey(CRootKey root, const std::string& key) = 0;
};
