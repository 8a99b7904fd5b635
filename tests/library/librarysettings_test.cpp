#include "library/librarysettings.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kAll = SETTING_WIDTH | SETTING_INPUTS | SETTING_SELECT | SETTING_ADDRESS |
                          SETTING_TARGET | SETTING_EDGE | SETTING_SIGNED | SETTING_DIRECTION |
                          SETTING_MAXIMUM | SETTING_FILE;

TEST(LibrarySettings, DefaultsWriteNothingAndEveryFieldComesBack) {
    EXPECT_EQ(SettingsToText(CLibrarySettings(), kAll), "");
    CLibrarySettings s;
    s.width = 8;
    s.inputs = 5;
    s.selectBits = 3;
    s.addressBits = 12;
    s.targetWidth = 32;
    s.fallingEdge = true;
    s.signedValues = true;
    s.countDown = true;
    s.maximum = 9;
    s.file = "Programme/Fibonacci, 100%\xE4.hex";
    s.loadAtStart = true;
    const std::string text = SettingsToText(s, kAll);
    EXPECT_EQ(text.find_first_of("\"<>&\xE4"), std::string::npos) << text;
    CLibrarySettings back;
    std::string words, error;
    ASSERT_TRUE(SettingsFromText(text, &back, &words, &error)) << error;
    EXPECT_EQ(back, s);
    // A field the kind does not use is left out.
    EXPECT_EQ(SettingsToText(s, SETTING_WIDTH), "width=8");
}

TEST(LibrarySettings, WordsRunToTheEndAndBadPairsAreNamed) {
    CLibrarySettings s;
    std::string words, error;
    ASSERT_TRUE(SettingsFromText("width=8,words=01 02 3*FF", &s, &words, &error));
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(words, "01 02 3*FF");

    const struct {
        const char* text;
        const char* error;
    } bad[] = {{"width=acht", "width=acht"},
               {"colour=red,width=4", "colour=red"},
               {"edge=up", "edge=up"},
               {"file=a%4", "file=a%4"},
               {"nokey", "nokey"}};
    for (const auto& c : bad) {
        CLibrarySettings read;
        EXPECT_FALSE(SettingsFromText(c.text, &read, &words, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // Values out of range are brought into it.
    CLibrarySettings clamped;
    EXPECT_TRUE(SettingsFromText("width=99,address=30,inputs=1", &clamped, &words, &error));
    EXPECT_EQ(clamped.width, 64);
    EXPECT_EQ(clamped.addressBits, 24);
    EXPECT_EQ(clamped.inputs, 2);
}

}  // namespace
