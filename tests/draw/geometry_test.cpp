/*
 * Pins down that a CRect holds its left and top edges but not its right and bottom ones, and how
 * intersection and union treat overlapping, separate and empty rectangles.
 */
#include "draw/geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, PointOnRightOrBottomEdgeIsOutside) {
    CRect r{10, 10, 30, 20};
    EXPECT_TRUE(r.PtInRect(10, 10));
    EXPECT_FALSE(r.PtInRect(30, 15));
    EXPECT_FALSE(r.PtInRect(15, 20));
}

TEST(Geometry, IntersectAndUnion) {
    CRect a{0, 0, 10, 10}, b{5, 5, 20, 20};
    EXPECT_EQ(a.Intersect(b), (CRect{5, 5, 10, 10}));
    EXPECT_EQ(a.Intersect(CRect{20, 20, 30, 30}), CRect{});
    EXPECT_EQ(a.Union(b), (CRect{0, 0, 20, 20}));
    EXPECT_EQ(CRect{}.Union(b), b);
}
