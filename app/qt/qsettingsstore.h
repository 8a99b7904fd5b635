#pragma once

#include <QString>

#include "settings/settingsstore.h"

class QSettings;

// The settings store on QSettings: one INI file per root key ("HKEY_LOCAL_MACHINE.ini", ...)
// in ConfigDirectory(). Each registry key is a group; its default value and named values are
// entries whose names begin with "=", which escaped key names never do, so values and subkeys
// cannot collide. Strings are stored as byte arrays (exact Windows-1252 bytes), 4-byte values as
// numbers. A key that exists but has no default value reads as an empty string.
class CQSettingsStore : public CSettingsStore {
public:
    // A store in ConfigDirectory().
    CQSettingsStore();
    // A store in the given directory.
    explicit CQSettingsStore(const QString& directory);

    // QUARN_CONFIG_DIR when set, else "quarn" in the platform's configuration directory.
    // tavex keeps its profile file there as well.
    static QString ConfigDirectory();
    // The INI file that holds one root key.
    QString FileOf(CRootKey root) const;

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
    std::optional<QString> FindGroup(QSettings& settings, const std::string& key) const;
    QString CreateGroup(QSettings& settings, const std::string& key) const;
    std::optional<QVariant> ReadValue(CRootKey root, const std::string& key,
                                      const std::string& name) const;
    bool WriteValue(CRootKey root, const std::string& key, const std::string& name,
                    const QVariant& value);
    static bool Flush(QSettings& settings);

    QString m_directory;
};
