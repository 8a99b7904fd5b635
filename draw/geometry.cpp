/*
 * Builds new rectangles from the smaller and larger edges of the operands, which stay unchanged.
 */
#include "draw/geometry.h"

#include <algorithm>

CRect CRect::Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

CRect CRect::Intersect(const CRect& other) const {
    CRect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
    // Operands apart make the edges cross: 0 to 10 and 20 to 30 give left 20, right 10.
    return r.IsEmpty() ? CRect{} : r;
}

CRect CRect::Union(const CRect& other) const {
    // Otherwise an empty {0,0,0,0} would stretch the result to the origin.
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}
