/*
 * Runs the compact string against std::string as the reference, with texts chosen around its
 * storage limits. The first test takes every ordered pair of texts through construction, copy,
 * move and assignment, so a string changes between short and long storage in both directions. The
 * second covers comparison, joining, substrings and conversion.
 */
#include "model/compactstring.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Lengths on both sides of the inline room, NUL and Windows-1252 bytes included.
std::vector<std::string> Texts() {
    // The numbered ids have 2, 7, 8 and 9 characters, to step across the limit one by one.
    return {"", "#1", "#123456", "#1234567", "#12345678",
            // Eight bytes whose last is a length or the heap mark: they go to the heap.
            std::string("abcdefg\x08", 8), std::string("abcdefg\x07", 8), std::string(8, '\xFF'),
            std::string(14, 'a'), std::string(15, 'b'), std::string(300, 'c'),
            std::string("a\0b", 3),
            "Gr\xF6\xDF"
            "e",
            std::string(14, '\0')};
}

TEST(CompactString, KeepsEveryTextThroughCopiesMovesAndAssignments) {
    for (const std::string& text : Texts()) {
        for (const std::string& other : Texts()) {
            SCOPED_TRACE(text.size());
            SCOPED_TRACE(other.size());
            CCompactString a = text;
            EXPECT_EQ(std::string(a), text);
            EXPECT_EQ(a.size(), text.size());
            EXPECT_EQ(a.empty(), text.empty());
            CCompactString b = other;
            b = a;
            EXPECT_EQ(b, a);
            CCompactString c = std::move(b);
            EXPECT_EQ(std::string(c), text);
            // A string that was moved from must still take a new value.
            b = other;
            EXPECT_EQ(std::string(b), other);
            c = std::move(b);
            EXPECT_EQ(std::string(c), other);
            // The text assigned may lie in the string itself.
            a = CCompactString(a.View().substr(a.size() / 2));
            // For "#123456" the half is 7 / 2 = 3, which leaves "3456".
            EXPECT_EQ(std::string(a), text.substr(text.size() / 2));
            const CCompactString& self = a;
            // Assigning a string to itself must not release the text before it is copied.
            a = self;
            EXPECT_EQ(std::string(a), text.substr(text.size() / 2));
        }
    }
}

TEST(CompactString, ComparesAndJoinsLikeTheStringItStandsFor) {
    CCompactString name = "Takt";
    EXPECT_EQ(name, "Takt");
    EXPECT_EQ(name, std::string("Takt"));
    EXPECT_FALSE(name == "Tak");
    EXPECT_EQ("id=\"" + name + "\"", "id=\"Takt\"");
    EXPECT_EQ(name + '\n', "Takt\n");
    EXPECT_EQ(name.substr(1), "akt");
    EXPECT_EQ(name.substr(1, 2), "ak");
    std::string text = "<";
    text += name;
    EXPECT_EQ(text, "<Takt");
    const std::string copy = name;
    EXPECT_EQ(copy, "Takt");
}

}  // namespace
