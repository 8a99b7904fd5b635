/*
 * Runs the shared settings store contract on the store that keeps its values in INI files, then
 * checks what is particular to it: where the files lie, and that failed writes are reported. The
 * environment variable QUARN_CONFIG_DIR chooses the directory, so the tests that use it set it
 * through a guard that restores it.
 */
#include "app/qt/qsettingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "tests/settings/settingsstorecontract.h"

namespace {

struct QSettingsStoreFactory {
    CSettingsStore& Store() { return Reopen(); }
    CSettingsStore& Reopen() {
        // Each call builds a new store on the same directory, so values survive only if they
        // reached the files. The old store is destroyed here, and references to it from earlier
        // calls become invalid.
        store = std::make_unique<CQSettingsStore>(dir.path());
        return *store;
    }
    QTemporaryDir dir;
    std::unique_ptr<CQSettingsStore> store;
};

// Sets an environment variable for the length of a scope. The name is kept as a pointer and must
// outlive the object, as a string literal does.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        // An unset and an empty variable both read as empty bytes, so only this flag tells whether
        // to restore or to unset.
        if (m_wasSet) {
            qputenv(m_name, m_old);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_wasSet;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(QSettings, SettingsStoreContract, QSettingsStoreFactory);

TEST(QSettingsStore, KeepsOneIniFilePerRootKeyInQuarnConfigDir) {
    QTemporaryDir dir;
    const QString configDir = dir.filePath(QStringLiteral("not/yet/there"));
    ScopedEnvironment env("QUARN_CONFIG_DIR", configDir.toLocal8Bit());
    EXPECT_EQ(CQSettingsStore::ConfigDirectory(), configDir);
    CQSettingsStore store;
    ASSERT_TRUE(store.SetValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\WORKDIR", "/w"));
    ASSERT_TRUE(store.SetValue(CRootKey::HKEY_CLASSES_ROOT, ".tvx\\DefaultIcon", "/w/tavex,1"));
    EXPECT_TRUE(QFile::exists(configDir + QStringLiteral("/HKEY_LOCAL_MACHINE.ini")));
    EXPECT_TRUE(QFile::exists(configDir + QStringLiteral("/HKEY_CLASSES_ROOT.ini")));
    EXPECT_FALSE(QFile::exists(configDir + QStringLiteral("/HKEY_USERS.ini")));
}

TEST(QSettingsStore, FallsBackToThePlatformConfigDirectory) {
    ScopedEnvironment env("QUARN_CONFIG_DIR", QByteArray());
    EXPECT_TRUE(CQSettingsStore::ConfigDirectory().endsWith(QStringLiteral("/quarn")));
}

TEST(QSettingsStore, ReportsWritesThatCannotBeStored) {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // No directory can be created below a regular file, whatever rights the user has, so these
    // writes must fail.
    CQSettingsStore store(blocker + QStringLiteral("/config"));
    EXPECT_FALSE(store.CreateKey(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex"));
    EXPECT_FALSE(store.SetValue(CRootKey::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavex\\HELP", "/h"));
    EXPECT_FALSE(store.SetDwordValue(CRootKey::HKEY_LOCAL_MACHINE, "k", "Gitter", 1));
}
