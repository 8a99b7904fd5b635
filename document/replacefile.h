#pragma once

#include <filesystem>
#include <string>

// Writes `bytes` as the new contents of `target` without ever leaving it half written: they
// go to a fresh file beside it, which replaces the target only after everything was written.
// On failure the target is untouched and no temporary file is left. A symbolic link keeps
// pointing at the file it named, and an existing file's permissions are kept.
bool ReplaceFileContents(const std::filesystem::path& target, const std::string& bytes);
