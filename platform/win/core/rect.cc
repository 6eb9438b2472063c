/*
 * Does integer arithmetic on rectangles with exclusive right and bottom edges, without checking
 * the pointers for null.
 */
#include "platform/win/core/rect.h"

#include <algorithm>

namespace mrv::win {

void SetRect(RECT* r, int left, int top, int right, int bottom) { *r = {left, top, right, bottom}; }
void SetRectEmpty(RECT* r) { *r = {}; }
void CopyRect(RECT* dst, const RECT* src) { *dst = *src; }

// Both sides move, so the width grows by twice dx. Negative values shrink: {0, 0, 10, 10} by -6
// gives {6, 6, 4, 4}, which counts as empty.
void InflateRect(RECT* r, int dx, int dy) {
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
}

void OffsetRect(RECT* r, int dx, int dy) { *r = offset(*r, dx, dy); }
BOOL IsRectEmpty(const RECT* r) { return rect_empty(*r); }
BOOL PtInRect(const RECT* r, POINT pt) { return pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom; }
BOOL EqualRect(const RECT* a, const RECT* b) { return *a == *b; }

RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // One form for all empty results lets them compare equal.
  return rect_empty(r) ? RECT{} : r;
}

RECT offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// The overlap is complete before it is stored, so dst may be a or b itself.
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  *dst = intersect(*a, *b);
  return !rect_empty(*dst);
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  // Without this case, {0, 0, 0, 0} would stretch the union to the origin.
  if (rect_empty(*a)) {
    *dst = rect_empty(*b) ? RECT{} : *b;
  } else if (rect_empty(*b)) {
    *dst = *a;
  } else {
    *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  }
  return !rect_empty(*dst);
}

}  // namespace mrv::win
