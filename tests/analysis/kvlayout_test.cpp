/*
 * Checks how a Karnaugh diagram maps minterms to cells and back, and how a cube becomes the
 * rectangles drawn for its loop. The first input is the highest bit of a minterm, and both axes
 * run in Gray code, so the last row and column are neighbours of the first. The loops rely on
 * that: one that crosses an edge comes back in several pieces.
 */
#include "analysis/kvlayout.h"

#include <gtest/gtest.h>

namespace {

TEST(KvLayout, PlacesMintermsInGrayCodeOrderAlongBothAxes) {
    struct Case {
        int inputs;
        std::uint32_t minterm;
        int row;
        int column;
    };
    // Rows take the first half of the inputs: A for three, AB for four, ABC for six.
    const std::vector<Case> cases = {
        {1, 0, 0, 0},  {1, 1, 0, 1}, {2, 1, 0, 1},  {2, 2, 1, 0},  {2, 3, 1, 1},  {3, 2, 0, 3},
        {3, 3, 0, 2},  {3, 6, 1, 3}, {3, 4, 1, 0},  {4, 12, 2, 0}, {4, 10, 3, 3}, {4, 7, 1, 2},
        {5, 31, 2, 5}, {5, 4, 0, 7}, {6, 63, 5, 5}, {6, 36, 7, 7}, {6, 8, 1, 0},
    };
    for (const Case& c : cases) {
        const CKvLayout layout(c.inputs);
        EXPECT_EQ(layout.Row(c.minterm), c.row) << c.inputs << " " << c.minterm;
        EXPECT_EQ(layout.Column(c.minterm), c.column) << c.inputs << " " << c.minterm;
        EXPECT_EQ(layout.Minterm(c.row, c.column), c.minterm);
    }
}

TEST(KvLayout, NeighbouringCellsDifferInOneInputAcrossEveryEdge) {
    for (int inputs = 1; inputs <= CKvLayout::MAX_INPUTS; ++inputs) {
        const CKvLayout layout(inputs);
        for (int r = 0; r < layout.Rows(); ++r) {
            for (int c = 0; c < layout.Columns(); ++c) {
                const std::uint32_t here = layout.Minterm(r, c);
                if (layout.Columns() > 1) {
                    const std::uint32_t right = layout.Minterm(r, (c + 1) % layout.Columns());
                    EXPECT_EQ(__builtin_popcount(here ^ right), 1);
                }
                // With a single row the modulo leads back to the same cell, which differs in no
                // input, so the check has to be left out.
                if (layout.Rows() > 1) {
                    const std::uint32_t below = layout.Minterm((r + 1) % layout.Rows(), c);
                    EXPECT_EQ(__builtin_popcount(here ^ below), 1);
                }
            }
        }
    }
    const CKvLayout four(4);
    EXPECT_EQ(four.RowLabel(2), "11");
    EXPECT_EQ(four.ColumnLabel(3), "10");
}

TEST(KvLayout, LoopsSplitWhereTheyWrapAroundAnEdge) {
    const CKvLayout layout(4);  // rows AB, columns CD
    // In a cube the mask marks the inputs that are fixed and the value gives their levels. A
    // rectangle is row, column, height and width, then flags for top, bottom, left and right that
    // say where the loop goes on at the opposite edge. A loop that spans the whole width or
    // height, like A&B, carries no flags there.
    struct Case {
        CCube cube;
        std::vector<CKvRect> rects;
    };
    const std::vector<Case> cases = {
        // A&B: the third row whole.
        {{0b1100, 0b1100}, {{2, 0, 1, 4}}},
        // !D: the first and last columns, one loop across the side edges.
        {{0b0001, 0b0000},
         {{0, 0, 4, 1, false, false, true, false}, {0, 3, 4, 1, false, false, false, true}}},
        // !B&!D: the four corners.
        {{0b0101, 0b0000},
         {{0, 0, 1, 1, true, false, true, false},
          {0, 3, 1, 1, true, false, false, true},
          {3, 0, 1, 1, false, true, true, false},
          {3, 3, 1, 1, false, true, false, true}}},
        // The whole diagram.
        {{0, 0}, {{0, 0, 4, 4}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.Loop(c.cube), c.rects) << c.cube.mask << " " << c.cube.value;
    }
}

}  // namespace
