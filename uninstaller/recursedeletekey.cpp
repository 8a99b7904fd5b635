/*
 * Deletes a key depth first: each call empties its key through recursion, then deletes the key
 * itself.
 */
#include "uninstaller/recursedeletekey.h"

#include <vector>

bool RecurseDeleteKey(CSettingsStore& store, CRootKey root, const std::string& key,
                      const std::string& subkey) {
    const std::string path = subkey.empty() ? key : key + "\\" + subkey;
    if (!store.KeyExists(root, path)) {
        return false;
    }
    // The children are listed anew after each deletion; returning on a failure keeps the loop from
    // meeting the same child forever.
    for (std::vector<std::string> children = store.EnumKeys(root, path); !children.empty();
         children = store.EnumKeys(root, path)) {
        if (!RecurseDeleteKey(store, root, path, children.front())) {
            return false;
        }
    }
    return store.DeleteKey(root, path);
}
