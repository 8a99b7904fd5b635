/*
 * Turns an error code into a short German phrase and can append it to a message. The code is first
 * mapped to its portable condition, and one switch over the generic values then picks the phrase.
 * What the switch doesn't know falls through to a numbered text, so there is always something to
 * show.
 */
#include "fileformat/systemreason.h"

#include <cerrno>

std::string SystemReason(const std::error_code& error, EFileAccess access) {
    // Codes of the system category carry the platform's own numbers; the mapping lets the same
    // cases match them and codes made with std::make_error_code.
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        switch (static_cast<std::errc>(condition.value())) {
            case std::errc::no_such_file_or_directory:
                // Writing creates the file: what is missing is a folder on its way.
                return access == EFileAccess::Read ? "Datei nicht gefunden"
                                                   : "Ordner nicht gefunden";
            case std::errc::not_a_directory:
                return "Ordner nicht gefunden";
            case std::errc::permission_denied:
            case std::errc::operation_not_permitted:
                return "Zugriff verweigert";
            case std::errc::no_space_on_device:
                return "Kein Speicherplatz";
            case std::errc::read_only_file_system:
                // A hex escape takes in every hex digit after it, so a literal must be split if a
                // digit or a letter from a to f follows one.
                return "Der Datentr\xE4ger ist schreibgesch\xFCtzt";
            case std::errc::is_a_directory:
                return "Das ist ein Ordner";
            case std::errc::not_supported:
                return "Das ist keine gew\xF6hnliche Datei";
            case std::errc::file_too_large:
                return "Die Datei ist zu gro\xDF";
            case std::errc::filename_too_long:
                return "Der Name ist zu lang";
            case std::errc::too_many_symbolic_link_levels:
                return "Zu viele symbolische Verkn\xFCpfungen";
            case std::errc::device_or_resource_busy:
            case std::errc::text_file_busy:
                return "Die Datei wird gerade benutzt";
            case std::errc::too_many_files_open:
            case std::errc::too_many_files_open_in_system:
                return "Zu viele offene Dateien";
            case std::errc::io_error:
                return "Ein-/Ausgabefehler";
            default:
                break;
        }
    }
#ifdef EDQUOT
    // EDQUOT has no name in std::errc and so can't be a case label; its number is compared
    // instead.
    if (condition.category() == std::generic_category() && condition.value() == EDQUOT) {
        return "Kein Speicherplatz";
    }
#endif
    // Shows the original code's number, not the condition's. A code holding no error ends here
    // too, as "Systemfehler 0".
    return "Systemfehler " + std::to_string(error.value());
}

std::string WithReason(const std::string& message, const std::error_code& error,
                       EFileAccess access) {
    return message + "\nGrund: " + SystemReason(error, access) + ".";
}
