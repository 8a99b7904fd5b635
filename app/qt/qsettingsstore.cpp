/*
 * Keeps a tree of keys and values, in the manner of the Windows registry, in INI files: one file
 * for each root, all in one directory. A key is a QSettings group and a value is an entry in it
 * whose name begins with "=". The entry "=" alone is both the key's default value and the mark
 * that the key exists, so lookups ignore groups without it. Each operation opens the root's file
 * anew, and changes are flushed before the call returns, which lets it report a failed write.
 * Strings are stored as byte arrays and numbers as plain text, and the readers tell them apart by
 * that type.
 */
#include "app/qt/qsettingsstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "settings/registrypath.h"

namespace {

// Key names become group names with the separators and the value marker escaped.
QString EscapeName(const std::string& name) {
    QString escaped;
    for (QChar c : QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))) {
        if (c == u'%' || c == u'/' || c == u'\\' || c == u'=') {
            // The first percent sign is literal and %1 takes two hex digits: "/" becomes "%2f" and
            // "=" becomes "%3d". A bare slash would make QSettings open a subgroup, and "%" itself
            // must become "%25" for the way back to be unambiguous.
            escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeName(const QString& escaped) {
    std::string name;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        // Two characters must follow the percent sign; one too near the end is taken as it stands.
        if (escaped[i] == u'%' && i + 2 < escaped.size()) {
            name += static_cast<char>(escaped.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            // Latin-1 maps each byte to the character of the same number, so the low byte is the
            // original one.
            name += static_cast<char>(escaped[i].unicode() & 0xFF);
        }
    }
    return name;
}

// The entry name of a value: "=" alone for the default value.
QString ValueEntry(const std::string& name) {
    return u'=' + EscapeName(name);
}

QString Join(const QString& group, const QString& entry) {
    // The empty group is the top of the file, and a path must not begin with a slash.
    return group.isEmpty() ? entry : group + u'/' + entry;
}

const char* RootFileName(CRootKey root) {
    switch (root) {
        case CRootKey::HKEY_LOCAL_MACHINE:
            return "HKEY_LOCAL_MACHINE.ini";
        case CRootKey::HKEY_CLASSES_ROOT:
            return "HKEY_CLASSES_ROOT.ini";
        case CRootKey::HKEY_USERS:
            return "HKEY_USERS.ini";
    }
    return "HKEY_LOCAL_MACHINE.ini";
}

QStringList ChildGroups(QSettings& settings, const QString& group) {
    if (group.isEmpty()) {
        return settings.childGroups();
    }
    // The group must be closed again before returning, or the full paths used afterwards would be
    // taken relative to it.
    settings.beginGroup(group);
    const QStringList children = settings.childGroups();
    settings.endGroup();
    return children;
}

QStringList ChildKeys(QSettings& settings, const QString& group) {
    if (group.isEmpty()) {
        return settings.childKeys();
    }
    settings.beginGroup(group);
    const QStringList children = settings.childKeys();
    settings.endGroup();
    return children;
}

// The stored entry of a value, found without regard to case.
std::optional<QString> MatchingEntry(const QStringList& entries, const std::string& name) {
    for (const QString& entry : entries) {
        // The default value needs no case of its own: "=" without its first character is the empty
        // name.
        if (entry.startsWith(u'=') && KeyNamesEqual(UnescapeName(entry.mid(1)), name)) {
            return entry;
        }
    }
    return std::nullopt;
}

// Returns the name as stored, still escaped, so that it can go straight into a path.
std::optional<QString> MatchingChild(const QStringList& children, const std::string& name) {
    for (const QString& child : children) {
        if (KeyNamesEqual(UnescapeName(child), name)) {
            return child;
        }
    }
    return std::nullopt;
}

std::string ToBytes(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray FromBytes(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

CQSettingsStore::CQSettingsStore() : CQSettingsStore(ConfigDirectory()) {}

CQSettingsStore::CQSettingsStore(const QString& directory) : m_directory(directory) {}

QString CQSettingsStore::ConfigDirectory() {
    // The environment variable wins over the user's usual configuration directory; an empty one
    // counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("QUARN_CONFIG_DIR");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quarn");
}

QString CQSettingsStore::FileOf(CRootKey root) const {
    return QDir(m_directory).filePath(QString::fromLatin1(RootFileName(root)));
}

// Walks down one part at a time, because the stored spelling of each level must be found before
// the next can be listed. A missing level or one without its marker ends the walk; a path without
// parts gives the empty group, which is the root itself.
std::optional<QString> CQSettingsStore::FindGroup(QSettings& settings,
                                                  const std::string& key) const {
    QString group;
    for (const std::string& part : SplitKeyPath(key)) {
        const std::optional<QString> child = MatchingChild(ChildGroups(settings, group), part);
        if (!child || !settings.contains(Join(Join(group, *child), ValueEntry({})))) {
            return std::nullopt;
        }
        group = Join(group, *child);
    }
    return group;
}

// Each level on the way gets its marker, not just the last: for SOFTWARE\Tavex both "SOFTWARE/="
// and "SOFTWARE/Tavex/=" are set. FindGroup would otherwise stop at the first level. Levels that
// exist under another case keep their spelling.
QString CQSettingsStore::CreateGroup(QSettings& settings, const std::string& key) const {
    QString group;
    for (const std::string& part : SplitKeyPath(key)) {
        const std::optional<QString> child = MatchingChild(ChildGroups(settings, group), part);
        group = Join(group, child ? *child : EscapeName(part));
        const QString marker = Join(group, ValueEntry({}));
        // An existing marker is left alone, since it may hold the key's default value.
        if (!settings.contains(marker)) {
            settings.setValue(marker, QByteArray());
        }
    }
    return group;
}

bool CQSettingsStore::Flush(QSettings& settings) {
    // Without this the file would be written only later, when the settings object goes, and an
    // error could no longer be returned.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::optional<QVariant> CQSettingsStore::ReadValue(CRootKey root, const std::string& key,
                                                   const std::string& name) const {
    QSettings settings(FileOf(root), QSettings::IniFormat);
    const std::optional<QString> group = FindGroup(settings, key);
    if (!group) {
        return std::nullopt;
    }
    const std::optional<QString> entry = MatchingEntry(ChildKeys(settings, *group), name);
    if (!entry) {
        return std::nullopt;
    }
    return settings.value(Join(*group, *entry));
}

bool CQSettingsStore::WriteValue(CRootKey root, const std::string& key, const std::string& name,
                                 const QVariant& value) {
    if (!QDir().mkpath(m_directory)) {
        return false;
    }
    QSettings settings(FileOf(root), QSettings::IniFormat);
    const QString group = CreateGroup(settings, key);
    // An entry that differs only in case is written over under its old spelling, so one value
    // cannot end up stored twice.
    const std::optional<QString> entry = MatchingEntry(ChildKeys(settings, group), name);
    settings.setValue(Join(group, entry ? *entry : ValueEntry(name)), value);
    return Flush(settings);
}

bool CQSettingsStore::CreateKey(CRootKey root, const std::string& key) {
    if (!QDir().mkpath(m_directory)) {
        return false;
    }
    QSettings settings(FileOf(root), QSettings::IniFormat);
    CreateGroup(settings, key);
    return Flush(settings);
}

bool CQSettingsStore::KeyExists(CRootKey root, const std::string& key) {
    QSettings settings(FileOf(root), QSettings::IniFormat);
    return FindGroup(settings, key).has_value();
}

std::optional<std::string> CQSettingsStore::QueryValue(CRootKey root, const std::string& key) {
    return QueryStringValue(root, key, {});
}

bool CQSettingsStore::SetValue(CRootKey root, const std::string& key, const std::string& value) {
    return SetStringValue(root, key, {}, value);
}

std::optional<std::string> CQSettingsStore::QueryStringValue(CRootKey root, const std::string& key,
                                                             const std::string& name) {
    const std::optional<QVariant> value = ReadValue(root, key, name);
    // A number comes back from the file as text, not as a byte array, and so is not returned as a
    // string value.
    if (!value || value->typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    // The cut is made on reading only; SetStringValue passes all bytes on to the file.
    return CutToValueBuffer(ToBytes(value->toByteArray()));
}

bool CQSettingsStore::SetStringValue(CRootKey root, const std::string& key, const std::string& name,
                                     const std::string& value) {
    return WriteValue(root, key, name, FromBytes(value));
}

std::optional<std::uint32_t> CQSettingsStore::QueryDwordValue(CRootKey root, const std::string& key,
                                                              const std::string& name) {
    const std::optional<QVariant> value = ReadValue(root, key, name);
    if (!value || value->typeId() == QMetaType::QByteArray) {
        return std::nullopt;
    }
    bool ok = false;
    // Fails on text that is no decimal number, on a negative one and on one above 4294967295; each
    // gives no value rather than 0.
    const uint number = value->toString().toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

bool CQSettingsStore::SetDwordValue(CRootKey root, const std::string& key, const std::string& name,
                                    std::uint32_t value) {
    return WriteValue(root, key, name, QVariant::fromValue(static_cast<qulonglong>(value)));
}

std::vector<std::string> CQSettingsStore::EnumKeys(CRootKey root, const std::string& key) {
    QSettings settings(FileOf(root), QSettings::IniFormat);
    std::vector<std::string> names;
    const std::optional<QString> group = FindGroup(settings, key);
    if (!group) {
        return names;
    }
    for (const QString& child : ChildGroups(settings, *group)) {
        // Keeps the list in step with KeyExists, which does not find a group without a marker
        // either.
        if (settings.contains(Join(Join(*group, child), ValueEntry({})))) {
            names.push_back(UnescapeName(child));
        }
    }
    SortKeyNames(names);
    return names;
}

bool CQSettingsStore::DeleteKey(CRootKey root, const std::string& key) {
    // The root cannot be deleted: its group is the empty string, and QSettings::remove with that
    // clears the whole file.
    if (SplitKeyPath(key).empty()) {
        return false;
    }
    QSettings settings(FileOf(root), QSettings::IniFormat);
    const std::optional<QString> group = FindGroup(settings, key);
    if (!group) {
        return false;
    }
    // Removing a group takes everything below it along, so a key that still has subkeys is
    // refused. Groups without a marker count here too.
    if (!ChildGroups(settings, *group).isEmpty()) {
        return false;
    }
    // The marker and the values lie inside the group and go with it.
    settings.remove(*group);
    return Flush(settings);
}
