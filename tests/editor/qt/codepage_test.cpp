/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions, including bytes
 * without a character of their own and characters the code page lacks.
 */
#include "editor/qt/codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, EveryByteSurvivesARoundTrip) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    QString text = FromAnsi(all);
    // One byte gives one UTF-16 unit, and the zero byte at the front must not end the text.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToAnsi(text), all);
}

TEST(Codepage, BytesMapToTheirWindows1252Characters) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x84, u'\u201E'},
        {0x8A, u'\u0160'}, {0x93, u'\u201C'}, {0x96, u'\u2013'}, {0x99, u'\u2122'},
        {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xC4, u'\u00C4'}, {0xDF, u'\u00DF'},
        {0xE4, u'\u00E4'}, {0xFC, u'\u00FC'}, {0xFF, u'\u00FF'},
    };
    for (const Case& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(FromAnsi(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(ToAnsi(QString(QChar(c.character))), byte) << int(c.byte);
    }
}

TEST(Codepage, GermanTextConvertsBothWays) {
    // The literal is split where an f or e follows a hex escape, which would otherwise read it as
    // another digit.
    const std::string bytes =
        "\xD6"
        "ffnen, L\xF6schen, Einf\xFCgen, Stra\xDF"
        "e";
    EXPECT_EQ(FromAnsi(bytes), QString::fromUtf8("Öffnen, Löschen, Einfügen, Straße"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("Öffnen, Löschen, Einfügen, Straße")), bytes);
}

TEST(Codepage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\u4E2Db")), "a?b");
    // This character takes two UTF-16 units but must give a single question mark.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("x\U0001F600y")), "x?y");
    // Byte 0x80 is the euro sign, so passing U+0080 through as that byte would bring back a
    // different character.
    EXPECT_EQ(ToAnsi(QString(QChar(u'\u0080'))), "?");
    EXPECT_EQ(ToAnsi(QString()), "");
}
