/*
 * Carries a hit test's question in and its answer out in one record, whose result stays
 * HIT_NOTHING until a test writes it.
 */
#pragma once

#include <vector>

#include "draw/geometry.h"

class CComponent;
class CPort;
class CWirePiece;

constexpr int HIT_COMPONENT = 0;
constexpr int HIT_PORT = 1;
constexpr int HIT_NOTHING = 2;

constexpr int HITMODE_POINT = 3;
constexpr int HITMODE_RECT = 4;
constexpr int HITMODE_PORT = 5;

// Request and result of a hit test. The lists and pointers never own.
struct CHitTest {
    int result = HIT_NOTHING;
    int mode = HITMODE_POINT;
    CComponent* component = nullptr;
    std::vector<CComponent*> selected;
    CPort* port = nullptr;
    CWirePiece* piece = nullptr;
    int x = 0;
    int y = 0;
    CRect rect;

    CHitTest(int px, int py) : mode(HITMODE_POINT), x(px), y(py) {}
    // Leaves x and y at 0. HITMODE_PORT has no constructor, so it must be assigned to mode
    // afterwards.
    CHitTest(int left, int top, int right, int bottom)
        : mode(HITMODE_RECT), rect{left, top, right, bottom} {}
};
