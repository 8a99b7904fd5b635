/*
 * Defines a type-parameterised GoogleTest suite that checks a settings store through the
 * CSettingsStore interface alone. Tests write through Store() and mostly read back through
 * Reopen(), so a store that keeps its data outside the object must have written it there by then.
 * Each test gets a fixture with its own factory, and the tests reuse key names such as SOFTWARE,
 * so a new factory has to start with empty storage. A source file applies the suite by naming its
 * factory type in INSTANTIATE_TYPED_TEST_SUITE_P.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "settings/settingsstore.h"

// Behaviour every settings store shares. A factory provides Store() and Reopen(): a second
// store object over the same storage (the same object where storage is the object itself).
template <typename Factory>
class SettingsStoreContract : public ::testing::Test {
protected:
    CSettingsStore& Store() { return m_factory.Store(); }
    CSettingsStore& Reopen() { return m_factory.Reopen(); }

    // Owns the stores behind both accessors, so the references they return have to stay valid
    // until the test ends.
    Factory m_factory;
};

// Has to come before the first TYPED_TEST_P, which adds its test to the state declared here.
TYPED_TEST_SUITE_P(SettingsStoreContract);

constexpr CRootKey HKLM = CRootKey::HKEY_LOCAL_MACHINE;
constexpr CRootKey HKCR = CRootKey::HKEY_CLASSES_ROOT;

TYPED_TEST_P(SettingsStoreContract, CreateKeyCreatesEveryMissingKeyOnThePath) {
    CSettingsStore& store = this->Store();
    // Fails if storage left by another test shows through.
    EXPECT_FALSE(store.KeyExists(HKLM, "SOFTWARE"));
    ASSERT_TRUE(store.CreateKey(HKLM, "SOFTWARE\\Tavex\\user"));
    CSettingsStore& reopened = this->Reopen();
    EXPECT_TRUE(reopened.KeyExists(HKLM, "SOFTWARE"));
    EXPECT_TRUE(reopened.KeyExists(HKLM, "SOFTWARE\\Tavex"));
    EXPECT_TRUE(reopened.KeyExists(HKLM, "SOFTWARE\\Tavex\\user"));
    EXPECT_FALSE(reopened.KeyExists(HKLM, "SOFTWARE\\Tavex\\WORKDIR"));
    EXPECT_TRUE(reopened.CreateKey(HKLM, "SOFTWARE\\Tavex")) << "opening an existing key";
    EXPECT_FALSE(reopened.KeyExists(HKCR, "SOFTWARE")) << "root keys are separate";
}

TYPED_TEST_P(SettingsStoreContract, KeyPathsIgnoreCaseAndSurplusBackslashes) {
    CSettingsStore& store = this->Store();
    ASSERT_TRUE(store.SetValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR", "/opt/Quarn"));
    CSettingsStore& reopened = this->Reopen();
    // A leading, doubled or trailing backslash adds no empty key name, so each of these spellings
    // leads to the same three keys.
    EXPECT_EQ(reopened.QueryValue(HKLM, "\\Software\\Tavex\\WORKDIR"), "/opt/Quarn");
    EXPECT_EQ(reopened.QueryValue(HKLM, "software\\\\TAVEX\\workdir\\"), "/opt/Quarn");
    ASSERT_TRUE(reopened.SetValue(HKLM, "\\software\\tavex\\workdir", "/srv/Quarn"));
    // The empty path stands for the root key itself. A store that took the lower-case path for a
    // new key would list two names here, and one that took over the latest spelling would list
    // "software".
    EXPECT_EQ(reopened.EnumKeys(HKLM, ""), std::vector<std::string>{"SOFTWARE"})
        << "the first spelling of a key is kept";
    EXPECT_EQ(this->Reopen().QueryValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR"), "/srv/Quarn");
}

TYPED_TEST_P(SettingsStoreContract, DefaultValueIsEmptyForAKeyWithoutOneAndMissingForNoKey) {
    CSettingsStore& store = this->Store();
    ASSERT_TRUE(store.CreateKey(HKLM, "SOFTWARE\\Tavex"));
    // An existing key without a default value answers with an empty string, while a key that does
    // not exist answers nullopt. Callers can therefore tell the two apart without KeyExists.
    EXPECT_EQ(store.QueryValue(HKLM, "SOFTWARE\\Tavex"), "");
    EXPECT_EQ(store.QueryValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR"), std::nullopt);
    ASSERT_TRUE(store.SetValue(HKLM, "SOFTWARE\\Tavex\\HELP", ""));
    EXPECT_EQ(this->Reopen().QueryValue(HKLM, "SOFTWARE\\Tavex\\HELP"), "");
}

TYPED_TEST_P(SettingsStoreContract, ValuesKeepTheirBytesAndAreCutToTheBuffer) {
    CSettingsStore& store = this->Store();
    // The literal is split after \xDC because a hex escape takes in every hex digit that follows,
    // and the b of "bung" is one. The lone bytes above 0x7F are not valid UTF-8, so a store that
    // converts its text would change them.
    const std::string path =
        "C:\\Programme\\\xDC"
        "bung \x80 100%=/ \"x\" \xFF";
    const std::string longValue(400, 'a');
    ASSERT_TRUE(store.SetValue(HKCR, ".tvx\\Shell\\Open\\Command", path));
    ASSERT_TRUE(store.SetStringValue(HKLM, "k", "long", longValue));
    ASSERT_TRUE(store.SetValue(HKLM, "k", longValue));
    CSettingsStore& reopened = this->Reopen();
    EXPECT_EQ(reopened.QueryValue(HKCR, ".tvx\\shell\\open\\command"), path);
    // Setting 400 characters succeeds, but a query gives back 259 of them, for named and default
    // values alike.
    EXPECT_EQ(reopened.QueryStringValue(HKLM, "k", "long"), std::string(259, 'a'));
    EXPECT_EQ(reopened.QueryValue(HKLM, "k"), std::string(259, 'a'));
}

TYPED_TEST_P(SettingsStoreContract, NamedValuesKeepTheirTypeAndCompareWithoutCase) {
    CSettingsStore& store = this->Store();
    ASSERT_TRUE(store.SetDwordValue(HKLM, "\\Software\\Tavex\\user", "Gitter", 1));
    ASSERT_TRUE(store.SetStringValue(HKLM, "\\Software\\Tavex\\user", "Name", "12"));
    CSettingsStore& reopened = this->Reopen();
    EXPECT_EQ(reopened.QueryDwordValue(HKLM, "SOFTWARE\\Tavex\\user", "gitter"), 1u);
    // A query for the wrong type finds nothing: the number 1 is not turned into the text "1", nor
    // the text "12" into a number.
    EXPECT_EQ(reopened.QueryStringValue(HKLM, "SOFTWARE\\Tavex\\user", "Gitter"), std::nullopt);
    EXPECT_EQ(reopened.QueryDwordValue(HKLM, "SOFTWARE\\Tavex\\user", "Name"), std::nullopt)
        << "a string of digits is not a 4-byte value";
    EXPECT_EQ(reopened.QueryStringValue(HKLM, "SOFTWARE\\Tavex\\user", "NAME"), "12");
    EXPECT_EQ(reopened.QueryDwordValue(HKLM, "SOFTWARE\\Tavex\\user", "Other"), std::nullopt);
    EXPECT_EQ(reopened.QueryDwordValue(HKLM, "SOFTWARE\\Missing", "Gitter"), std::nullopt);
    // Another spelling of the name overwrites the value already there. If it were added as a
    // second value, the last query could still find the old 1.
    ASSERT_TRUE(reopened.SetDwordValue(HKLM, "SOFTWARE\\Tavex\\user", "GITTER", 0));
    EXPECT_EQ(this->Reopen().QueryDwordValue(HKLM, "SOFTWARE\\Tavex\\user", "Gitter"), 0u);
}

TYPED_TEST_P(SettingsStoreContract, DwordValuesCoverTheFullRange) {
    // The middle pair lies on either side of the sign bit, which shows up a store that passes the
    // number through a signed type. Each round writes through Store() after an earlier Reopen(),
    // so the next Reopen() must see the newer value.
    for (std::uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        ASSERT_TRUE(this->Store().SetDwordValue(HKLM, "k", "v", value));
        EXPECT_EQ(this->Reopen().QueryDwordValue(HKLM, "k", "v"), value);
    }
}

TYPED_TEST_P(SettingsStoreContract, ValuesAndSubkeysOfTheSameNameAreSeparate) {
    CSettingsStore& store = this->Store();
    ASSERT_TRUE(store.SetStringValue(HKLM, "A", "B", "value"));
    ASSERT_TRUE(store.SetValue(HKLM, "A\\B", "default"));
    ASSERT_TRUE(store.SetStringValue(HKLM, "A", "", "the default"));
    EXPECT_EQ(store.QueryValue(HKLM, "A"), "the default") << "the unnamed value is the default";
    // Removes the key B below A; the value named B inside A has to survive, so the two cannot
    // share one entry.
    ASSERT_TRUE(store.DeleteKey(HKLM, "A\\B"));
    CSettingsStore& reopened = this->Reopen();
    EXPECT_EQ(reopened.QueryStringValue(HKLM, "A", "B"), "value");
    EXPECT_FALSE(reopened.KeyExists(HKLM, "A\\B"));
}

TYPED_TEST_P(SettingsStoreContract, KeyNamesWithSpecialCharactersStayOneKey) {
    CSettingsStore& store = this->Store();
    for (const std::string name : {"a/b", "x=y", "50%", "General", "\xC4rger", "with blank"}) {
        ASSERT_TRUE(store.SetValue(HKCR, "root\\" + name, name));
    }
    CSettingsStore& reopened = this->Reopen();
    // The order ignores case: by plain byte values "General" would come before "a/b", as G is 0x47
    // and a is 0x61.
    EXPECT_EQ(reopened.EnumKeys(HKCR, "root"),
              (std::vector<std::string>{"50%", "a/b", "General", "with blank", "x=y", "\xC4rger"}));
    EXPECT_EQ(reopened.QueryValue(HKCR, "root\\a/b"), "a/b");
    EXPECT_EQ(reopened.QueryValue(HKCR, "root\\\xE4rger"), "\xC4rger")
        << "Windows-1252 capitals compare equal to their small letters";
    // The slash is part of the name, so "a/b" must not have created a key "a".
    EXPECT_FALSE(reopened.KeyExists(HKCR, "root\\a"));
}

TYPED_TEST_P(SettingsStoreContract, EnumKeysListsDirectSubkeysWithoutRegardToCase) {
    CSettingsStore& store = this->Store();
    for (const char* key : {"S\\beta", "S\\Alpha\\deep", "S\\gamma", "S\\Delta"}) {
        ASSERT_TRUE(store.CreateKey(HKLM, key));
    }
    // Creating S\Alpha\deep also creates Alpha, but only Alpha is a direct subkey of S. Byte order
    // would put Delta ahead of beta.
    const std::vector<std::string> expected{"Alpha", "beta", "Delta", "gamma"};
    EXPECT_EQ(this->Reopen().EnumKeys(HKLM, "s"), expected);
    EXPECT_EQ(this->Reopen().EnumKeys(HKLM, "S\\Alpha"), std::vector<std::string>{"deep"});
    EXPECT_TRUE(this->Reopen().EnumKeys(HKLM, "S\\beta").empty());
    // A missing key gives the same empty list as a key without subkeys; KeyExists is needed to
    // tell them apart.
    EXPECT_TRUE(this->Reopen().EnumKeys(HKLM, "Missing").empty());
}

TYPED_TEST_P(SettingsStoreContract, DeleteKeyRefusesKeysWithSubkeysAndMissingKeys) {
    CSettingsStore& store = this->Store();
    ASSERT_TRUE(store.SetValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR", "/opt/Quarn"));
    ASSERT_TRUE(store.SetDwordValue(HKLM, "SOFTWARE\\Tavex", "Flag", 3));
    // Refused because WORKDIR still lies below it. The values of a key do not stand in the way:
    // further down the same key is deleted while it still holds Flag.
    EXPECT_FALSE(store.DeleteKey(HKLM, "SOFTWARE\\Tavex"));
    EXPECT_FALSE(store.DeleteKey(HKLM, "SOFTWARE\\Nothing"));
    EXPECT_FALSE(store.DeleteKey(HKLM, ""));
    // The subkey has to go first, since only then can its parent be deleted.
    EXPECT_TRUE(this->Reopen().DeleteKey(HKLM, "software\\tavex\\workdir"));
    EXPECT_TRUE(this->Reopen().DeleteKey(HKLM, "SOFTWARE\\Tavex"));
    CSettingsStore& reopened = this->Reopen();
    EXPECT_FALSE(reopened.KeyExists(HKLM, "SOFTWARE\\Tavex"));
    EXPECT_TRUE(reopened.KeyExists(HKLM, "SOFTWARE"));
    ASSERT_TRUE(reopened.CreateKey(HKLM, "SOFTWARE\\Tavex"));
    EXPECT_EQ(reopened.QueryDwordValue(HKLM, "SOFTWARE\\Tavex", "Flag"), std::nullopt)
        << "a key created again starts without the old values";
    EXPECT_EQ(reopened.QueryValue(HKLM, "SOFTWARE\\Tavex\\WORKDIR"), std::nullopt);
}

// Every TYPED_TEST_P above must be named here; GoogleTest checks the list against the defined
// tests and reports one that is left out.
REGISTER_TYPED_TEST_SUITE_P(SettingsStoreContract, CreateKeyCreatesEveryMissingKeyOnThePath,
                            KeyPathsIgnoreCaseAndSurplusBackslashes,
                            DefaultValueIsEmptyForAKeyWithoutOneAndMissingForNoKey,
                            ValuesKeepTheirBytesAndAreCutToTheBuffer,
                            NamedValuesKeepTheirTypeAndCompareWithoutCase,
                            DwordValuesCoverTheFullRange, ValuesAndSubkeysOfTheSameNameAreSeparate,
                            KeyNamesWithSpecialCharactersStayOneKey,
                            EnumKeysListsDirectSubkeysWithoutRegardToCase,
                            DeleteKeyRefusesKeysWithSubkeysAndMissingKeys);
