#pragma once

// Integer logical coordinates: one unit is one pixel, x grows to the right, y downwards.
struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

// A rectangle covers the pixels from left and top up to, not including, right and bottom.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Left/top at most right/bottom.
    CRect Normalized() const;
    // The common part; an empty {0,0,0,0} when there is none.
    CRect Intersect(const CRect& other) const;
    // The smallest rectangle holding both; an empty operand is ignored.
    CRect Union(const CRect& other) const;
    CRect Inflated(int d) const { return {left - d, top - d, right + d, bottom + d}; }
    friend bool operator==(const CRect&, const CRect&) = default;
};
