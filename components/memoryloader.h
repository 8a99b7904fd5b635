#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fileformat/memorywords.h"

class CComponent;
class CLibraryDevice;
struct CLibrarySettings;

// Reads a memory file of any of the three forms (told by name and content) for `memory`'s
// size, `words` up to the last word that is not 0. False, with the German reason in `error`
// ("Zeile 3: …", "nicht gefunden"), and
// `words` as they were, when it cannot be read.
bool ReadMemoryFile(const std::filesystem::path& path, const CLibrarySettings& memory,
                    std::vector<std::uint64_t>& words, std::string& error);
// The file form a memory is saved in by the name's extension: ".bin" raw bytes, ".ihx" or
// ".ihex" Intel HEX, any other plain hex words.
MemoryFileKind MemoryFileKindForSaving(const std::filesystem::path& path);

// The message for a file of ReadMemoryFile's that could not be read: "Datei \"prog.hex\",
// Zeile 3: …." or "Datei \"prog.hex\" nicht gefunden.".
// `ansi`: the reason in Windows-1252 as the editor's messages are (else UTF-8, as tavsim's).
std::string MemoryFileMessage(const std::string& file, const std::string& error, bool ansi = false);

// The path a memory's file setting names: relative names are taken from `folder`, the
// circuit's folder (empty for a circuit never saved: the working folder).
std::filesystem::path MemoryFilePath(const CLibraryDevice& memory,
                                     const std::filesystem::path& folder);

// Whether a memory below `root` (inside ICs too) loads its file at every start.
bool HasMemoriesToLoad(const CComponent* root);

// Every such memory reads its file now. One message per memory whose file is missing or
// malformed ("Speicher ROM 3: Datei \"prog.hex\", Zeile 3: …"); that memory keeps its words.
std::vector<std::string> LoadMemoriesAtStart(CComponent* root, const std::filesystem::path& folder,
                                             bool ansi = false);
