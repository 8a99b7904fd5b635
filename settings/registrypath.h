#pragma once

#include <string>
#include <vector>

// Key paths as the registry understands them: components separated by backslashes, leading,
// trailing and doubled separators ignored, names compared without regard to case.

// The components of a key path ("\\SOFTWARE\\Tavex\\" gives {"SOFTWARE", "Tavex"}).
std::vector<std::string> SplitKeyPath(const std::string& path);

// A key name folded for comparison: ASCII and Windows-1252 letters in lower case.
std::string FoldKeyName(const std::string& name);

// Whether two key names name the same key.
bool KeyNamesEqual(const std::string& a, const std::string& b);

// Sorts key names in the order the store enumerates them: by folded name, then by bytes.
void SortKeyNames(std::vector<std::string>& names);

// A default or string value as read into a buffer of 260 characters.
std::string CutToValueBuffer(std::string value);
