#pragma once

#include <string>

#include "settings/settingsstore.h"

// Deletes the subkey of a key with everything below it, the first subkey at a time, and
// stops at the first failure. An empty subkey name deletes the key itself. False when the
// key is missing or a part of it could not be deleted.
bool RecurseDeleteKey(CSettingsStore& store, CRootKey root, const std::string& key,
                      const std::string& subkey);
