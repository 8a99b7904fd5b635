/*
 * Draws sequential devices into a recording device context and compares the recorded polylines,
 * texts and filled rectangles with exact coordinates. The tests construct a part without a parent,
 * write its stored cells straight into its fields and call Draw, so no simulator has to run.
 * Rotate is called before Draw, and the expected positions show how line, cells and highlighted
 * word move with the turn. Several checks read the last recorded operations, so they depend on the
 * order in which Draw paints.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/sequentialdevice.h"
#include "recordingdc.h"
#include "sim/level.h"

namespace {

const CFont kCourier{"Courier New", 12, 0, false};

std::vector<CRecordingDC::Op> TextsIn(const CRecordingDC& dc, const std::string& face) {
    std::vector<CRecordingDC::Op> texts;
    for (const auto& op : dc.Calls("TextOut")) {
        if (op.font.face == face)
            texts.push_back(op);
    }
    return texts;
}

// The line lies 20 from the edge, halfway across the shorter side. Unturned it runs left to right;
// after one turn it runs from the bottom up, from y 250 to 200.
TEST(SequentialDrawing, FlipFlopLineRunsAlongTheLongerSide) {
    CSequentialDevice ff(nullptr, CComponentFrame(100, 200), "X", SEQ_RS_FLIPFLOP);
    CRecordingDC wide;
    ff.Draw(&wide);
    EXPECT_EQ(wide.Polylines().back(), (std::vector<CPoint>{{100, 220}, {150, 220}}));
    ff.Rotate();
    CRecordingDC tall;
    ff.Draw(&tall);
    EXPECT_EQ(tall.Polylines().back(), (std::vector<CPoint>{{120, 250}, {120, 200}}));
}

TEST(SequentialDrawing, ShiftRegisterNotTurnedDrawsMarkLineAndCells) {
    CSequentialDevice reg(nullptr, CComponentFrame(100, 100), "X", SEQ_SHIFT_REGISTER);
    reg.m_shiftCells[0][0] = LEVEL_HIGH;
    reg.m_shiftCells[3][1] = LEVEL_UNDEFINED;
    reg.m_shiftCells[2][1] = LEVEL_OPEN;
    CRecordingDC dc;
    // Opaque is set first so that the check after Draw can tell a restored mode from one left
    // transparent.
    dc.SetBkMode(BK_OPAQUE);
    reg.Draw(&dc);
    auto lines = dc.Polylines();
    // Guards the index below: with fewer than two lines the unsigned size() - 2 would wrap round.
    ASSERT_GE(lines.size(), 2u);
    // The mark is drawn just before the line, and its tip (105, 120) is where the line starts.
    EXPECT_EQ(lines[lines.size() - 2], (std::vector<CPoint>{{101, 124}, {105, 120}, {100, 115}}));
    EXPECT_EQ(lines.back(), (std::vector<CPoint>{{105, 120}, {150, 120}}));
    auto texts = TextsIn(dc, "Courier New");
    ASSERT_EQ(texts.size(), 7u);  // the open cell shows nothing
    auto find = [&](int x, int y) -> std::string {
        for (const auto& t : texts) {
            if (t.args == std::vector<int>{x, y})
                return t.text;
        }
        return "?";
    };
    // Stages step 10 to the right and rows 20 down from (105, 101), so cell [3][1] stands at (105
    // + 30, 101 + 20) = (135, 121).
    EXPECT_EQ(find(105, 101), "1");
    EXPECT_EQ(find(105, 121), "0");
    EXPECT_EQ(find(135, 101), "0");
    EXPECT_EQ(find(135, 121), "x");
    EXPECT_EQ(texts[0].font, kCourier);
    EXPECT_EQ(texts[0].bkMode, BK_TRANSPARENT);
    EXPECT_EQ(dc.BkMode(), BK_OPAQUE);
    EXPECT_EQ(dc.Font().face, "System");
}

TEST(SequentialDrawing, ShiftRegisterTurnedOnceWritesCellsDownwards) {
    CSequentialDevice reg(nullptr, CComponentFrame(100, 100), "X", SEQ_SHIFT_REGISTER);
    reg.Rotate();
    ASSERT_EQ(reg.m_pFrame->width, 40);
    reg.m_shiftCells[1][0] = LEVEL_HIGH;
    CRecordingDC dc;
    reg.Draw(&dc);
    auto lines = dc.Polylines();
    EXPECT_EQ(lines[lines.size() - 2], (std::vector<CPoint>{{124, 101}, {120, 105}, {115, 100}}));
    EXPECT_EQ(lines.back(), (std::vector<CPoint>{{120, 105}, {120, 150}}));
    // Text turned by 2700 tenths of a degree runs downwards and extends to the left of its anchor,
    // so the expected x includes the character height.
    const int hX = CRecordingDC::CharHeight(kCourier);
    auto texts = TextsIn(dc, "Courier New");
    ASSERT_EQ(texts.size(), 8u);
    bool found = false;
    for (const auto& t : texts) {
        EXPECT_EQ(t.font.escapement, 2700);
        if (t.text == "1") {
            found = true;
            // After one turn the stages run down, y = 105 + 10 * 1 = 115, and row 0 is the
            // right-hand column, hence the extra 20.
            EXPECT_EQ(t.args, (std::vector<int>{100 + 1 + hX + 20, 115}));
        }
    }
    EXPECT_TRUE(found);
}

TEST(SequentialDrawing, ShiftRegisterTurnedTwiceAndThriceMirrorTheCells) {
    struct Case {
        int turns;
        int stage;
        int row;
        std::vector<int> at;
    };
    const int hX = CRecordingDC::CharHeight(kCourier);
    // Two turns reverse both directions: x = 35 - 10 * stage and y = 21 - 20 * row, so cell [3][1]
    // lands on (5, 1). Three turns make the stages run upwards, y = 35 - 10 * stage, with row 1 in
    // the right-hand column.
    for (const Case& c : {Case{2, 0, 0, {35, 21}}, Case{2, 3, 1, {5, 1}},
                          Case{3, 0, 0, {1 + hX, 35}}, Case{3, 1, 1, {1 + hX + 20, 25}}}) {
        CSequentialDevice reg(nullptr, CComponentFrame(0, 0), "X", SEQ_SHIFT_REGISTER);
        for (int i = 0; i < c.turns; ++i) reg.Rotate();
        reg.m_shiftCells[c.stage][c.row] = LEVEL_HIGH;
        CRecordingDC dc;
        reg.Draw(&dc);
        int ones = 0;
        for (const auto& t : TextsIn(dc, "Courier New")) {
            if (t.text == "1") {
                ++ones;
                EXPECT_EQ(t.args, c.at) << c.turns << " " << c.stage << " " << c.row;
            }
        }
        // Without this count the loop would also pass if no high cell were drawn.
        EXPECT_EQ(ones, 1);
    }
}

TEST(SequentialDrawing, RamHighlightsTheSelectedWordAndWritesItsCells) {
    CSequentialDevice ram(nullptr, CComponentFrame(100, 200), "X", SEQ_RAM);
    ram.m_nChipSelect = LEVEL_HIGH;
    ram.m_nAddress = 5;
    ram.m_ramCells[2][7] = LEVEL_HIGH;
    ram.m_ramCells[1][1] = LEVEL_UNDEFINED;
    ram.m_ramCells[0][0] = LEVEL_OPEN;
    CRecordingDC dc;
    ram.Draw(&dc);
    auto fills = dc.Calls("FillSolidRect");
    ASSERT_FALSE(fills.empty());
    // The bar is one word high and four bits wide. Word 5 starts at 226 + 10 * 5 = 276.
    EXPECT_EQ(fills.back().args,
              (std::vector<int>{133, 276, 173, 286, static_cast<int>(COLOR_WHITE)}));
    std::vector<CRecordingDC::Op> cells;
    for (const auto& t : dc.Calls("TextOut")) {
        // The topmost word is written at y = 200 + 25, so the limit keeps out any digits drawn
        // above the grid.
        if (t.font.pointSize == 8 && (t.text == "0" || t.text == "1") && t.args[1] >= 225) {
            cells.push_back(t);
        }
    }
    // Four bits of 16 words make 64 cells; the undefined and the open one show neither 0 nor 1.
    EXPECT_EQ(cells.size(), 62u);
    for (const auto& t : cells) {
        EXPECT_EQ(t.font, (CFont{"Arial", 8, 0, false}));
        EXPECT_EQ(t.bkMode, BK_TRANSPARENT);
        if (t.text == "1") {
            // The first index is the bit and the second the word: x = 135 + 10 * 2 and y = 225 +
            // 10 * 7.
            EXPECT_EQ(t.args, (std::vector<int>{155, 295}));
        }
    }
}

TEST(SequentialDrawing, RamTurnedOnceWritesDownwardsFromTheSquaresTopRight) {
    CSequentialDevice ram(nullptr, CComponentFrame(0, 0), "X", SEQ_RAM);
    ram.Rotate();
    ram.m_nChipSelect = LEVEL_HIGH;
    ram.m_nAddress = 2;
    ram.m_ramCells[3][0] = LEVEL_HIGH;
    CRecordingDC dc;
    ram.Draw(&dc);
    // Words now run from right to left: word 0 has its right edge at 185, so word 2 ends at 185 -
    // 20 = 165, the right edge of the bar.
    EXPECT_EQ(dc.Calls("FillSolidRect").back().args,
              (std::vector<int>{155, 32, 165, 72, static_cast<int>(COLOR_WHITE)}));
    int ones = 0;
    for (const auto& t : dc.Calls("TextOut")) {
        if (t.text == "1" && t.font.face == "Arial" && t.font.escapement == 2700) {
            ++ones;
            // Bits run downwards, so bit 3 of word 0 is at y = 35 + 10 * 3 = 65.
            EXPECT_EQ(t.args, (std::vector<int>{185, 65}));
        }
    }
    EXPECT_EQ(ones, 1);
}

TEST(SequentialDrawing, RamTurnedTwiceAndThriceKeepTheGridBetweenThePorts) {
    struct Case {
        int turns;
        CRect bar;
        std::vector<int> one;  // where cell [0][15] stands
        int escapement;
    };
    // The bar marks word 0 while the high cell belongs to word 15, so the two stand 15 steps of 10
    // apart, at opposite ends of the grid. After two turns word 0 is at the bottom; after three it
    // is at the left.
    for (const Case& c :
         {Case{2, {3, 176, 43, 186}, {35, 25}, 0}, Case{3, {25, 2, 35, 42}, {185, 35}, 2700}}) {
        CSequentialDevice ram(nullptr, CComponentFrame(0, 0), "X", SEQ_RAM);
        for (int i = 0; i < c.turns; ++i) ram.Rotate();
        ram.m_nChipSelect = LEVEL_HIGH;
        ram.m_ramCells[0][15] = LEVEL_HIGH;
        CRecordingDC dc;
        ram.Draw(&dc);
        const auto bar = dc.Calls("FillSolidRect").back().args;
        EXPECT_EQ((CRect{bar[0], bar[1], bar[2], bar[3]}), c.bar) << c.turns;
        for (const auto& t : dc.Calls("TextOut")) {
            if (t.text == "1" && t.font.face == "Arial") {
                EXPECT_EQ(t.args, c.one) << c.turns;
                EXPECT_EQ(t.font.escapement, c.escapement);
            }
        }
    }
}

}  // namespace

TEST(SequentialDrawing, PinNamesAreLeftOutWhereTheyWouldBeTooSmallToRead) {
    CSequentialDevice ff(nullptr, CComponentFrame(100, 200), "X", SEQ_RS_FLIPFLOP);
    CRecordingDC original;
    ff.Draw(&original);
    const std::size_t names = TextsIn(original, "Arial").size();
    ASSERT_GT(names, 0u) << "the flip-flop names its pins";
    const struct {
        double scale;
        bool drawn;
    } cases[] = {{0.25, false}, {0.5, false}, {0.75, false}, {1.0, true}, {1.5, true}, {4.0, true}};
    for (const auto& c : cases) {
        CRecordingDC dc;
        dc.scale = c.scale;
        ff.Draw(&dc);
        EXPECT_EQ(TextsIn(dc, "Arial").size(), c.drawn ? names : 0u) << c.scale;
        // Everything else is drawn as ever.
        EXPECT_EQ(dc.ops.size() - TextsIn(dc, "Arial").size(), original.ops.size() - names)
            << c.scale;
    }
}
