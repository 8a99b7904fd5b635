#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

class CSequentialDevice;

// The contents of a RAM or shift register as a small text file: a header line ("RAM" or
// "Schieberegister"), then one line of '0' and '1' per address (bit 0 first) or per shift
// row (stage 0 first). Texts are in memory form, lines ending in a line feed.

// The header line of the device's kind, without its line end.
const char* DataFileHeader(const CSequentialDevice& device);

// The file text of the device's cells. A cell holding neither level 0 nor 1 writes nothing,
// so its line comes out shorter.
std::string DataFileText(const CSequentialDevice& device);

// Reads `text` into the cells, in the order DataFileText writes them. nullopt on success;
// otherwise the message for the user, and the cells read before the fault keep their new
// values while the rest keep the old ones.
std::optional<std::string> ReadDataFileText(CSequentialDevice& device, const std::string& text);

// Sets every cell of the RAM or shift register to `level`.
void FillCells(CSequentialDevice& device, int level);

// The file on disk, with CR LF line ends. Saving is false when the file could not be
// written (an old file then stays as it was); loading is nullopt when it could not be read.
bool SaveDataFile(const CSequentialDevice& device, const std::filesystem::path& path,
                  std::error_code* error = nullptr);
std::optional<std::string> ReadDataFile(const std::filesystem::path& path);
