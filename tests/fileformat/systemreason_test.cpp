/*
 * Checks the path from a system error code to the German reason shown to the user. SystemReason
 * picks the words from the code and from whether the file was read or written, and WithReason
 * appends them to a message. The second test gets its codes from real failures of CTextFileReader
 * and ReplaceFileContents, so it also shows that both pass the system's error on.
 */
#include "fileformat/systemreason.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fileformat/replacingfile.h"
#include "fileformat/textfilereader.h"
#include "tests/tempfoldertest.h"

namespace {

TEST(SystemReason, TheSystemsErrorsReadInTheUsersWords) {
    const struct {
        std::errc error;
        EFileAccess access;
        // Umlauts are single bytes written as hex escapes. Such an escape takes in every hex digit
        // after it, so a literal must be split where the next letter is one of a to f.
        const char* reason;
    } cases[] = {
        {std::errc::no_such_file_or_directory, EFileAccess::Read, "Datei nicht gefunden"},
        // A file being written is created: what is missing is its folder.
        {std::errc::no_such_file_or_directory, EFileAccess::Write, "Ordner nicht gefunden"},
        {std::errc::permission_denied, EFileAccess::Read, "Zugriff verweigert"},
        {std::errc::operation_not_permitted, EFileAccess::Write, "Zugriff verweigert"},
        {std::errc::no_space_on_device, EFileAccess::Write, "Kein Speicherplatz"},
        {std::errc::read_only_file_system, EFileAccess::Write,
         "Der Datentr\xE4ger ist schreibgesch\xFCtzt"},
        {std::errc::is_a_directory, EFileAccess::Read, "Das ist ein Ordner"},
        {std::errc::file_too_large, EFileAccess::Read, "Die Datei ist zu gro\xDF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemReason(std::make_error_code(c.error), c.access), c.reason) << c.reason;
    }
#ifdef EDQUOT
    // std::errc has no name for an exceeded quota, so the code is built from errno's number, where
    // the platform defines it.
    EXPECT_EQ(SystemReason(std::error_code(EDQUOT, std::generic_category()), EFileAccess::Write),
              "Kein Speicherplatz");
#endif
    // One the user has no words for still says which it was.
    EXPECT_EQ(SystemReason(std::error_code(123456, std::generic_category()), EFileAccess::Read),
              "Systemfehler 123456");
    EXPECT_EQ(WithReason("Die Datei \"a.tvx\" konnte nicht gespeichert werden.",
                         std::make_error_code(std::errc::no_space_on_device), EFileAccess::Write),
              "Die Datei \"a.tvx\" konnte nicht gespeichert werden.\nGrund: Kein Speicherplatz.");
}

class FileErrorTest : public TempFolderTest {};

TEST_F(FileErrorTest, ReadingAndWritingKeepTheReasonTheSystemGave) {
    std::filesystem::create_directory(dir / "ordner");
    const struct {
        std::filesystem::path path;
        const char* read;
        // Null skips the write: the folder of fehlt.tvx exists, so writing there would create the
        // file and leave no error to compare.
        const char* write;
    } cases[] = {
        {dir / "fehlt.tvx", "Datei nicht gefunden", nullptr},
        {dir / "fehlt" / "a.tvx", "Datei nicht gefunden", "Ordner nicht gefunden"},
        {dir / "ordner", "Das ist ein Ordner", "Das ist ein Ordner"},
#ifndef _WIN32
        {"/dev/null", "Das ist keine gew\xF6hnliche Datei", "Das ist keine gew\xF6hnliche Datei"},
#endif
    };
    for (const auto& c : cases) {
        // The constructor alone must find the failure; no piece is read before Failed and Error
        // are asked.
        CTextFileReader reader(c.path.string());
        EXPECT_TRUE(reader.Failed()) << c.path;
        EXPECT_EQ(SystemReason(reader.Error(), EFileAccess::Read), c.read) << c.path;
        if (c.write != nullptr) {
            std::error_code error;
            EXPECT_FALSE(ReplaceFileContents(c.path, "neu", &error)) << c.path;
            EXPECT_EQ(SystemReason(error, EFileAccess::Write), c.write) << c.path;
        }
    }
    // Success leaves the error alone.
    std::error_code untouched;
    EXPECT_TRUE(ReplaceFileContents(dir / "neu.tvx", "neu", &untouched));
    // A default error_code holds no error and converts to false, which a successful write must not
    // change.
    EXPECT_FALSE(untouched);
}

}  // namespace
