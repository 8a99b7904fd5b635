#pragma once

#include <string>
#include <system_error>

// Whether a file was being read or written when the system refused it: a missing folder
// means something else to each.
enum class EFileAccess { Read, Write };

// The system's reason for a failed file operation in the user's words, as Windows-1252 bytes
// without a full stop ("Zugriff verweigert", "Datei nicht gefunden", "Kein Speicherplatz").
std::string SystemReason(const std::error_code& error, EFileAccess access);

// `message` with the system's reason on a line of its own: "...\nGrund: Zugriff verweigert."
std::string WithReason(const std::string& message, const std::error_code& error,
                       EFileAccess access);
