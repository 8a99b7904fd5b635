/*
 * Runs the shared settings store contract against the in-memory store, whose Reopen() hands back
 * the same object.
 */
#include "settings/memorysettingsstore.h"

#include "tests/settings/settingsstorecontract.h"

namespace {

struct MemoryStoreFactory {
    CSettingsStore& Store() { return store; }
    CSettingsStore& Reopen() { return store; }
    CMemorySettingsStore store;
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, SettingsStoreContract, MemoryStoreFactory);
