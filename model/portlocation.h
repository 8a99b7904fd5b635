#pragma once

constexpr int SIDE_TOP = 0;
constexpr int SIDE_RIGHT = 1;
constexpr int SIDE_BOTTOM = 2;
constexpr int SIDE_LEFT = 3;

// Where a port sits on its component's body. Indices run clockwise around the body, so a
// quarter turn (side + 1) keeps every pin's order.
struct CPortLocation {
    int side = SIDE_TOP;
    int index = 0;
};
