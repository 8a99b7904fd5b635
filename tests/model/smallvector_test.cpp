#include "model/smallvector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CVec = CSmallVector<int, 2>;

CVec Filled(int n) {
    CVec v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

// Inline (1, 2 elements) and spilled to the heap (5): every operation must give what
// std::vector gives.
class SmallVectorTest : public ::testing::TestWithParam<int> {};

TEST_P(SmallVectorTest, CopiesAndMovesKeepTheElementsAndLeaveTheSourceUsable) {
    const int n = GetParam();
    CVec a = Filled(n);
    CVec copy(a);
    EXPECT_EQ(copy, a);
    a[0] = 99;
    EXPECT_EQ(copy[0], 0);  // the copy has storage of its own

    CVec moved(std::move(copy));
    EXPECT_EQ(moved, Filled(n));
    EXPECT_TRUE(copy.empty());
    copy.push_back(7);
    EXPECT_EQ(copy, (std::vector<int>{7}));

    CVec assigned = Filled(5);
    assigned = moved;
    EXPECT_EQ(assigned, Filled(n));
    assigned = std::move(moved);
    EXPECT_EQ(assigned, Filled(n));
    assigned = assigned;
    EXPECT_EQ(assigned, Filled(n));
}

TEST_P(SmallVectorTest, EditsMatchStdVector) {
    const int n = GetParam();
    CVec v = Filled(n);
    std::vector<int> expected(v.begin(), v.end());

    v.push_back(v.front());  // an element of its own, at the moment of a spill
    expected.push_back(expected.front());
    v.insert(v.begin() + 1, v.back());
    expected.insert(expected.begin() + 1, expected.back());
    EXPECT_EQ(v, expected);

    EXPECT_EQ(*v.erase(v.begin()), expected[1]);
    expected.erase(expected.begin());
    v.erase(v.begin() + 1, v.end() - 1);
    expected.erase(expected.begin() + 1, expected.end() - 1);
    EXPECT_EQ(v, expected);

    v.resize(4);
    expected.resize(4);
    EXPECT_EQ(v, expected);
    v.pop_back();
    v.resize(1);
    expected.resize(1);
    EXPECT_EQ(v, expected);
    EXPECT_THROW(v.at(1), std::out_of_range);
    v = {4, 5, 6};
    EXPECT_EQ(v, (std::vector<int>{4, 5, 6}));
    v.clear();
    EXPECT_TRUE(v.empty());
}

// Lists the one word holds (none, one pointer) and the heap holds (a null or odd pointer
// alone, two and more): every operation must give what std::vector gives.
TEST(SmallPointerList, CopiesMovesAndEditsMatchStdVector) {
    alignas(8) static char cells[8][8];
    char* const odd = &cells[0][1];
    const std::vector<std::vector<char*>> lists = {
        {},    {cells[1]},          {nullptr},
        {odd}, {cells[1], nullptr}, {cells[1], cells[2], cells[3], cells[4], odd}};
    for (const std::vector<char*>& expected : lists) {
        SCOPED_TRACE(expected.size());
        CSmallPointerList<char*> list;
        for (char* p : expected) list.push_back(p);
        EXPECT_EQ(list, expected);
        EXPECT_EQ(list.size(), expected.size());
        EXPECT_EQ(list.empty(), expected.empty());
        EXPECT_EQ(std::vector<char*>(list.begin(), list.end()), expected);

        CSmallPointerList<char*> copy(list);
        EXPECT_EQ(copy, list);
        CSmallPointerList<char*> moved(std::move(copy));
        EXPECT_EQ(moved, expected);
        EXPECT_TRUE(copy.empty());
        copy = {cells[5], cells[6]};
        copy = moved;
        EXPECT_EQ(copy, expected);
        copy = std::move(moved);
        EXPECT_EQ(copy, expected);
        copy = copy;
        EXPECT_EQ(copy, expected);

        std::vector<char*> grown = expected;
        if (!list.empty()) {
            list.push_back(list.front());  // an element of its own, at the moment of a spill
            grown.push_back(grown.front());
            list[0] = cells[7];
            grown[0] = cells[7];
        }
        list.push_back(cells[6]);
        grown.push_back(cells[6]);
        EXPECT_EQ(list, grown);
        EXPECT_EQ(list.back(), cells[6]);
        list.clear();
        EXPECT_TRUE(list.empty());
        list.push_back(cells[2]);
        EXPECT_EQ(list, (std::vector<char*>{cells[2]}));
    }
}

INSTANTIATE_TEST_SUITE_P(InlineAndSpilled, SmallVectorTest, ::testing::Values(1, 2, 5));

}  // namespace
