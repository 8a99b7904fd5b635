#pragma once

#include <filesystem>
#include <string_view>

// The one way every file of the system is written. `bytes` become the new contents of `target`
// without ever leaving it half written: they go to a fresh file beside it, flushed to the disk,
// which replaces the target only after everything was written. On failure (a full disk, a
// folder that takes no new file, a target that is no regular file) the target is untouched,
// no temporary file is left, and the result is false. A symbolic link keeps pointing at the
// file it named, and an existing file's permissions are kept.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);
