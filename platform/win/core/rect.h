// The rectangle and point routines of USER. Right and bottom edges are exclusive; a rectangle whose right is not
// beyond its left (or bottom beyond top) is empty.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

void SetRect(RECT* r, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* r);
void CopyRect(RECT* dst, const RECT* src);
void InflateRect(RECT* r, int dx, int dy);
void OffsetRect(RECT* r, int dx, int dy);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT pt);
BOOL EqualRect(const RECT* a, const RECT* b);
// The overlap; an empty result is (0, 0, 0, 0) and returns FALSE.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// The smallest rectangle holding both; empty rectangles do not count.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);

// Helpers of our own for the layer's code.
inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline int rect_width(const RECT& r) { return r.right - r.left; }
inline int rect_height(const RECT& r) { return r.bottom - r.top; }
RECT intersect(const RECT& a, const RECT& b);  // (0, 0, 0, 0) when they do not overlap
RECT offset(RECT r, int dx, int dy);

}  // namespace mrv::win
