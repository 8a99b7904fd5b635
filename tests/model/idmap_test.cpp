#include "model/idmap.h"

#include <gtest/gtest.h>

namespace {

TEST(IdMap, FirstRegistrationWinsBothWays) {
    int a = 0, b = 0;
    CIdMap map;
    map.Add("#1", &a);
    map.Add("#1", &b);
    map.Add("#2", &a);
    EXPECT_EQ(map.Find("#1"), &a);
    EXPECT_EQ(map.Find("#2"), &a);
    ASSERT_NE(map.FindId(&a), nullptr);
    EXPECT_EQ(*map.FindId(&a), "#1");
    EXPECT_EQ(*map.FindId(&b), "#1");
    EXPECT_EQ(map.Entries().size(), 3u);
    EXPECT_EQ(map.Entries()[1].object, &b);
}

TEST(IdMap, LookupIsExactAndCaseSensitive) {
    int a = 0;
    CIdMap map;
    map.Add("Schaltung", &a);
    EXPECT_EQ(map.Find("schaltung"), nullptr);
    EXPECT_EQ(map.Find("Schaltung "), nullptr);
    EXPECT_EQ(map.Find(""), nullptr);
    EXPECT_EQ(map.FindId(&map), nullptr);
}

}  // namespace
