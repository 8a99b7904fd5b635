/*
 * Checks that painting part of a level through a CLevelIndex gives the same pixels as cutting that
 * part out of a picture painted without one. Both sides go through the same LevelPicture helper,
 * so they differ only in the index and the painted area. Labels can change their size while being
 * drawn, which makes the order of the pictures matter in both tests. The random levels and areas
 * come from seeded generators, and a failure names the seed and the area.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <random>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/iodevice.h"
#include "components/rebuildconnections.h"
#include "components/sequentialdevice.h"
#include "components/wire.h"
#include "editor/levelindex.h"
#include "editor/viewpainter.h"
#include "tests/editor/qt/levelpicture.h"
#include "tests/qtapp.h"

namespace {

// A crowded level of every kind of part, some turned, some overlapping, wires among them.
std::unique_ptr<CComplexComponent> RandomLevel(unsigned seed) {
    auto level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(0, 0), "Schaltung");
    std::mt19937 rng(seed);
    // Gives 0 to n - 1 from the raw generator output.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % n); };
    for (int i = 0; i < 250; ++i) {
        // Parts start on a grid of 10, x from 0 to 690 and y from 0 to 490, so 250 of them overlap
        // often.
        CComponentFrame frame(pick(70) * 10, pick(50) * 10);
        CComponent* c = nullptr;
        switch (pick(5)) {
            case 0:
                c = new CGate(level.get(), frame, "X", pick(6));
                break;
            case 1:
                c = new CIoDevice(level.get(), frame, "X", pick(8));
                break;
            case 2:
                c = new CSequentialDevice(level.get(), frame, "X", pick(3) * 2);
                break;
            case 3: {
                auto* ic = new CComplexComponent(level.get(), frame, "X");
                // An IC made here has no children to derive a size from, so it is set by hand: 40
                // to 110 wide and 30 to 70 high.
                ic->m_pFrame->width = 40 + pick(8) * 10;
                ic->m_pFrame->height = 30 + pick(5) * 10;
                ic->SetName("Z\xE4hler");
                c = ic;
                break;
            }
            default: {
                auto* wire = new CWire(level.get(), frame, "X");
                CPoint at{frame.x, frame.y};
                // Each of the three steps goes along one axis by -40 to 40. A draw of 4 gives (4 -
                // 4) * 10 = 0, and such a step adds no segment, so a wire can end up with fewer
                // than three.
                for (int s = 0; s < 3; ++s) {
                    CPoint next = at;
                    (pick(2) ? next.x : next.y) += (pick(9) - 4) * 10;
                    if (next != at)
                        wire->AddSegment(at.x, at.y, next.x, next.y);
                    at = next;
                }
                c = wire;
                break;
            }
        }
        if (pick(5) == 0)
            c->Rotate();
        level->AddChild(c);
    }
    RebuildConnections(level.get());
    return level;
}

QImage Picture(CComplexComponent* level, CComplexComponent* selection, const CRect& area,
               CLevelIndex* index) {
    return LevelPicture(level, selection, area, 1, index);
}

TEST(CulledPaint, RandomAreasThroughTheIndexMatchTheWholePicture) {
    EnsureQtApp();
    for (unsigned seed : {1u, 2u, 3u}) {
        auto level = RandomLevel(seed);
        CComplexComponent selection(*level);
        selection.m_bSharedChildren = true;
        // Cuts the list to its first quarter, so a list of 250 shrinks to 62 and only these count
        // as selected.
        selection.m_children.resize(selection.m_children.size() / 4);

        // Labels take their size when first drawn; the whole picture draws every child.
        const CRect whole{-40, -40, 860, 640};
        // This picture is thrown away; the reference is painted after it, from the sizes it leaves
        // behind.
        Picture(level.get(), &selection, whole, nullptr);
        const QImage reference = Picture(level.get(), &selection, whole, nullptr);

        // One index serves all 40 areas of a seed, so its reuse from picture to picture is tested
        // too.
        CLevelIndex index(CViewPainter::CULL_MARGIN);
        std::mt19937 rng(seed * 7919);
        for (int i = 0; i < 40; ++i) {
            const int left = whole.left + static_cast<int>(rng() % 800);
            const int top = whole.top + static_cast<int>(rng() % 560);
            const int width = 1 + static_cast<int>(rng() % 200);
            const int height = 1 + static_cast<int>(rng() % 150);
            // The area is cut off at the edge of the whole picture, because QImage::copy fills
            // pixels outside the image with blanks and the comparison would fail there. With left
            // 759 and width 200 the right edge becomes 860, which leaves 101 columns.
            const CRect area{left, top, std::min(left + width, whole.right),
                             std::min(top + height, whole.bottom)};
            const QImage part = Picture(level.get(), &selection, area, &index);
            // Column 0 of the reference is level x -40, so an area starting at 100 is copied from
            // column 140.
            const QImage expected = reference.copy(area.left - whole.left, area.top - whole.top,
                                                   area.Width(), area.Height());
            EXPECT_TRUE(part == expected)
                << "seed " << seed << " area " << area.left << "," << area.top << " "
                << area.Width() << "x" << area.Height();
        }
    }
}

TEST(CulledPaint, ALabelThatGrowsWhenDrawnIsFoundAfterwards) {
    EnsureQtApp();
    auto level = std::make_unique<CComplexComponent>(nullptr, CComponentFrame(0, 0), "Schaltung");
    auto* label = new CIoDevice(level.get(), CComponentFrame(100, 100), "X", DEVICE_LABEL);
    level->AddChild(label);
    CLevelIndex index(CViewPainter::CULL_MARGIN);
    // Takes the label through the index once before its text changes.
    Picture(level.get(), nullptr, {0, 0, 400, 300}, &index);
    label->SetName("Ein recht langer Beschriftungstext");
    // Drawn once more at its old size, it grows to its new text.
    Picture(level.get(), nullptr, {100, 100, 110, 110}, &index);

    // The strip starts 200 to the right of the label's position, where an index still holding the
    // old extent would not look for it.
    const CRect tail{300, 90, 400, 130};
    const QImage reference = Picture(level.get(), nullptr, {0, 0, 400, 300}, nullptr);
    EXPECT_TRUE(Picture(level.get(), nullptr, tail, &index) ==
                reference.copy(tail.left, tail.top, tail.Width(), tail.Height()));
}

}  // namespace
