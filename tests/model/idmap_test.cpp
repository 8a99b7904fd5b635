/*
 * Exercises a two-way registry in which Add pairs an id string with an object pointer, Find goes
 * from id to object, FindId from object to id, and FindIndex to the position of a registration.
 * Duplicates stay in the entry list, yet lookups in either direction answer with the earliest
 * match. The cases fill a fresh map through Add and then query it. The last one compares the
 * answers with a linear search over the same registrations.
 */
#include "model/idmap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
    // The two directions are settled separately: &b lost "#1" to &a, but "#1" is still the first
    // id that &b was registered under.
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
    // The address of the map itself serves as a pointer that was never registered.
    EXPECT_EQ(map.FindId(&map), nullptr);
}

// "#7" and "#07" are different ids; a large number registered before the map grew keeps
// its first registration once the map is big enough to index it directly.
TEST(IdMap, NumberedIdsStayExactAcrossGrowth) {
    int a = 0, b = 0, c = 0;
    CIdMap map;
    map.Add("#07", &a);
    map.Add("#7", &b);
    map.Add("#5000", &a);
    map.Add("#999999999999", &c);
    // Sized once and never grown, so the element addresses handed to the map stay valid.
    std::vector<int> filler(5000);
    for (int i = 0; i < 5000; ++i) {
        map.Add("#" + std::to_string(i), &filler[i]);
    }
    map.Add("#5000", &c);
    EXPECT_EQ(map.Find("#07"), &a);
    EXPECT_EQ(map.Find("#7"), &b);
    EXPECT_EQ(map.Find("#5000"), &a);
    EXPECT_EQ(map.Find("#999999999999"), &c);
    EXPECT_EQ(map.Find("#0"), &filler[0]);
    EXPECT_EQ(map.Find("#4999"), &filler[4999]);
    EXPECT_EQ(map.Find("#5001"), nullptr);
    EXPECT_EQ(map.Find("#"), nullptr);
    EXPECT_EQ(map.Find("#-1"), nullptr);
    EXPECT_EQ(map.FindIndex("#7"), 1u);
    // Four registrations precede the loop, so "#i" from the loop sits at 4 + i. The repeated "#7"
    // still takes up position 11, which puts "#8" at 12.
    EXPECT_EQ(map.FindIndex("#8"), 4u + 8u);
    EXPECT_EQ(map.FindIndex("nowhere"), CIdMap::NOT_FOUND);
    ASSERT_NE(map.FindId(&filler[7]), nullptr);
    EXPECT_EQ(*map.FindId(&filler[7]), "#7");
    EXPECT_EQ(*map.FindId(&a), "#07");
}

TEST(IdMap, ManyObjectsAndOddIdsAreAllFound) {
    std::vector<int> objects(20000);
    CIdMap map;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        map.Add(i % 2 == 0 ? "#" + std::to_string(i) : "port " + std::to_string(i), &objects[i]);
    }
    // A late duplicate on both sides: Find("#0") must stay at objects[0], and FindId(&objects[1])
    // at "port 1".
    map.Add("#0", &objects[1]);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string id = i % 2 == 0 ? "#" + std::to_string(i) : "port " + std::to_string(i);
        ASSERT_EQ(map.Find(id), &objects[i]) << id;
        ASSERT_NE(map.FindId(&objects[i]), nullptr);
        ASSERT_EQ(*map.FindId(&objects[i]), id);
    }
}

TEST(IdMap, NullObjectIsRegisteredLikeAnyOther) {
    int a = 0;
    CIdMap map;
    EXPECT_EQ(map.FindId(nullptr), nullptr);
    map.Add("#0", nullptr);
    map.Add("#1", nullptr);
    map.Add("#2", &a);
    ASSERT_NE(map.FindId(nullptr), nullptr);
    EXPECT_EQ(*map.FindId(nullptr), "#0");
    // Find returns null both for an unknown id and for one registered with a null object;
    // FindIndex tells the two apart.
    EXPECT_EQ(map.FindIndex("#1"), 1u);
    EXPECT_EQ(map.Find("#2"), &a);
}

}  // namespace

namespace {

// The map against a plain list searched from the head, with many duplicates and growth.
TEST(IdMap, MatchesFirstMatchListSearchOnRandomRegistrations) {
    std::mt19937 rng(11);
    std::vector<int> objects(300);
    CIdMap map;
    std::vector<CIdMap::Entry> list;
    // 5000 draws from 2000 ids and 300 objects force repeats on both sides, and the fixed seed
    // makes each run identical.
    for (int i = 0; i < 5000; ++i) {
        const std::string id = "#" + std::to_string(rng() % 2000);
        void* object = &objects[rng() % objects.size()];
        map.Add(id, object);
        list.push_back({id, object});
    }
    // Ids from 2000 to 2099 were never drawn, so the expected result for them stays null.
    for (int n = 0; n < 2100; ++n) {
        const std::string id = "#" + std::to_string(n);
        void* expected = nullptr;
        for (const auto& e : list) {
            if (e.id == id) {
                expected = e.object;
                break;
            }
        }
        EXPECT_EQ(map.Find(id), expected) << id;
    }
    for (int& object : objects) {
        const std::string* expected = nullptr;
        for (const auto& e : list) {
            if (e.object == &object) {
                expected = &e.id;
                break;
            }
        }
        const std::string* found = map.FindId(&object);
        // An object may never have been drawn, so both searches must agree on that before either
        // result is dereferenced.
        ASSERT_EQ(found == nullptr, expected == nullptr);
        if (found) {
            EXPECT_EQ(*found, *expected);
        }
    }
}

}  // namespace
