/*
 * Checks the grid step for a zoom in percent: at 10 % a step of 40 would put the dots 4 pixels
 * apart, so 80 is expected, which gives 8.
 */
#include "editor/viewpainter.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewPainter, TheGridThinsOutSoItsDotsStandAtLeastFivePixelsApart) {
    const struct {
        int zoom;
        int step;
    } cases[] = {{25, 20}, {50, 10}, {75, 10}, {100, 10}, {400, 10}, {10, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(CViewPainter::GridStepAt(c.zoom), c.step) << c.zoom << " %";
}

}  // namespace
